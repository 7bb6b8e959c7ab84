/*
 * Gives kernels a sixteen-float value type built from two registers, with a matching mask type and
 * integer type. Floats come in by LoadAs and SplatAs, or a quarter at a time by QuartersOf and
 * GatherQuarters; operators work on both registers alike, and ScatterQuarters hands results back
 * to separate CDspVec objects. Masks from comparisons feed Select for per-lane choice, or AnyLane
 * and AllLanes for a branch. ReadVcoTaps looks up one table entry per lane and rearranges the
 * entries into one vector per tap value.
 */
#pragma once

// Sixteen lanes as two AVX vectors of eight: the lane type of the AVX2 batch kernels
// (DspKernelsAvx2.cpp, the only file that includes this header; it is compiled for AVX2 and
// runs only where the processor has it). Every operation is the AVX form of the SSE
// instruction CDspVec uses, with the same result in every lane, NaN included. Lanes 4q ... 4q + 3
// are quarter q; half h holds quarters 2h and 2h + 1.

#include "simulator/CDspVec.h"
#include "simulator/VcoTaps.h"

#include <immintrin.h>

#if !defined(__AVX2__)
#error "CDspVecAvx2.h is compiled only for AVX2"
#endif

// Lane n is element n % 8 of h[n / 8], so lane 13 is element 5 of h[1].
struct CDspVecAvx2 {
    static constexpr u32 kLanes = 16;
    __m256 h[2];
};
// Lanes are all ones or all zeros; Select and the two lane tests read only the top bit of each.
struct CDspMaskAvx2 {
    __m256 h[2];
};
struct CDspIVecAvx2 {
    __m256i h[2];
};

// Supplies a complete body including the return, so it must be the last statement of a function.
// expr is evaluated for i = 0 and i = 1.
#define TAVRIX_AVX2(Type, expr) \
    Type r;                     \
    for (u32 i = 0; i < 2; i++) \
        r.h[i] = (expr);        \
    return r

inline CDspVecAvx2 operator+(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_add_ps(a.h[i], b.h[i])); }
inline CDspVecAvx2 operator-(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_sub_ps(a.h[i], b.h[i])); }
inline CDspVecAvx2 operator*(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_mul_ps(a.h[i], b.h[i])); }
inline CDspVecAvx2 operator/(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_div_ps(a.h[i], b.h[i])); }
// Flips the sign bit rather than subtracting from zero, so +0 becomes -0.
inline CDspVecAvx2 operator-(const CDspVecAvx2& a) { TAVRIX_AVX2(CDspVecAvx2, _mm256_xor_ps(a.h[i], _mm256_set1_ps(-0.0f))); }
// When either operand is NaN, or both are zeros, the result is b, so swapping the arguments can
// change it. Max behaves the same way.
inline CDspVecAvx2 Min(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_min_ps(a.h[i], b.h[i])); }
inline CDspVecAvx2 Max(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_max_ps(a.h[i], b.h[i])); }
inline CDspVecAvx2 Abs(const CDspVecAvx2& a) { TAVRIX_AVX2(CDspVecAvx2, _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.h[i])); }

// The comparisons of CMPLTPS and its kin: false where either side is NaN (!= is not needed).
inline CDspMaskAvx2 operator<(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_LT_OS)); }
inline CDspMaskAvx2 operator<=(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_LE_OS)); }
inline CDspMaskAvx2 operator>(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_GT_OS)); }
inline CDspMaskAvx2 operator>=(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_GE_OS)); }
inline CDspMaskAvx2 operator==(const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_EQ_OQ)); }
inline CDspMaskAvx2 operator&(const CDspMaskAvx2& a, const CDspMaskAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_and_ps(a.h[i], b.h[i])); }
inline CDspMaskAvx2 operator|(const CDspMaskAvx2& a, const CDspMaskAvx2& b) { TAVRIX_AVX2(CDspMaskAvx2, _mm256_or_ps(a.h[i], b.h[i])); }
// Gives a where m is set and b elsewhere; the operands appear reversed because the blend takes its
// second one for set lanes.
inline CDspVecAvx2 Select(const CDspMaskAvx2& m, const CDspVecAvx2& a, const CDspVecAvx2& b) { TAVRIX_AVX2(CDspVecAvx2, _mm256_blendv_ps(b.h[i], a.h[i], m.h[i])); }

