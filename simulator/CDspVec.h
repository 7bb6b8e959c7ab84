#pragma once

// The lane vector: four f32 values, one per voice lane of a simulator graph (lane = voice
// number modulo 4), 16-byte aligned and computed at once. Every signal between DSP modules is
// one.
//
// The helpers read like the maths and come in pairs: a vector form, and a scalar twin of the
// same name on f32 that computes one lane exactly alike (the tests use the twins as the model).
// On x86-64 the vector forms are SSE2 instructions only (the amd64 baseline: nothing here needs
// SSE4 or AVX at run time); elsewhere, or with TAVRIX_DSP_GENERIC defined, every lane goes
// through its scalar twin. Where NaN matters the rule is stated; it is the SSE instruction's.
// Comparisons give a lane mask (CDspMask) and Select picks per lane without a branch.
// The render thread flushes denormals (PlatformFlushDenormals) before it processes.

#include "foundation/LTypes.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && !defined(TAVRIX_DSP_GENERIC)
#define TAVRIX_DSP_SSE2 1
#include <emmintrin.h>
#else
#define TAVRIX_DSP_SSE2 0
#endif

struct alignas(16) CDspVec {
    static constexpr u32 kLanes = 4;
#if TAVRIX_DSP_SSE2
    __m128 mV;
#else
    f32 mV[4];
#endif
};

// Per lane all bits set (true) or all clear (false).
struct alignas(16) CDspMask {
#if TAVRIX_DSP_SSE2
    __m128 mM;
#else
    u32 mM[4];
#endif
};

// Four i32 lanes, for table indexes.
struct alignas(16) CDspIVec {
#if TAVRIX_DSP_SSE2
    __m128i mV;
#else
    i32 mV[4];
#endif
};

static_assert(sizeof(CDspVec) == 16 && alignof(CDspVec) == 16, "a lane vector is 4 aligned f32");

// ---- Scalar twins (one lane) ----

// a < b ? a : b: a NaN in either gives b (as MINPS).
inline f32 Min(f32 a, f32 b)
{
    return a < b ? a : b;
}
// a > b ? a : b: a NaN in either gives b (as MAXPS).
inline f32 Max(f32 a, f32 b)
{
    return a > b ? a : b;
}
// Min(Max(x, lo), hi): NaN gives lo.
inline f32 Clamp(f32 x, f32 lo, f32 hi)
{
    return Min(Max(x, lo), hi);
}
inline f32 Abs(f32 x)
{
    return std::fabs(x);
}
// Towards zero; exact for every float; NaN and infinities unchanged, -0.5 gives -0.
inline f32 Trunc(f32 x)
{
    return std::trunc(x);
}
// To the nearest integer, halves to even; NaN and infinities unchanged, -0.5 gives -0.
inline f32 RoundEven(f32 x)
{
    return std::nearbyint(x);
}
inline f32 Select(bool m, f32 ifTrue, f32 ifFalse)
{
    return m ? ifTrue : ifFalse;
}
// Towards zero; NaN and values outside the i32 range give INT32_MIN (as CVTTPS2DQ).
inline i32 TruncToInt(f32 x)
{
    return (x >= -2147483648.0f && x < 2147483648.0f) ? i32(x) : INT32_MIN;
}
// To the nearest, halves to even; NaN and values outside the i32 range give INT32_MIN (as
// CVTPS2DQ in the default rounding mode).
inline i32 RoundToInt(f32 x)
{
    return (x >= -2147483648.0f && x < 2147483648.0f) ? i32(std::nearbyint(x)) : INT32_MIN;
}
inline f32 ToFloat(i32 i)
{
    return f32(i);
}
inline i32 MinI(i32 a, i32 b)
{
    return a < b ? a : b;
}
inline i32 MaxI(i32 a, i32 b)
{
    return a > b ? a : b;
}
// 2^i for -126 <= i <= 127, exact.
inline f32 Pow2Int(i32 i)
{
    return std::ldexp(1.0f, i);
}

// ---- Lane vectors ----

#if TAVRIX_DSP_SSE2

inline CDspVec Splat(f32 x)
{
    return {_mm_set1_ps(x)};
}
// Lane 0 first.
inline CDspVec Lanes(f32 l0, f32 l1, f32 l2, f32 l3)
{
    return {_mm_setr_ps(l0, l1, l2, l3)};
}
inline CDspVec Load(const f32* four)
{
    return {_mm_loadu_ps(four)};
}
inline void Store(const CDspVec& v, f32* four)
{
    _mm_storeu_ps(four, v.mV);
}

