/*
 * Checks the four-lane exp2 approximation against the double-precision library function over a
 * dense sweep, then at exact and extreme inputs. Both tests also hold the scalar overload to the
 * vector one, so the two must change together.
 */
#include "simulator/Exp2x4.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Exp2x4, FollowsExp2WithinThreeTenthsOfAMillionth)
{
    // The Taylor series to y^8 leaves 1e-7 relative, f32 rounding the rest.
    double worst = 0;
    float worstAt = 0;
    // Each vector takes four neighbouring points 0.001 apart, so the sweep runs from -40 to just
    // past 40 without gaps.
    for (int step = -40000; step <= 40000; step += 4) {
        const float x[4] = {float(step) * 0.001f, float(step + 1) * 0.001f,
                            float(step + 2) * 0.001f, float(step + 3) * 0.001f};
        const CDspVec r = Exp2x4(Load(x));
        for (uint32_t l = 0; l < 4; l++) {
            // The reference uses the float already rounded, so the rounding of x itself does not
            // count as error.
            const double want = std::exp2(double(x[l]));
            const double error = std::fabs(double(Lane(r, l)) - want) / want;
            if (error > worst) {
                worst = error;
                worstAt = x[l];
            }
            ASSERT_TRUE(SameFloat(Lane(r, l), Exp2x4(x[l]))) << "scalar twin at " << x[l];
        }
    }
    EXPECT_LT(worst, 3e-7) << "at x = " << worstAt;
}

TEST(Exp2x4, IsExactAtIntegersAndSaturatesInsteadOfOverflowing)
{
    struct Case {
        float x;
        float want;
    };
    // Integers are exact; |x| beyond 126 gives 2^+-126 (normal floats, no infinity, no
    // denormal); NaN gives 1.
    const Case cases[] = {
        {0.0f, 1.0f},
        {-1.0f, 0.5f},
        {1.0f, 2.0f},
        {10.0f, 1024.0f},
        {-10.0f, 1.0f / 1024.0f},
        {126.0f, std::ldexp(1.0f, 126)},
        {127.5f, std::ldexp(1.0f, 126)},
        {1.0e30f, std::ldexp(1.0f, 126)},
        {kInf, std::ldexp(1.0f, 126)},
        {-200.0f, std::ldexp(1.0f, -126)},
        {-kInf, std::ldexp(1.0f, -126)},
        {kNaN, 1.0f},
    };
    for (const Case& c : cases) {
        // Plain equality works even for the NaN row, since each expected value is a finite power
        // of two.
        EXPECT_EQ(Lane(Exp2x4(Splat(c.x)), 0), c.want) << c.x;
        EXPECT_EQ(Exp2x4(c.x), c.want) << c.x;
    }
}