inline CDspVecAvx2 Trunc(const CDspVecAvx2& x)
{
    // As CDspVec's Trunc: magnitudes of 2^23 and more (and NaN, infinities) are integers
    // already; the OR keeps the sign of a zero result.
    const __m256 sign = _mm256_set1_ps(-0.0f);
    CDspVecAvx2 r;
    for (u32 i = 0; i < 2; i++) {
        // -0.75 converts to integer 0 and back to +0; OR-ing in the sign of x gives -0.
        const __m256 t = _mm256_or_ps(_mm256_cvtepi32_ps(_mm256_cvttps_epi32(x.h[i])),
                                      _mm256_and_ps(x.h[i], sign));
        const __m256 small = _mm256_cmp_ps(_mm256_andnot_ps(sign, x.h[i]),
                                           _mm256_set1_ps(8388608.0f), _CMP_LT_OS);
        // Where small is false, t may come from an integer conversion that overflowed, so x itself
        // is kept.
        r.h[i] = _mm256_blendv_ps(x.h[i], t, small);
    }
    return r;
}

// NaN and values beyond the i32 range come out as 0x80000000.
inline CDspIVecAvx2 TruncToInt(const CDspVecAvx2& a) { TAVRIX_AVX2(CDspIVecAvx2, _mm256_cvttps_epi32(a.h[i])); }
inline CDspIVecAvx2 RoundToInt(const CDspVecAvx2& a) { TAVRIX_AVX2(CDspIVecAvx2, _mm256_cvtps_epi32(a.h[i])); }
inline CDspVecAvx2 ToFloat(const CDspIVecAvx2& a) { TAVRIX_AVX2(CDspVecAvx2, _mm256_cvtepi32_ps(a.h[i])); }
inline CDspVecAvx2 Pow2Int(const CDspIVecAvx2& a)
{
    // Places n + 127 in the float's exponent field: n = -1 gives 126 << 23, which is 0.5f. Valid
    // for n from -126 to 127.
    TAVRIX_AVX2(CDspVecAvx2, _mm256_castsi256_ps(_mm256_slli_epi32(
                                 _mm256_add_epi32(a.h[i], _mm256_set1_epi32(127)), 23)));
}

#undef TAVRIX_AVX2

// Stores lanes 0 to 15 in order; the array needs space for sixteen integers but no special
// alignment.
inline void StoreI(const CDspIVecAvx2& v, i32* sixteen)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sixteen), v.h[0]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sixteen + 8), v.h[1]);
}
inline bool AnyLane(const CDspMaskAvx2& m)
{
    return (_mm256_movemask_ps(m.h[0]) | _mm256_movemask_ps(m.h[1])) != 0;
}
inline bool AllLanes(const CDspMaskAvx2& m)
{
    // The AND keeps a bit only if it is set in both registers, so 0xFF means all sixteen lanes are
    // true.
    return (_mm256_movemask_ps(m.h[0]) & _mm256_movemask_ps(m.h[1])) == 0xFF;
}

template <>
inline CDspVecAvx2 SplatAs<CDspVecAvx2>(f32 x)
{
    const __m256 v = _mm256_set1_ps(x);
    return {{v, v}};
}
template <>
inline CDspVecAvx2 LoadAs<CDspVecAvx2>(const f32* lanes)
{
    return {{_mm256_loadu_ps(lanes), _mm256_loadu_ps(lanes + 8)}};
}

