#pragma once

// The noise generator (part type NSG0): white noise, -1 ... 1, the same value in every lane
// and in every NSG0 module of an engine. All of them share one CDspNoiseGen, taken from the
// engine's shared module states under ('NSG0', 0); whichever module runs first in an engine
// frame draws the frame's value, the others find it drawn.
//
// No inputs; output 0 OUT. Scheduled; Reset does nothing.

#include "simulator/CDspModule.h"

#include "foundation/Forward.h"
#include "foundation/LRandom.h"
#include "foundation/LRefObj.h"

// The state shared by all NSG0 modules of one engine. Reference-counted (LRefObj); the shared
// entry holds it.
class CDspNoiseGen final : public LRefObj {
public:
    explicit CDspNoiseGen(u32 seed) : mRandom(seed) {}

    u32 mSampleCount = 0;  // the engine frame of the last draw
    LRandom mRandom;
    CDspOutPort mOut;      // 0 until the first draw
};

class CDspNoise final : public CDspModule {
public:
    enum : u32 { kOut = 0 };  // output

    // sharedStates: the engine's shared module states (not owned; outlives the module);
    // sampleCounter: the engine's frame counter, read in Process (not owned). A new generator
    // is seeded with the millisecond tick count. Main thread.
    CDspNoise(CSimGraph* owner, u32 partId, SSList& sharedStates, const u32* sampleCounter);
    // Releases the shared generator (main thread).
    ~CDspNoise() override;

    void Process() override;
    bool IsScheduled() const override { return true; }
    u32 OutputCount() const override { return 1; }
    // Null only when the shared generator could not be made (out of memory).
    CDspOutPort* OutputPort(u32 i) override;

    CDspNoiseGen* Generator() const { return mGen; }
    const void* SharedState() const override { return mGen; }

private:
    SSList& mSharedStates;      // not owned
    LSharedEntry* mEntry;       // one use count owned; null when out of memory
    CDspNoiseGen* mGen;         // not owned: held by mEntry
    const u32* mSampleCounter;  // not owned
};
