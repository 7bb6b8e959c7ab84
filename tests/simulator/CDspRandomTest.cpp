/*
 * Checks that the module takes four draws when it is built and then holds one offset per lane, its
 * base value times a scale. An LRandom with the same seed predicts the draws, so their order
 * counts: lane 0 gets the first.
 */
#include "simulator/CDspRandom.h"

#include "DspTestSupport.h"

#include "foundation/LRandom.h"

#include <gtest/gtest.h>

TEST(CDspRandom, FourDrawsGiveAFixedOffsetPerLane)
{
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
        CDspRandom rnd(nullptr, 1, seed);
        EXPECT_TRUE(rnd.IsScheduled());
        EXPECT_EQ(rnd.InputCount(), 0u);
        // Lane k = (r_k - 2^31) x 2^-31 x 0.00005 with the k-th draw of the seeded sequence.
        LRandom model(seed);
        float lanes[4];
        for (uint32_t lane = 0; lane < 4; lane++) {
            // A draw of 0 gives -1, 2^30 gives -0.5 and 2^31 gives 0.
            const float base = float((double(model.Next()) - 2147483648.0) * 4.656612873077393e-10);
            lanes[lane] = base;
            EXPECT_EQ(Lane(rnd.Base(), lane), base) << "seed " << seed;
            EXPECT_EQ(OutLane(rnd, 0, lane), base * 0.00005f) << "seed " << seed;
        }
        EXPECT_FALSE(lanes[0] == lanes[1] && lanes[1] == lanes[2] && lanes[2] == lanes[3]);

        // "rng" scales the same values; Process and Reset keep them.
        rnd.SetScale(2.0f);
        for (int n = 0; n < 10; n++)
            rnd.Process();
        rnd.Reset();
        // The expected value is the base times 2, so SetScale replaces the factor 0.00005 instead
        // of multiplying it.
        for (uint32_t lane = 0; lane < 4; lane++)
            EXPECT_EQ(OutLane(rnd, 0, lane), lanes[lane] * 2.0f);
    }
}

TEST(CDspRandom, ModulesSeededByTheirAddressDiffer)
{
    CDspRandom a(nullptr, 1);
    // Both modules are alive at once, so their addresses, and with them their seeds, differ.
    CDspRandom b(nullptr, 1);
    EXPECT_FALSE(SameFloat(OutLane(a, 0, 0), OutLane(b, 0, 0)) &&
                 SameFloat(OutLane(a, 0, 1), OutLane(b, 0, 1)));
    for (uint32_t lane = 0; lane < 4; lane++) {
        EXPECT_GE(Lane(a.Base(), lane), -1.0f);
        EXPECT_LE(Lane(a.Base(), lane), 1.0f);
    }
}