inline CDspVec operator+(CDspVec a, CDspVec b) { return {_mm_add_ps(a.mV, b.mV)}; }
inline CDspVec operator-(CDspVec a, CDspVec b) { return {_mm_sub_ps(a.mV, b.mV)}; }
inline CDspVec operator*(CDspVec a, CDspVec b) { return {_mm_mul_ps(a.mV, b.mV)}; }
inline CDspVec operator/(CDspVec a, CDspVec b) { return {_mm_div_ps(a.mV, b.mV)}; }
inline CDspVec operator-(CDspVec a) { return {_mm_xor_ps(a.mV, _mm_set1_ps(-0.0f))}; }

inline CDspVec Min(CDspVec a, CDspVec b) { return {_mm_min_ps(a.mV, b.mV)}; }
inline CDspVec Max(CDspVec a, CDspVec b) { return {_mm_max_ps(a.mV, b.mV)}; }
inline CDspVec Abs(CDspVec x) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), x.mV)}; }

inline CDspMask operator<(CDspVec a, CDspVec b) { return {_mm_cmplt_ps(a.mV, b.mV)}; }
inline CDspMask operator<=(CDspVec a, CDspVec b) { return {_mm_cmple_ps(a.mV, b.mV)}; }
inline CDspMask operator>(CDspVec a, CDspVec b) { return {_mm_cmpgt_ps(a.mV, b.mV)}; }
inline CDspMask operator>=(CDspVec a, CDspVec b) { return {_mm_cmpge_ps(a.mV, b.mV)}; }
inline CDspMask operator==(CDspVec a, CDspVec b) { return {_mm_cmpeq_ps(a.mV, b.mV)}; }
inline CDspMask operator&(CDspMask a, CDspMask b) { return {_mm_and_ps(a.mM, b.mM)}; }
inline CDspMask operator|(CDspMask a, CDspMask b) { return {_mm_or_ps(a.mM, b.mM)}; }

inline CDspVec Select(CDspMask m, CDspVec ifTrue, CDspVec ifFalse)
{
    return {_mm_or_ps(_mm_and_ps(m.mM, ifTrue.mV), _mm_andnot_ps(m.mM, ifFalse.mV))};
}

inline CDspVec Trunc(CDspVec x)
{
    // Floats of magnitude 2^23 or more (and NaN, infinities) are already integers; the
    // conversion would overflow for them. The OR keeps the sign of a zero result.
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 t = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(x.mV)), _mm_and_ps(x.mV, sign));
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, x.mV), _mm_set1_ps(8388608.0f));
    return {_mm_or_ps(_mm_and_ps(small, t), _mm_andnot_ps(small, x.mV))};
}

inline CDspVec RoundEven(CDspVec x)
{
    // Adding and removing 2^23 leaves the nearest integer (halves to even) of a magnitude
    // below 2^23; larger magnitudes are integers already.
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 big = _mm_set1_ps(8388608.0f);
    const __m128 a = _mm_andnot_ps(sign, x.mV);
    const __m128 r = _mm_or_ps(_mm_sub_ps(_mm_add_ps(a, big), big), _mm_and_ps(x.mV, sign));
    const __m128 small = _mm_cmplt_ps(a, big);
    return {_mm_or_ps(_mm_and_ps(small, r), _mm_andnot_ps(small, x.mV))};
}

inline CDspIVec SplatI(i32 i) { return {_mm_set1_epi32(i)}; }
inline void StoreI(const CDspIVec& v, i32* four)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(four), v.mV);
}
inline CDspIVec TruncToInt(CDspVec x) { return {_mm_cvttps_epi32(x.mV)}; }
inline CDspIVec RoundToInt(CDspVec x) { return {_mm_cvtps_epi32(x.mV)}; }
inline CDspVec ToFloat(CDspIVec i) { return {_mm_cvtepi32_ps(i.mV)}; }
inline CDspIVec MinI(CDspIVec a, CDspIVec b)
{
    const __m128i lt = _mm_cmplt_epi32(a.mV, b.mV);
    return {_mm_or_si128(_mm_and_si128(lt, a.mV), _mm_andnot_si128(lt, b.mV))};
}
inline CDspIVec MaxI(CDspIVec a, CDspIVec b)
{
    const __m128i gt = _mm_cmpgt_epi32(a.mV, b.mV);
    return {_mm_or_si128(_mm_and_si128(gt, a.mV), _mm_andnot_si128(gt, b.mV))};
}
inline CDspVec Pow2Int(CDspIVec i)
{
    // The biased exponent alone makes the float 2^i.
    return {_mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(i.mV, _mm_set1_epi32(127)), 23))};
}

