/*
 * Holds the four-lane vector helpers to their scalar overloads, and those overloads to the
 * standard library and fixed conversion rules. The first test runs each listed helper over pairs
 * of awkward values and compares lane by lane; the second pins down what the scalar versions
 * return, so that the two cannot agree on a wrong answer unnoticed. The last two cover integer
 * lanes and the transpose, which are checked against literal results.
 */
#include "simulator/CDspVec.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Values where the lane helpers differ from naive code: signed zeros, halves, the edges of
// the exact integer range of f32 (2^23) and of i32 (2^31), infinities and NaN.
const std::vector<float> kValues = {
    0.0f, -0.0f, 0.25f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 3.5f, 0.49999997f, 1.0e-3f,
    8388607.5f, -8388607.5f, 8388608.0f, 8388609.0f, 16777216.0f, 2147483520.0f, -2147483648.0f,
    2147483648.0f, 3.0e9f, -3.0e9f, 1.0e30f, kInf, -kInf, kNaN};

// Runs a vector helper on the values four at a time and compares each lane with its twin.
template <class VecFn, class TwinFn>
void ExpectTwinOnEveryLane(const char* name, VecFn vec, TwinFn twin)
{
    // Every ordered pair of values is tried, because helpers such as Min treat a NaN differently
    // on the left and on the right.
    for (size_t i = 0; i < kValues.size(); i++) {
        for (size_t j = 0; j < kValues.size(); j += 4) {
            float b[4];
            // The index wraps, so the last group, which starts at 24 of the 26 values, is filled
            // up with values 24, 25, 0 and 1.
            for (uint32_t l = 0; l < 4; l++)
                b[l] = kValues[(j + l) % kValues.size()];
            const CDspVec a = Splat(kValues[i]);
            const CDspVec r = vec(a, Load(b));
            // A plain == would fail on two NaN results and would let -0 pass for +0.
            for (uint32_t l = 0; l < 4; l++)
                EXPECT_TRUE(SameFloat(Lane(r, l), twin(kValues[i], b[l])))
                    << name << " (" << kValues[i] << ", " << b[l] << ") lane " << l << ": "
                    << Lane(r, l) << " against " << twin(kValues[i], b[l]);
        }
    }
}

}  // namespace

TEST(CDspVec, EveryVectorHelperComputesEachLaneLikeItsScalarTwin)
{
    ExpectTwinOnEveryLane("+", [](CDspVec a, CDspVec b) { return a + b; },
                          [](float a, float b) { return a + b; });
    // The zeros among the values make this cover x / 0 and 0 / 0 as well.
    ExpectTwinOnEveryLane("/", [](CDspVec a, CDspVec b) { return a / b; },
                          [](float a, float b) { return a / b; });
    ExpectTwinOnEveryLane("Min", [](CDspVec a, CDspVec b) { return Min(a, b); },
                          [](float a, float b) { return Min(a, b); });
    ExpectTwinOnEveryLane("Max", [](CDspVec a, CDspVec b) { return Max(a, b); },
                          [](float a, float b) { return Max(a, b); });
    // Here b is the value and a the lower limit. When a exceeds 2 the limits are crossed, and both
    // versions must still let the same one win.
    ExpectTwinOnEveryLane("Clamp", [](CDspVec a, CDspVec b) { return Clamp(b, a, Splat(2.0f)); },
                          [](float a, float b) { return Clamp(b, a, 2.0f); });
    ExpectTwinOnEveryLane("Abs", [](CDspVec, CDspVec b) { return Abs(b); },
                          [](float, float b) { return Abs(b); });
    ExpectTwinOnEveryLane("negation", [](CDspVec, CDspVec b) { return -b; },
                          [](float, float b) { return -b; });
    ExpectTwinOnEveryLane("Trunc", [](CDspVec, CDspVec b) { return Trunc(b); },
                          [](float, float b) { return Trunc(b); });
    ExpectTwinOnEveryLane("RoundEven", [](CDspVec, CDspVec b) { return RoundEven(b); },
                          [](float, float b) { return RoundEven(b); });
    // A comparison with NaN is false, so both versions must fall through to b.
    ExpectTwinOnEveryLane("Select <",
                          [](CDspVec a, CDspVec b) { return Select(a < b, a, b); },
                          [](float a, float b) { return Select(a < b, a, b); });
    // The vector side joins two lane masks with |, the scalar side two bools with ||.
    ExpectTwinOnEveryLane("Select >= and ==",
                          [](CDspVec a, CDspVec b) { return Select((a >= b) | (a == b), a, b); },
                          [](float a, float b) { return Select(a >= b || a == b, a, b); });
    // The integers go back to float so that the same comparison serves. Nothing is lost: each
    // converted value, INT32_MIN included, is exact as a float.
    ExpectTwinOnEveryLane("TruncToInt",
                          [](CDspVec, CDspVec b) { return ToFloat(TruncToInt(b)); },
                          [](float, float b) { return ToFloat(TruncToInt(b)); });
    ExpectTwinOnEveryLane("RoundToInt",
                          [](CDspVec, CDspVec b) { return ToFloat(RoundToInt(b)); },
                          [](float, float b) { return ToFloat(RoundToInt(b)); });
}

