#pragma once

// Sixteen lanes as one AVX-512 vector: the lane type of the AVX-512 batch kernels
// (DspKernelsAvx512.cpp, the only file that includes this header; it is compiled for AVX-512
// and runs only where the processor has it). Every operation is the AVX-512 form of the SSE
// instruction CDspVec uses, with the same result in every lane, NaN included; comparisons give
// a lane mask register. Lanes 4q ... 4q + 3 are quarter q.

#include "simulator/CDspVec.h"
#include "simulator/VcoTaps.h"

#include <immintrin.h>

#if !defined(__AVX512F__)
#error "CDspVecAvx512.h is compiled only for AVX-512"
#endif

struct CDspVecAvx512 {
    static constexpr u32 kLanes = 16;
    __m512 v;
};
struct CDspMaskAvx512 {
    __mmask16 m;
};
struct CDspIVecAvx512 {
    __m512i v;
};

inline CDspVecAvx512 operator+(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_add_ps(a.v, b.v)}; }
inline CDspVecAvx512 operator-(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline CDspVecAvx512 operator*(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_mul_ps(a.v, b.v)}; }
inline CDspVecAvx512 operator/(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_div_ps(a.v, b.v)}; }
inline CDspVecAvx512 operator-(const CDspVecAvx512& a)
{
    return {_mm512_castsi512_ps(
        _mm512_xor_si512(_mm512_castps_si512(a.v), _mm512_set1_epi32(i32(0x80000000u))))};
}
inline CDspVecAvx512 Min(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_min_ps(a.v, b.v)}; }
inline CDspVecAvx512 Max(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_max_ps(a.v, b.v)}; }
inline CDspVecAvx512 Abs(const CDspVecAvx512& a)
{
    return {_mm512_castsi512_ps(
        _mm512_and_si512(_mm512_castps_si512(a.v), _mm512_set1_epi32(0x7FFFFFFF)))};
}

// The comparisons of CMPLTPS and its kin: false where either side is NaN.
inline CDspMaskAvx512 operator<(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OS)}; }
inline CDspMaskAvx512 operator<=(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OS)}; }
inline CDspMaskAvx512 operator>(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OS)}; }
inline CDspMaskAvx512 operator>=(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OS)}; }
inline CDspMaskAvx512 operator==(const CDspVecAvx512& a, const CDspVecAvx512& b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ)}; }
inline CDspMaskAvx512 operator&(const CDspMaskAvx512& a, const CDspMaskAvx512& b) { return {__mmask16(a.m & b.m)}; }
inline CDspMaskAvx512 operator|(const CDspMaskAvx512& a, const CDspMaskAvx512& b) { return {__mmask16(a.m | b.m)}; }
inline CDspVecAvx512 Select(const CDspMaskAvx512& m, const CDspVecAvx512& a, const CDspVecAvx512& b)
{
    return {_mm512_mask_blend_ps(m.m, b.v, a.v)};
}

inline CDspVecAvx512 Trunc(const CDspVecAvx512& x)
{
    // As CDspVec's Trunc: magnitudes of 2^23 and more (and NaN, infinities) are integers
    // already; the OR keeps the sign of a zero result.
    const __m512i sign = _mm512_set1_epi32(i32(0x80000000u));
    const __m512i bits = _mm512_castps_si512(x.v);
    const __m512 t = _mm512_castsi512_ps(
        _mm512_or_si512(_mm512_castps_si512(_mm512_cvtepi32_ps(_mm512_cvttps_epi32(x.v))),
                        _mm512_and_si512(bits, sign)));
    const __mmask16 small = _mm512_cmp_ps_mask(Abs(x).v, _mm512_set1_ps(8388608.0f), _CMP_LT_OS);
    return {_mm512_mask_blend_ps(small, x.v, t)};
}

inline CDspIVecAvx512 TruncToInt(const CDspVecAvx512& a) { return {_mm512_cvttps_epi32(a.v)}; }
inline CDspIVecAvx512 RoundToInt(const CDspVecAvx512& a) { return {_mm512_cvtps_epi32(a.v)}; }
inline CDspVecAvx512 ToFloat(const CDspIVecAvx512& a) { return {_mm512_cvtepi32_ps(a.v)}; }
inline CDspVecAvx512 Pow2Int(const CDspIVecAvx512& a)
{
    return {_mm512_castsi512_ps(_mm512_slli_epi32(_mm512_add_epi32(a.v, _mm512_set1_epi32(127)), 23))};
}

inline void StoreI(const CDspIVecAvx512& v, i32* sixteen)
{
    _mm512_storeu_si512(sixteen, v.v);
}
inline bool AnyLane(const CDspMaskAvx512& m)
{
    return m.m != 0;
}
inline bool AllLanes(const CDspMaskAvx512& m)
{
    return m.m == 0xFFFF;
}