// Rows a, b, c, d become columns: afterwards a holds lane 0 of the four, b lane 1, and so on.
inline void Transpose(CDspVec& a, CDspVec& b, CDspVec& c, CDspVec& d)
{
    _MM_TRANSPOSE4_PS(a.mV, b.mV, c.mV, d.mV);
}

inline f32 Lane(const CDspVec& v, u32 i)
{
    alignas(16) f32 lanes[4];
    _mm_store_ps(lanes, v.mV);
    return lanes[i & 3];
}
inline void SetLane(CDspVec& v, u32 i, f32 x)
{
    alignas(16) f32 lanes[4];
    _mm_store_ps(lanes, v.mV);
    lanes[i & 3] = x;
    v.mV = _mm_load_ps(lanes);
}
inline i32 LaneI(const CDspIVec& v, u32 i)
{
    alignas(16) i32 lanes[4];
    StoreI(v, lanes);
    return lanes[i & 3];
}
inline bool LaneM(const CDspMask& m, u32 i)
{
    return (_mm_movemask_ps(m.mM) >> (i & 3)) & 1;
}
inline bool AnyLane(const CDspMask& m)
{
    return _mm_movemask_ps(m.mM) != 0;
}
inline bool AllLanes(const CDspMask& m)
{
    return _mm_movemask_ps(m.mM) == 15;
}

#else  // every lane through its scalar twin

inline CDspVec Splat(f32 x) { return {{x, x, x, x}}; }
inline CDspVec Lanes(f32 l0, f32 l1, f32 l2, f32 l3) { return {{l0, l1, l2, l3}}; }
inline CDspVec Load(const f32* four) { return {{four[0], four[1], four[2], four[3]}}; }
inline void Store(const CDspVec& v, f32* four)
{
    for (u32 i = 0; i < 4; i++)
        four[i] = v.mV[i];
}

#define TAVRIX_DSP_LANES(expr)            \
    CDspVec r;                            \
    for (u32 i = 0; i < 4; i++)           \
        r.mV[i] = (expr);                 \
    return r
#define TAVRIX_DSP_MASK(expr)                    \
    CDspMask r;                                  \
    for (u32 i = 0; i < 4; i++)                  \
        r.mM[i] = (expr) ? 0xFFFFFFFFu : 0u;     \
    return r
#define TAVRIX_DSP_ILANES(expr)           \
    CDspIVec r;                           \
    for (u32 i = 0; i < 4; i++)           \
        r.mV[i] = (expr);                 \
    return r

inline CDspVec operator+(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(a.mV[i] + b.mV[i]); }
inline CDspVec operator-(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(a.mV[i] - b.mV[i]); }
inline CDspVec operator*(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(a.mV[i] * b.mV[i]); }
inline CDspVec operator/(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(a.mV[i] / b.mV[i]); }
inline CDspVec operator-(CDspVec a) { TAVRIX_DSP_LANES(-a.mV[i]); }

inline CDspVec Min(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(Min(a.mV[i], b.mV[i])); }
inline CDspVec Max(CDspVec a, CDspVec b) { TAVRIX_DSP_LANES(Max(a.mV[i], b.mV[i])); }
inline CDspVec Abs(CDspVec x) { TAVRIX_DSP_LANES(Abs(x.mV[i])); }
inline CDspVec Trunc(CDspVec x) { TAVRIX_DSP_LANES(Trunc(x.mV[i])); }
inline CDspVec RoundEven(CDspVec x) { TAVRIX_DSP_LANES(RoundEven(x.mV[i])); }

inline CDspMask operator<(CDspVec a, CDspVec b) { TAVRIX_DSP_MASK(a.mV[i] < b.mV[i]); }
inline CDspMask operator<=(CDspVec a, CDspVec b) { TAVRIX_DSP_MASK(a.mV[i] <= b.mV[i]); }
inline CDspMask operator>(CDspVec a, CDspVec b) { TAVRIX_DSP_MASK(a.mV[i] > b.mV[i]); }
inline CDspMask operator>=(CDspVec a, CDspVec b) { TAVRIX_DSP_MASK(a.mV[i] >= b.mV[i]); }
inline CDspMask operator==(CDspVec a, CDspVec b) { TAVRIX_DSP_MASK(a.mV[i] == b.mV[i]); }
inline CDspMask operator&(CDspMask a, CDspMask b) { TAVRIX_DSP_MASK(a.mM[i] & b.mM[i]); }
inline CDspMask operator|(CDspMask a, CDspMask b) { TAVRIX_DSP_MASK(a.mM[i] | b.mM[i]); }

inline CDspVec Select(CDspMask m, CDspVec ifTrue, CDspVec ifFalse)
{
    TAVRIX_DSP_LANES(m.mM[i] ? ifTrue.mV[i] : ifFalse.mV[i]);
}

