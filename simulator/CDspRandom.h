#pragma once

// The random offset (part type RND0): a fixed random value per voice lane, scaled by "rng".
// The four base lanes are drawn once, at construction, from an LRandom; the output stays the
// same until the module is rebuilt. No inputs; output 0 r. Scheduled, but Process does
// nothing; Reset keeps the values.

#include "simulator/CDspModule.h"

class CDspRandom final : public CDspModule {
public:
    enum : u32 { kOut = 0 };  // output r

    static constexpr f32 kDefaultScale = 0.00005f;

    // Seeded with the module's address XOR the millisecond tick count.
    CDspRandom(CSimGraph* owner, u32 partId);
    // Seeded with seed: four draws r give the base lanes (r - 2^31) x 2^-31, from -1 up to 1
    // (the largest draws round to 1 in f32); the output starts as base x kDefaultScale.
    CDspRandom(CSimGraph* owner, u32 partId, u32 seed);

    // "rng": output := base x scale. Main thread, before the module is wired.
    void SetScale(f32 scale);

    bool IsScheduled() const override { return true; }
    u32 OutputCount() const override { return 1; }
    CDspOutPort* OutputPort(u32 i) override { return i == kOut ? &mOut : nullptr; }

    const CDspVec& Base() const { return mBase; }

private:
    CDspVec mBase;  // four values, -1 ... 1
    CDspOutPort mOut;
};
