#pragma once

// The low-frequency oscillator (part type LFO0): triangle, rectangle and random outputs whose
// state all voices share. Every LFO0 module of one part, in both graphs, uses one CDspLfoState
// taken from the engine's shared module states under ('LFO0', part id); whichever of them
// runs first in an engine frame advances it, so the oscillator makes one step per frame.
//
// Inputs: 0 RATE [Hz], 1 DUTY [fraction of the period spent rising, 0 ... 1]; only lane 0 is
// read. Outputs (kept in the shared state, equal in all lanes): 0 TRI (-1 ... 1), 1 RECT (+1
// while rising, else -1), 2 RND (a new value in [-1, 1) each cycle). Scheduled; Reset does
// nothing.

#include "simulator/CDspModule.h"

#include "foundation/Forward.h"
#include "foundation/LRandom.h"
#include "foundation/LRefObj.h"

// The state shared by the LFO0 modules of one part. Reference-counted (LRefObj); the shared
// entry holds it.
class CDspLfoState final : public LRefObj {
public:
    enum : u32 { kTri = 0, kRect = 1, kRnd = 2 };

    explicit CDspLfoState(u32 seed) : mRandom(seed) {}

    u32 mSampleCount = 0;  // the engine frame of the last step
    f32 mPhase = 0.0f;     // 0 ... 1, in cycles
    LRandom mRandom;
    CDspOutPort mOut[3];   // TRI, RECT, RND
};

class CDspLfo final : public CDspModule {
public:
    enum : u32 { kRate = 0, kDuty = 1 };  // inputs

    // sharedStates: the engine's shared module states (not owned; outlives the module);
    // sampleCounter: the engine's frame counter, read in Process (not owned). A new state is
    // seeded with the millisecond tick count. Main thread.
    CDspLfo(CSimGraph* owner, u32 partId, SSList& sharedStates, const u32* sampleCounter);
    // Releases the shared state (main thread).
    ~CDspLfo() override;

    void Process() override;
    bool IsScheduled() const override { return true; }
    u32 InputCount() const override { return 2; }
    u32 OutputCount() const override { return 3; }
    CDspInPort* InputPort(u32 i) override;
    // Null only when the shared state could not be made (out of memory): the inputs it would
    // feed then read their constants.
    CDspOutPort* OutputPort(u32 i) override;

    CDspLfoState* State() const { return mState; }
    const void* SharedState() const override { return mState; }

private:
    SSList& mSharedStates;         // not owned
    LSharedEntry* mEntry;          // one use count owned; null when out of memory
    CDspLfoState* mState;          // not owned: held by mEntry
    const u32* mSampleCounter;     // not owned
    CDspInPort mRate;
    CDspInPort mDuty;
};
