#include "simulator/CDspLfo.h"

#include "foundation/LSharedEntry.h"
#include "foundation/LTicks.h"

#include <cmath>
#include <new>

CDspLfo::CDspLfo(CSimGraph* owner, u32 partId, SSList& sharedStates, const u32* sampleCounter)
    : CDspModule(owner, partId),
      mSharedStates(sharedStates),
      mEntry(LSharedEntry::Acquire(sharedStates, FourCC("LFO0"), partId)),
      mState(nullptr),
      mSampleCounter(sampleCounter)
{
    if (!mEntry)
        return;
    if (!mEntry->Object())
        mEntry->SetObject(new (std::nothrow) CDspLfoState(GetTicks()));
    // Only CDspLfoState objects are stored under the 'LFO0' key.
    mState = static_cast<CDspLfoState*>(mEntry->Object());
}

CDspLfo::~CDspLfo()
{
    LSharedEntry::Release(mSharedStates, mEntry);
}

CDspInPort* CDspLfo::InputPort(u32 i)
{
    switch (i) {
    case kRate: return &mRate;
    case kDuty: return &mDuty;
    default: return nullptr;
    }
}

CDspOutPort* CDspLfo::OutputPort(u32 i)
{
    return (mState && i < 3) ? &mState->mOut[i] : nullptr;
}

void CDspLfo::Process()
{
    CDspLfoState* s = mState;
    if (!s || s->mSampleCount == *mSampleCounter)
        return;  // the other graph's module of this part stepped already
    s->mSampleCount = *mSampleCounter;

    const f32 rate = Lane(mRate.Value(), 0);  // Hz
    const f32 duty = Lane(mDuty.Value(), 0);
    f32 ph = f32(f64(s->mPhase) + f64(rate) * 2.2675736961451248e-05);  // + rate / 44100
    if (!(ph >= 0.0f && ph <= 1.0f)) {  // below 0, above 1, or NaN
        ph -= std::floor(ph);
        if (!(ph >= 0.0f && ph <= 1.0f))
            ph = 0.0f;  // a non-finite rate would otherwise leave a NaN phase for good
        const f64 r = f64(i32(s->mRandom.Next())) * 4.656612873077393e-10;  // 2^-31
        s->mOut[CDspLfoState::kRnd].mVector = Splat(f32(r));
    }
    if (duty > ph) {
        s->mOut[CDspLfoState::kTri].mVector = Splat(2.0f * ph / duty - 1.0f);
        s->mOut[CDspLfoState::kRect].mVector = Splat(1.0f);
    } else {
        s->mOut[CDspLfoState::kTri].mVector = Splat(1.0f - 2.0f * (ph - duty) / (1.0f - duty));
        s->mOut[CDspLfoState::kRect].mVector = Splat(-1.0f);
    }
    s->mPhase = ph;
}