TEST(CDspVec, ScalarTwinsFollowTheStandardLibraryAndTheConversionRules)
{
    // nearbyint follows the current rounding mode, so this relies on the default, to nearest with
    // halves to even.
    for (float x : kValues) {
        EXPECT_TRUE(SameFloat(Trunc(x), std::trunc(x))) << x;
        EXPECT_TRUE(SameFloat(RoundEven(x), std::nearbyint(x))) << x;
    }
    // Halves go to the even integer and keep the sign of a zero.
    EXPECT_TRUE(SameFloat(RoundEven(-0.5f), -0.0f));
    EXPECT_EQ(RoundEven(2.5f), 2.0f);
    EXPECT_EQ(RoundEven(3.5f), 4.0f);
    EXPECT_TRUE(SameFloat(Trunc(-0.5f), -0.0f));
    // What does not fit an i32 converts to INT32_MIN, as the x86 conversions give.
    for (float x : {kNaN, kInf, -kInf, 2147483648.0f, 3.0e9f, -3.0e9f}) {
        EXPECT_EQ(TruncToInt(x), INT32_MIN) << x;
        EXPECT_EQ(RoundToInt(x), INT32_MIN) << x;
    }
    // 2147483520 is 2^31 - 128, the largest float below 2^31 and so the last one that still
    // converts.
    EXPECT_EQ(RoundToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(TruncToInt(-2.9f), -2);
    // NaN rules of the selects.
    EXPECT_EQ(Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Min(1.0f, kNaN)));
    // NaN ends at the lower limit, so a clamped value is a number whenever its limits are.
    EXPECT_EQ(Clamp(kNaN, -1.0f, 1.0f), -1.0f);
}

TEST(CDspVec, IntegerLanesClampAndBuildPowersOfTwo)
{
    alignas(16) int32_t lanes[4];
    // -3 is lifted to 0, 1.5 rounds to the even 2 and 99 is cut to 4. NaN converts to INT32_MIN,
    // which the maximum with 0 then lifts to 0; a table index clamped this way stays in range even
    // for NaN.
    StoreI(MinI(MaxI(RoundToInt(Lanes(-3.0f, 1.5f, 99.0f, kNaN)), SplatI(0)), SplatI(4)), lanes);
    EXPECT_EQ(lanes[0], 0);
    EXPECT_EQ(lanes[1], 2);
    EXPECT_EQ(lanes[2], 4);
    EXPECT_EQ(lanes[3], 0);
    // These are the exponents of the normal floats: 2^-127 would be subnormal and 2^128 would
    // overflow.
    for (int32_t i = -126; i <= 127; i++)
        EXPECT_EQ(Lane(Pow2Int(SplatI(i)), 0), std::ldexp(1.0f, i)) << i;
}

TEST(CDspVec, TransposeTurnsRowsIntoColumns)
{
    CDspVec a = Lanes(0, 1, 2, 3), b = Lanes(4, 5, 6, 7), c = Lanes(8, 9, 10, 11),
            d = Lanes(12, 13, 14, 15);
    // The transpose works in place on its four arguments. Row r starts with 4r + l in lane l and
    // ends with 4l + r, so lane 2 of row 1 changes from 6 to 9.
    Transpose(a, b, c, d);
    const CDspVec* rows[4] = {&a, &b, &c, &d};
    for (uint32_t r = 0; r < 4; r++)
        for (uint32_t l = 0; l < 4; l++)
            EXPECT_EQ(Lane(*rows[r], l), float(4 * l + r));
}
