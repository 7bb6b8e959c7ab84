/*
 * Wraps groups of eight-float registers in structs that kernel code templated on its lane type can
 * use like single numbers. Values enter through LoadAs, SplatAs, QuartersOf or GatherQuarters,
 * pass through lane-wise operators, and leave through ScatterQuarters. Comparisons yield masks,
 * which Select uses to choose per lane and AnyLane and AllLanes reduce to a bool for branching.
 * ReadVcoTaps goes from one integer offset per lane, an array in the layout StoreI writes, to
 * table values as float lanes. A kernel file must expand TAVRIX_DSP_AVX_LANE_TYPE for its kHalves
 * and kIsa before it first uses the four entry functions.
 */
#pragma once

// 8 kHalves lanes as kHalves AVX vectors of eight: lane types of the AVX2 batch kernels
// (sixteen and eight lanes) and the eight-lane one of the AVX-512 kernels. Only those two
// kernel files include this header; both are compiled for their instruction set and run only
// where the processor has it. kIsa (2 or 512) keeps the two files' types apart, so that each
// file's compiled helpers are its own. Every operation is the AVX form of the SSE instruction
// CDspVec uses, with the same result in every lane, NaN included. Quarter q (lanes 4q ... 4q + 3)
// is the lower or upper half of vector q / 2.

#include "simulator/CDspVec.h"
#include "simulator/VcoTaps.h"

#include <immintrin.h>

#if !defined(__AVX2__)
#error "CDspVecAvx.h is compiled only for AVX2 or above"
#endif

// Lane n is element n % 8 of h[n / 8], so lane 11 of a sixteen-lane vector is element 3 of h[1].
// Loads, stores and the quarter functions all depend on this order.
template <u32 kHalves, u32 kIsa>
struct CDspVecAvx {
    static constexpr u32 kLanes = 8 * kHalves;
    __m256 h[kHalves];
};
// The comparisons fill each lane with all ones or all zeros. Select, AnyLane and AllLanes read
// only the top bit of a lane, so a mask built any other way must set at least that bit.
template <u32 kHalves, u32 kIsa>
struct CDspMaskAvx {
    __m256 h[kHalves];
};
// Signed 32-bit lanes, made by TruncToInt and RoundToInt and taken by ToFloat, Pow2Int and StoreI.
template <u32 kHalves, u32 kIsa>
struct CDspIVecAvx {
    __m256i h[kHalves];
};

// Forms a whole function body: expr is evaluated once per vector with i as its index, and the
// expansion ends in a return, so nothing may follow it. It picks up kHalves and kIsa from the
// enclosing template.
#define TAVRIX_AVX(Type, expr)        \
    Type<kHalves, kIsa> r;            \
    for (u32 i = 0; i < kHalves; i++) \
        r.h[i] = (expr);              \
    return r
// Here expr must spell the operands a and b and the index i, because the expansion declares them
// under those names.
#define TAVRIX_AVX_OP(Ret, name, expr)                                                   \
    template <u32 kHalves, u32 kIsa>                                                     \
    inline Ret<kHalves, kIsa> name(const CDspVecAvx<kHalves, kIsa>& a,                   \
                                   const CDspVecAvx<kHalves, kIsa>& b)                   \
    {                                                                                    \
        TAVRIX_AVX(Ret, expr);                                                           \
    }

// In Min and Max the second operand wins when either is NaN or both are zeros, so argument order
// matters: Min(NaN, 1) is 1, but Min(1, NaN) is NaN.
TAVRIX_AVX_OP(CDspVecAvx, operator+, _mm256_add_ps(a.h[i], b.h[i]))
TAVRIX_AVX_OP(CDspVecAvx, operator-, _mm256_sub_ps(a.h[i], b.h[i]))
TAVRIX_AVX_OP(CDspVecAvx, operator*, _mm256_mul_ps(a.h[i], b.h[i]))
TAVRIX_AVX_OP(CDspVecAvx, operator/, _mm256_div_ps(a.h[i], b.h[i]))
TAVRIX_AVX_OP(CDspVecAvx, Min, _mm256_min_ps(a.h[i], b.h[i]))
TAVRIX_AVX_OP(CDspVecAvx, Max, _mm256_max_ps(a.h[i], b.h[i]))
// The comparisons of CMPLTPS and its kin: false where either side is NaN.
TAVRIX_AVX_OP(CDspMaskAvx, operator<, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_LT_OS))
TAVRIX_AVX_OP(CDspMaskAvx, operator<=, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_LE_OS))
TAVRIX_AVX_OP(CDspMaskAvx, operator>, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_GT_OS))
TAVRIX_AVX_OP(CDspMaskAvx, operator>=, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_GE_OS))
TAVRIX_AVX_OP(CDspMaskAvx, operator==, _mm256_cmp_ps(a.h[i], b.h[i], _CMP_EQ_OQ))

