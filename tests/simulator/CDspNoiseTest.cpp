/*
 * Checks that noise modules built on one shared list and frame counter put out one common value,
 * which moves on once per frame however often they are processed. NoiseRig supplies the list and
 * the counter, and a test raises the counter before it calls Process. The list must outlive the
 * modules, because destroying the last one takes the generator's entry out of it.
 */
#include "simulator/CDspNoise.h"

#include "DspTestSupport.h"

#include "foundation/LRandom.h"
#include "foundation/LSharedEntry.h"
#include "foundation/SSList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The engine's side: its shared module states and its frame counter.
struct NoiseRig {
    SSList states;
    uint32_t frame = 0;

    std::unique_ptr<CDspNoise> Make()
    {
        return std::make_unique<CDspNoise>(nullptr, 1, states, &frame);
    }
};

}  // namespace

TEST(CDspNoise, AllNoiseModulesShareOneValuePerFrameFromTheSeededSequence)
{
    for (uint32_t seed : {0u, 1u, 0x9E3779B9u}) {
        NoiseRig rig;
        // The first module makes the generator; here the test puts one with a fixed seed in.
        LSharedEntry* entry = LSharedEntry::Acquire(rig.states, FourCC("NSG0"), 0);
        ASSERT_NE(entry, nullptr);
        // This has to come before the first Make, so that the modules find this generator instead
        // of making one with another seed.
        entry->SetObject(new CDspNoiseGen(seed));
        auto a = rig.Make();
        auto b = rig.Make();
        ASSERT_EQ(a->Generator(), entry->Object());
        EXPECT_EQ(a->OutputPort(0), b->OutputPort(0));
        EXPECT_EQ(a->OutputPort(1), nullptr);
        EXPECT_TRUE(a->IsScheduled());
        EXPECT_EQ(OutLane(*a, 0, 0), 0.0f);

        // Each frame: the next value as a signed 32-bit integer times 2^-31, in all lanes.
        LRandom model(seed);
        for (int n = 0; n < 200; n++) {
            rig.frame++;
            // Three calls in one frame may use up only one draw; a second draw would put the
            // output ahead of the model.
            b->Process();
            a->Process();
            b->Process();
            // The cast makes draws from 2^31 up negative: 0xC0000000 becomes -2^30 and gives -0.5.
            const float want = float(double(int32_t(model.Next())) * 4.656612873077393e-10);
            for (uint32_t lane = 0; lane < 4; lane++)
                ASSERT_EQ(OutLane(*a, 0, lane), want) << "seed " << seed << " frame " << n;
        }
        a.reset();
        b.reset();
        // The test's own Acquire still holds the entry, so the list empties only after the Release
        // below.
        EXPECT_FALSE(rig.states.IsEmpty());
        LSharedEntry::Release(rig.states, entry);
        EXPECT_TRUE(rig.states.IsEmpty());
    }
}

TEST(CDspNoise, TheFirstModuleMakesTheGeneratorAndTheLastReleasesIt)
{
    NoiseRig rig;
    auto a = rig.Make();
    ASSERT_NE(a->Generator(), nullptr);
    auto b = rig.Make();
    EXPECT_EQ(a->Generator(), b->Generator());
    for (int n = 0; n < 100; n++) {
        rig.frame++;
        a->Process();
        const float v = OutLane(*a, 0, 0);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    a.reset();
    EXPECT_FALSE(rig.states.IsEmpty());
    b.reset();
    EXPECT_TRUE(rig.states.IsEmpty());
}
