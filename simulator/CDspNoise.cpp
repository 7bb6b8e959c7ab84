#include "simulator/CDspNoise.h"

#include "foundation/LSharedEntry.h"
#include "foundation/LTicks.h"

#include <new>

CDspNoise::CDspNoise(CSimGraph* owner, u32 partId, SSList& sharedStates, const u32* sampleCounter)
    : CDspModule(owner, partId),
      mSharedStates(sharedStates),
      mEntry(LSharedEntry::Acquire(sharedStates, FourCC("NSG0"), 0)),
      mGen(nullptr),
      mSampleCounter(sampleCounter)
{
    if (!mEntry)
        return;
    if (!mEntry->Object())
        mEntry->SetObject(new (std::nothrow) CDspNoiseGen(GetTicks()));
    // Only CDspNoiseGen objects are stored under the ('NSG0', 0) key.
    mGen = static_cast<CDspNoiseGen*>(mEntry->Object());
}

CDspNoise::~CDspNoise()
{
    LSharedEntry::Release(mSharedStates, mEntry);
}

CDspOutPort* CDspNoise::OutputPort(u32 i)
{
    return (mGen && i == kOut) ? &mGen->mOut : nullptr;
}

void CDspNoise::Process()
{
    CDspNoiseGen* g = mGen;
    if (!g || g->mSampleCount == *mSampleCounter)
        return;  // another NSG0 module drew this frame's value already
    g->mSampleCount = *mSampleCounter;
    // The next value as a signed 32-bit integer times 2^-31: -1 ... 1.
    g->mOut.mVector = Splat(f32(f64(i32(g->mRandom.Next())) * 4.656612873077393e-10));
}