template <>
inline CDspVecAvx512 SplatAs<CDspVecAvx512>(f32 x)
{
    return {_mm512_set1_ps(x)};
}
template <>
inline CDspVecAvx512 LoadAs<CDspVecAvx512>(const f32* lanes)
{
    return {_mm512_loadu_ps(lanes)};
}

namespace dspavx512 {

inline __m128 LoadQuarter(const CDspVec* v)
{
    return _mm_load_ps(reinterpret_cast<const float*>(v));
}
inline __m512 FromQuarters(__m128 q0, __m128 q1, __m128 q2, __m128 q3)
{
    __m512 r = _mm512_castps128_ps512(q0);
    r = _mm512_insertf32x4(r, q1, 1);
    r = _mm512_insertf32x4(r, q2, 2);
    return _mm512_insertf32x4(r, q3, 3);
}

}  // namespace dspavx512

template <>
inline CDspVecAvx512 GatherQuarters<CDspVecAvx512>(const CDspVec* const* quarter)
{
    using namespace dspavx512;
    return {FromQuarters(LoadQuarter(quarter[0]), LoadQuarter(quarter[1]),
                         LoadQuarter(quarter[2]), LoadQuarter(quarter[3]))};
}
template <>
inline CDspVecAvx512 QuartersOf<CDspVecAvx512>(const f32* values)
{
    using namespace dspavx512;
    return {FromQuarters(_mm_set1_ps(values[0]), _mm_set1_ps(values[1]), _mm_set1_ps(values[2]),
                         _mm_set1_ps(values[3]))};
}
inline void ScatterQuarters(const CDspVecAvx512& v, CDspVec* const* quarter, u32 n)
{
    auto out = [quarter](u32 i) { return reinterpret_cast<float*>(quarter[i]); };
    _mm_store_ps(out(0), _mm512_castps512_ps128(v.v));  // n is at least 1
    if (n > 1)
        _mm_store_ps(out(1), _mm512_extractf32x4_ps(v.v, 1));
    if (n > 2)
        _mm_store_ps(out(2), _mm512_extractf32x4_ps(v.v, 2));
    if (n > 3)
        _mm_store_ps(out(3), _mm512_extractf32x4_ps(v.v, 3));
}

namespace dspavx512 {

// Field k (0 ... 64 / bits - 1) of each 64-bit entry of lo (lanes 0 ... 7) and hi (lanes 8 ...
// 15), sign-extended, as sixteen floats times scale (a power of two: exact).
template <u32 kBits>
inline __m512 EntryField(__m512i lo, __m512i hi, u32 k, f32 scale)
{
    const __m128i up = _mm_cvtsi32_si128(i32(64 - kBits - kBits * k));
    const __m128i down = _mm_cvtsi32_si128(i32(64 - kBits));
    const __m256i a = _mm512_cvtepi64_epi32(_mm512_sra_epi64(_mm512_sll_epi64(lo, up), down));
    const __m256i b = _mm512_cvtepi64_epi32(_mm512_sra_epi64(_mm512_sll_epi64(hi, up), down));
    const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
    return _mm512_mul_ps(_mm512_cvtepi32_ps(both), _mm512_set1_ps(scale));
}

}  // namespace dspavx512

// As ReadVcoTaps of CDspVec (VcoTaps.h), for sixteen lanes: the sixteen 8-byte entries in two
// gathers, their fields unpacked sixteen lanes at a time.
inline void ReadVcoTaps(const u8* table, const i32 offset[16], bool wide, bool pulse,
                        CVcoTapsOf<CDspVecAvx512>& wideTaps, CVcoTapsOf<CDspVecAvx512>& pulseP,
                        CVcoTapsOf<CDspVecAvx512>& pulseQ)
{
    using namespace dspavx512;
    const __m512i at = _mm512_loadu_si512(offset);
    const __m512i lo = _mm512_i32gather_epi64(_mm512_castsi512_si256(at), table, 1);
    const __m512i hi = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(at, 1), table, 1);
    if (wide) {
        CDspVecAvx512* value[4] = {&wideTaps.mX0, &wideTaps.mX1, &wideTaps.mY0, &wideTaps.mY1};
        for (u32 k = 0; k < 4; k++)
            value[k]->v = EntryField<16>(lo, hi, k, 3.0517578e-05f);
    }
    if (pulse) {
        CDspVecAvx512* valueP[4] = {&pulseP.mX0, &pulseP.mX1, &pulseP.mY0, &pulseP.mY1};
        CDspVecAvx512* valueQ[4] = {&pulseQ.mX0, &pulseQ.mX1, &pulseQ.mY0, &pulseQ.mY1};
        for (u32 k = 0; k < 4; k++) {
            valueP[k]->v = EntryField<8>(lo, hi, k, 0.0078125f);
            valueQ[k]->v = EntryField<8>(lo, hi, 4 + k, 0.0078125f);
        }
    }
}