namespace dspavx2 {

inline __m128 LoadQuarter(const CDspVec* v)
{
    // Requires a 16-byte aligned CDspVec and reads its first four floats.
    return _mm_load_ps(reinterpret_cast<const float*>(v));
}
inline __m256 Pair(__m128 lo, __m128 hi)
{
    // The upper half is undefined after the cast until the insert writes hi there.
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

}  // namespace dspavx2

template <>
inline CDspVecAvx2 GatherQuarters<CDspVecAvx2>(const CDspVec* const* quarter)
{
    using namespace dspavx2;
    // All four pointers are read, even if the caller later scatters fewer quarters.
    return {{Pair(LoadQuarter(quarter[0]), LoadQuarter(quarter[1])),
             Pair(LoadQuarter(quarter[2]), LoadQuarter(quarter[3]))}};
}
template <>
inline CDspVecAvx2 QuartersOf<CDspVecAvx2>(const f32* values)
{
    using namespace dspavx2;
    // Each of the four values fills the four lanes of its quarter, so values[2] lands in lanes 8
    // to 11.
    return {{Pair(_mm_set1_ps(values[0]), _mm_set1_ps(values[1])),
             Pair(_mm_set1_ps(values[2]), _mm_set1_ps(values[3]))}};
}
inline void ScatterQuarters(const CDspVecAvx2& v, CDspVec* const* quarter, u32 n)
{
    // Stores only the first n quarters; n may not exceed 4, since v has no more, and each target
    // must be 16-byte aligned.
    for (u32 i = 0; i < n; i++) {
        const __m256 half = v.h[i / 2];
        const __m128 q = (i & 1) ? _mm256_extractf128_ps(half, 1) : _mm256_castps256_ps128(half);
        _mm_store_ps(reinterpret_cast<float*>(quarter[i]), q);
    }
}

// As ReadVcoTaps of CDspVec (VcoTaps.h), for sixteen lanes.
inline void ReadVcoTaps(const u8* table, const i32 offset[16], bool wide, bool pulse,
                        CVcoTapsOf<CDspVecAvx2>& wideTaps, CVcoTapsOf<CDspVecAvx2>& pulseP,
                        CVcoTapsOf<CDspVecAvx2>& pulseQ)
{
    using namespace dspavx2;
    // Filled only for the requested kind, which is why the conversions at the end repeat the same
    // tests.
    __m128 w[16], p[16], q[16];
    for (u32 lane = 0; lane < 16; lane++) {
        // Each offset is in bytes and needs eight readable bytes behind it: four 16-bit values for
        // wide, or four p bytes followed by four q bytes for pulse.
        const __m128i raw =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + offset[lane]));
        if (wide) {
            // Interleaving a value with itself and shifting right arithmetically sign-extends it
            // to 32 bits.
            const __m128i wide32 = _mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16);
            // Scales by 2^-15, mapping the 16-bit range to -1 up to just under 1; 8192 becomes
            // 0.25.
            w[lane] = _mm_mul_ps(_mm_cvtepi32_ps(wide32), _mm_set1_ps(3.0517578e-05f));
        }
        if (pulse) {
            const __m128i bytes16 = _mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8);
            const __m128i p32 = _mm_srai_epi32(_mm_unpacklo_epi16(bytes16, bytes16), 16);
            const __m128i q32 = _mm_srai_epi32(_mm_unpackhi_epi16(bytes16, bytes16), 16);
            // Scales by 2^-7, so a byte of -64 becomes -0.5.
            p[lane] = _mm_mul_ps(_mm_cvtepi32_ps(p32), _mm_set1_ps(0.0078125f));
            q[lane] = _mm_mul_ps(_mm_cvtepi32_ps(q32), _mm_set1_ps(0.0078125f));
        }
    }
    // Each quarter's four lanes transposed into x0, x1, y0, y1, the quarters paired into halves.
    auto columns = [](__m128* rows, CVcoTapsOf<CDspVecAvx2>& out) {
        // Overwrites the rows: row 4 * quarter + k now holds value k of that quarter's lanes.
        for (u32 quarter = 0; quarter < 4; quarter++)
            _MM_TRANSPOSE4_PS(rows[4 * quarter], rows[4 * quarter + 1], rows[4 * quarter + 2],
                              rows[4 * quarter + 3]);
        CDspVecAvx2* value[4] = {&out.mX0, &out.mX1, &out.mY0, &out.mY1};
        // For k = 1 and half = 0 this joins rows 1 and 5 into mX1 for lanes 0 to 7.
        for (u32 k = 0; k < 4; k++)
            for (u32 half = 0; half < 2; half++)
                value[k]->h[half] = Pair(rows[8 * half + k], rows[8 * half + 4 + k]);
    };
    // Outputs for a kind that was not requested keep their previous contents.
    if (wide)
        columns(w, wideTaps);
    if (pulse) {
        columns(p, pulseP);
        columns(q, pulseQ);
    }
}