template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> operator-(const CDspVecAvx<kHalves, kIsa>& a)
{
    // Flipping the sign bit also turns +0 into -0, which subtracting from zero would not do.
    TAVRIX_AVX(CDspVecAvx, _mm256_xor_ps(a.h[i], _mm256_set1_ps(-0.0f)));
}
template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> Abs(const CDspVecAvx<kHalves, kIsa>& a)
{
    // Clears the sign bit and keeps the rest, so -0 becomes +0 and a NaN stays NaN.
    TAVRIX_AVX(CDspVecAvx, _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspMaskAvx<kHalves, kIsa> operator&(const CDspMaskAvx<kHalves, kIsa>& a,
                                            const CDspMaskAvx<kHalves, kIsa>& b)
{
    TAVRIX_AVX(CDspMaskAvx, _mm256_and_ps(a.h[i], b.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspMaskAvx<kHalves, kIsa> operator|(const CDspMaskAvx<kHalves, kIsa>& a,
                                            const CDspMaskAvx<kHalves, kIsa>& b)
{
    TAVRIX_AVX(CDspMaskAvx, _mm256_or_ps(a.h[i], b.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> Select(const CDspMaskAvx<kHalves, kIsa>& m,
                                        const CDspVecAvx<kHalves, kIsa>& a,
                                        const CDspVecAvx<kHalves, kIsa>& b)
{
    // The blend takes its second operand where the mask is set, hence b before a: lanes with m set
    // give a, the others b. Both inputs are already computed, so this skips no work.
    TAVRIX_AVX(CDspVecAvx, _mm256_blendv_ps(b.h[i], a.h[i], m.h[i]));
}

// As CDspVec's Trunc: magnitudes of 2^23 and more (and NaN, infinities) are integers already;
// the OR keeps the sign of a zero result.
template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> Trunc(const CDspVecAvx<kHalves, kIsa>& x)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    CDspVecAvx<kHalves, kIsa> r;
    for (u32 i = 0; i < kHalves; i++) {
        // For -0.25 the integer round trip gives +0, and the OR with the sign bit of x makes it
        // -0. For -3.7 it gives -3, whose sign is already set.
        const __m256 t = _mm256_or_ps(_mm256_cvtepi32_ps(_mm256_cvttps_epi32(x.h[i])),
                                      _mm256_and_ps(x.h[i], sign));
        // The ordered comparison is false for NaN, so NaN lanes fall on the side that keeps x.
        const __m256 small = _mm256_cmp_ps(_mm256_andnot_ps(sign, x.h[i]),
                                           _mm256_set1_ps(8388608.0f), _CMP_LT_OS);
        // Lanes too large for a 32-bit integer hold a meaningless t, and this blend discards it.
        r.h[i] = _mm256_blendv_ps(x.h[i], t, small);
    }
    return r;
}

template <u32 kHalves, u32 kIsa>
inline CDspIVecAvx<kHalves, kIsa> TruncToInt(const CDspVecAvx<kHalves, kIsa>& a)
{
    // NaN and values outside the i32 range become 0x80000000, the most negative integer, so range
    // checks belong before this call.
    TAVRIX_AVX(CDspIVecAvx, _mm256_cvttps_epi32(a.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspIVecAvx<kHalves, kIsa> RoundToInt(const CDspVecAvx<kHalves, kIsa>& a)
{
    // Follows the processor's current rounding mode. In the default one ties go to the even
    // integer: 2.5 gives 2 and 3.5 gives 4.
    TAVRIX_AVX(CDspIVecAvx, _mm256_cvtps_epi32(a.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> ToFloat(const CDspIVecAvx<kHalves, kIsa>& a)
{
    TAVRIX_AVX(CDspVecAvx, _mm256_cvtepi32_ps(a.h[i]));
}
template <u32 kHalves, u32 kIsa>
inline CDspVecAvx<kHalves, kIsa> Pow2Int(const CDspIVecAvx<kHalves, kIsa>& a)
{
    // Builds 2^n by writing n + 127 into the exponent field: n = 3 gives 130 << 23, which is 8.0f.
    // It holds for n from -126 to 127; -127 gives 0, 128 gives infinity, and values further out
    // spill into the sign bit or wrap.
    TAVRIX_AVX(CDspVecAvx, _mm256_castsi256_ps(_mm256_slli_epi32(
                               _mm256_add_epi32(a.h[i], _mm256_set1_epi32(127)), 23)));
}

#undef TAVRIX_AVX_OP
#undef TAVRIX_AVX

template <u32 kHalves, u32 kIsa>
inline void StoreI(const CDspIVecAvx<kHalves, kIsa>& v, i32* lanes)
{
    // The destination needs no alignment but must have room for 8 kHalves integers.
    for (u32 i = 0; i < kHalves; i++)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + 8 * i), v.h[i]);
}
template <u32 kHalves, u32 kIsa>
inline bool AnyLane(const CDspMaskAvx<kHalves, kIsa>& m)
{
    // OR gathers the eight top bits of every vector, so one set lane anywhere leaves bits nonzero.
    int bits = 0;
    for (u32 i = 0; i < kHalves; i++)
        bits |= _mm256_movemask_ps(m.h[i]);
    return bits != 0;
}
template <u32 kHalves, u32 kIsa>
inline bool AllLanes(const CDspMaskAvx<kHalves, kIsa>& m)
{
    // Starts with all eight bits set so that each AND can only clear them; a single false lane in
    // any vector removes its bit.
    int bits = 0xFF;
    for (u32 i = 0; i < kHalves; i++)
        bits &= _mm256_movemask_ps(m.h[i]);
    return bits == 0xFF;
}

// SplatAs, LoadAs, GatherQuarters and QuartersOf (CDspVec.h).
template <class V>
struct CDspVecAvxOf;
// Function templates can't be partially specialised, so the bodies for any kHalves and kIsa sit in
// this class, and the macro at the end forwards to them from full specialisations.
template <u32 kHalves, u32 kIsa>
struct CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>> {
    using V = CDspVecAvx<kHalves, kIsa>;
    // The eight lanes of quarters lo and hi.
    static __m256 Pair(__m128 lo, __m128 hi)
    {
        // The cast leaves the upper four lanes undefined; the insert then fills them with hi.
        return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    }
    static V Splat(f32 x)
    {
        V r;
        for (u32 i = 0; i < kHalves; i++)
            r.h[i] = _mm256_set1_ps(x);
        return r;
    }
    static V Load(const f32* lanes)
    {
        V r;
        for (u32 i = 0; i < kHalves; i++)
            r.h[i] = _mm256_loadu_ps(lanes + 8 * i);
        return r;
    }
    static V Gather(const CDspVec* const* quarter)
    {
        // An aligned load: each CDspVec must lie on a 16-byte boundary, and its first 16 bytes are
        // read as four floats.
        auto load = [](const CDspVec* v) {
            return _mm_load_ps(reinterpret_cast<const float*>(v));
        };
        V r;
        // Reads 2 kHalves pointers whatever the number of quarters in use, so spare entries must
        // still point to a readable CDspVec.
        for (u32 i = 0; i < kHalves; i++)
            r.h[i] = Pair(load(quarter[2 * i]), load(quarter[2 * i + 1]));
        return r;
    }
    static V Quarters(const f32* values)
    {
        // Expects 2 kHalves values, one per quarter, each repeated over four lanes: with kHalves =
        // 1, {a, b} gives a a a a b b b b.
        V r;
        for (u32 i = 0; i < kHalves; i++)
            r.h[i] = Pair(_mm_set1_ps(values[2 * i]), _mm_set1_ps(values[2 * i + 1]));
        return r;
    }
};

// Writes back only the first n quarters and leaves the other targets untouched. n may be at most 2
// kHalves, and each target must be 16-byte aligned.
template <u32 kHalves, u32 kIsa>
inline void ScatterQuarters(const CDspVecAvx<kHalves, kIsa>& v, CDspVec* const* quarter, u32 n)
{
    for (u32 i = 0; i < n; i++) {
        const __m256 half = v.h[i / 2];
        // Even quarters are the lower half of their vector, odd ones the upper: quarter 3 is the
        // upper half of h[1].
        const __m128 q = (i & 1) ? _mm256_extractf128_ps(half, 1) : _mm256_castps256_ps128(half);
        _mm_store_ps(reinterpret_cast<float*>(quarter[i]), q);
    }
}

// As ReadVcoTaps of CDspVec (VcoTaps.h), for 8 kHalves lanes.
template <u32 kHalves, u32 kIsa>
inline void ReadVcoTaps(const u8* table, const i32* offset, bool wide, bool pulse,
                        CVcoTapsOf<CDspVecAvx<kHalves, kIsa>>& wideTaps,
                        CVcoTapsOf<CDspVecAvx<kHalves, kIsa>>& pulseP,
                        CVcoTapsOf<CDspVecAvx<kHalves, kIsa>>& pulseQ)
{
    constexpr u32 kLanes = 8 * kHalves;
    // One row of four floats per lane. Rows are filled only under their flag, so the columns calls
    // below must test the same flags.
    __m128 w[kLanes], p[kLanes], q[kLanes];
    for (u32 lane = 0; lane < kLanes; lane++) {
        // Offsets count bytes, and eight bytes must be readable at each. The wide and pulse
        // branches interpret these same bytes differently.
        const __m128i raw =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + offset[lane]));
        if (wide) {
            // Doubling each 16-bit value puts a copy in the top of a 32-bit lane, and the
            // arithmetic shift brings it down with its sign extended.
            const __m128i wide32 = _mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16);
            // The factor is 2^-15, so 16384 becomes 0.5 and -32768 becomes -1.
            w[lane] = _mm_mul_ps(_mm_cvtepi32_ps(wide32), _mm_set1_ps(3.0517578e-05f));
        }
        if (pulse) {
            // The same widening for bytes, in two steps: eight signed bytes to 16 bits, then the
            // first four to p32 and the last four to q32.
            const __m128i bytes16 = _mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8);
            const __m128i p32 = _mm_srai_epi32(_mm_unpacklo_epi16(bytes16, bytes16), 16);
            const __m128i q32 = _mm_srai_epi32(_mm_unpackhi_epi16(bytes16, bytes16), 16);
            // The factor is 2^-7, so a byte of 64 becomes 0.5 and -128 becomes -1.
            p[lane] = _mm_mul_ps(_mm_cvtepi32_ps(p32), _mm_set1_ps(0.0078125f));
            q[lane] = _mm_mul_ps(_mm_cvtepi32_ps(q32), _mm_set1_ps(0.0078125f));
        }
    }
    // Each quarter's four lanes transposed into x0, x1, y0, y1, the quarters paired into halves.
    auto columns = [](__m128* rows, CVcoTapsOf<CDspVecAvx<kHalves, kIsa>>& out) {
        // Works in place: afterwards rows[4 * quarter + k] holds value k for the four lanes of
        // that quarter.
        for (u32 quarter = 0; quarter < 2 * kHalves; quarter++)
            _MM_TRANSPOSE4_PS(rows[4 * quarter], rows[4 * quarter + 1], rows[4 * quarter + 2],
                              rows[4 * quarter + 3]);
        CDspVecAvx<kHalves, kIsa>* value[4] = {&out.mX0, &out.mX1, &out.mY0, &out.mY1};
        // For k = 2 and half = 1 this pairs rows 10 and 14, giving mY0 for lanes 8 to 15.
        for (u32 k = 0; k < 4; k++)
            for (u32 half = 0; half < kHalves; half++)
                value[k]->h[half] = CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>>::Pair(
                    rows[8 * half + k], rows[8 * half + 4 + k]);
    };
    // Taps whose flag is false are not written, so the caller must not expect values in them.
    if (wide)
        columns(w, wideTaps);
    if (pulse) {
        columns(p, pulseP);
        columns(q, pulseQ);
    }
}

// The AVX lane types' specialisations, for the kernel file's own kIsa.
#define TAVRIX_DSP_AVX_LANE_TYPE(kHalves, kIsa)                                              \
    template <>                                                                              \
    inline CDspVecAvx<kHalves, kIsa> SplatAs<CDspVecAvx<kHalves, kIsa>>(f32 x)               \
    {                                                                                        \
        return CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>>::Splat(x);                            \
    }                                                                                        \
    template <>                                                                              \
    inline CDspVecAvx<kHalves, kIsa> LoadAs<CDspVecAvx<kHalves, kIsa>>(const f32* lanes)     \
    {                                                                                        \
        return CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>>::Load(lanes);                         \
    }                                                                                        \
    template <>                                                                              \
    inline CDspVecAvx<kHalves, kIsa> GatherQuarters<CDspVecAvx<kHalves, kIsa>>(              \
        const CDspVec* const* quarter)                                                       \
    {                                                                                        \
        return CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>>::Gather(quarter);                     \
    }                                                                                        \
    template <>                                                                              \
    inline CDspVecAvx<kHalves, kIsa> QuartersOf<CDspVecAvx<kHalves, kIsa>>(const f32* values) \
    {                                                                                        \
        return CDspVecAvxOf<CDspVecAvx<kHalves, kIsa>>::Quarters(values);                    \
    }
