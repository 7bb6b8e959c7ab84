/*
 * Runs an oscillator whose state several modules share. The constructor acquires the shared entry
 * and creates the state if there is none, Process advances it, and the destructor gives the entry
 * back.
 */
#include "simulator/CDspLfo.h"

#include "simulator/DspFormulas.h"

#include "foundation/LSharedEntry.h"
#include "foundation/LTicks.h"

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
    // If one module steps at count 500, the next one finds 500 stored and returns, so the phase
    // does not advance twice.
    if (!s || s->mSampleCount == *mSampleCounter)
        return;  // the other graph's module of this part stepped already
    s->mSampleCount = *mSampleCounter;
    f32 tri, rect, rnd;
    // RND is written only when LfoStep returns true and otherwise holds its last value, while TRI
    // and RECT are rewritten on every step.
    if (LfoStep(s->mPhase, Lane(mRate.Value(), 0), Lane(mDuty.Value(), 0), s->mRandom, tri, rect,
                rnd))
        s->mOut[CDspLfoState::kRnd].mVector = Splat(rnd);
    s->mOut[CDspLfoState::kTri].mVector = Splat(tri);
    s->mOut[CDspLfoState::kRect].mVector = Splat(rect);
}
