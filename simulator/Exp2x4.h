#pragma once

// 2^x on four lanes, for pitch and cut-off control voltages (one volt per octave).
//
// a = |x| splits into an integer i and a fraction; e^((a - i) ln 2) comes from its Taylor
// series up to the 8th power (relative error below 3e-7 against exp2), the integer part goes
// straight into the exponent, and negative x take the reciprocal. |x| is limited to 126 so
// that the result always stays a normal float: Exp2x4 saturates at 2^126 and 2^-126 instead of
// overflowing to an infinity (an oscillator would turn that into a NaN phase), and NaN gives 1.

#include "simulator/CDspVec.h"

// e^y for 0 <= y < ln 2: the Taylor polynomial of e^y up to y^8, evaluated in Estrin's scheme
// (pairs of terms combined by y^2, y^4, y^8), which halves the dependent chain of Horner's rule.
template <CDspLaneType V>
inline V Exp2x4Taylor(V y)
{
    const V y2 = y * y;
    const V y4 = y2 * y2;
    const V p01 = SplatAs<V>(1.0f) + y;
    const V p23 = SplatAs<V>(0.5f) + SplatAs<V>(0.16666667f) * y;
    const V p45 = SplatAs<V>(0.041666668f) + SplatAs<V>(0.008333334f) * y;
    const V p67 = SplatAs<V>(0.0013888889f) + SplatAs<V>(0.0001984127f) * y;
    const V p03 = p01 + p23 * y2;
    const V p47 = p45 + p67 * y2;
    return (p03 + p47 * y4) + SplatAs<V>(2.4801588e-05f) * (y4 * y4);
}
inline f32 Exp2x4Taylor(f32 y)
{
    const f32 y2 = y * y;
    const f32 y4 = y2 * y2;
    const f32 p01 = 1.0f + y;
    const f32 p23 = 0.5f + 0.16666667f * y;
    const f32 p45 = 0.041666668f + 0.008333334f * y;
    const f32 p67 = 0.0013888889f + 0.0001984127f * y;
    const f32 p03 = p01 + p23 * y2;
    const f32 p47 = p45 + p67 * y2;
    return (p03 + p47 * y4) + 2.4801588e-05f * (y4 * y4);
}

// On any lane type (CDspVec.h); one lane of it computes as the scalar twin below.
template <CDspLaneType V>
inline V Exp2x4(V x)
{
    const V zero = SplatAs<V>(0.0f);
    const V a = Clamp(Abs(x), zero, SplatAs<V>(126.0f));  // NaN gives 0
    const auto i = TruncToInt(a);
    const V y = (a - ToFloat(i)) * SplatAs<V>(0.6931471824645996f);  // ln 2
    const V r = Pow2Int(i) * Exp2x4Taylor(y);
    return Select(x < zero, SplatAs<V>(1.0f) / r, r);
}

// Scalar twin.
inline f32 Exp2x4(f32 x)
{
    const f32 a = Clamp(Abs(x), 0.0f, 126.0f);
    const i32 i = TruncToInt(a);
    const f32 y = (a - ToFloat(i)) * 0.6931471824645996f;
    const f32 r = Pow2Int(i) * Exp2x4Taylor(y);
    return x < 0.0f ? 1.0f / r : r;
}