inline CDspIVec SplatI(i32 x) { return {{x, x, x, x}}; }
inline void StoreI(const CDspIVec& v, i32* four)
{
    for (u32 i = 0; i < 4; i++)
        four[i] = v.mV[i];
}
inline CDspIVec TruncToInt(CDspVec x) { TAVRIX_DSP_ILANES(TruncToInt(x.mV[i])); }
inline CDspIVec RoundToInt(CDspVec x) { TAVRIX_DSP_ILANES(RoundToInt(x.mV[i])); }
inline CDspVec ToFloat(CDspIVec x) { TAVRIX_DSP_LANES(ToFloat(x.mV[i])); }
inline CDspIVec MinI(CDspIVec a, CDspIVec b) { TAVRIX_DSP_ILANES(MinI(a.mV[i], b.mV[i])); }
inline CDspIVec MaxI(CDspIVec a, CDspIVec b) { TAVRIX_DSP_ILANES(MaxI(a.mV[i], b.mV[i])); }
inline CDspVec Pow2Int(CDspIVec x) { TAVRIX_DSP_LANES(Pow2Int(x.mV[i])); }

#undef TAVRIX_DSP_LANES
#undef TAVRIX_DSP_MASK
#undef TAVRIX_DSP_ILANES

inline void Transpose(CDspVec& a, CDspVec& b, CDspVec& c, CDspVec& d)
{
    CDspVec* rows[4] = {&a, &b, &c, &d};
    f32 m[4][4];
    for (u32 r = 0; r < 4; r++)
        for (u32 c = 0; c < 4; c++)
            m[r][c] = rows[r]->mV[c];
    for (u32 r = 0; r < 4; r++)
        for (u32 c = 0; c < 4; c++)
            rows[r]->mV[c] = m[c][r];
}

inline f32 Lane(const CDspVec& v, u32 i) { return v.mV[i & 3]; }
inline void SetLane(CDspVec& v, u32 i, f32 x) { v.mV[i & 3] = x; }
inline i32 LaneI(const CDspIVec& v, u32 i) { return v.mV[i & 3]; }
inline bool LaneM(const CDspMask& m, u32 i) { return m.mM[i & 3] != 0; }
inline bool AnyLane(const CDspMask& m) { return (m.mM[0] | m.mM[1] | m.mM[2] | m.mM[3]) != 0; }
inline bool AllLanes(const CDspMask& m) { return (m.mM[0] & m.mM[1] & m.mM[2] & m.mM[3]) != 0; }

#endif

inline CDspVec Zero()
{
    return Splat(0.0f);
}
// Min(Max(x, lo), hi): NaN gives lo.
inline CDspVec Clamp(CDspVec x, CDspVec lo, CDspVec hi)
{
    return Min(Max(x, lo), hi);
}

// a + (b - a) t
inline CDspVec Lerp(CDspVec a, CDspVec b, CDspVec t)
{
    return a + (b - a) * t;
}

// ---- For arithmetic written once for every lane type ----------------------------------------
//
// The modules' formulas (DspFormulas.h) are templates on the lane type V: CDspVec here, or one
// of the wider types the batch kernels use (CDspBatch.h), each with the helpers above under the
// same names, the same results lane by lane, and these:
// - V::kLanes, the number of f32 lanes;
// - SplatAs<V> (x): x in every lane; LoadAs<V> (lanes): lanes[0 ... kLanes - 1].
// The batch kernels' types hold the four lanes of one module in each quarter and add:
// - GatherQuarters<V> (quarter): quarter i from the lane vector *quarter[i];
// - QuartersOf<V> (values): quarter i in all its lanes := values[i];
// - ScatterQuarters (v, quarter, n): *quarter[i] := quarter i of v, for i < n.

template <class V>
concept CDspLaneType = requires { V::kLanes; };

template <class V>
V SplatAs(f32 x);
template <class V>
V LoadAs(const f32* lanes);
template <class V>
V GatherQuarters(const CDspVec* const* quarter);
template <class V>
V QuartersOf(const f32* values);

// Clamp and Lerp of the wider lane types, made of their Min, Max and arithmetic.
template <CDspLaneType V>
inline V Clamp(const V& x, const V& lo, const V& hi)
{
    return Min(Max(x, lo), hi);
}
template <CDspLaneType V>
inline V Lerp(const V& a, const V& b, const V& t)
{
    return a + (b - a) * t;
}

template <>
inline CDspVec SplatAs<CDspVec>(f32 x)
{
    return Splat(x);
}
template <>
inline CDspVec LoadAs<CDspVec>(const f32* lanes)
{
    return Load(lanes);
}
