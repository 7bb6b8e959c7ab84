/*
 * Provides lane-wise arithmetic, comparison, selection and conversion on a group of kN four-lane
 * vectors, with the count fixed at compile time. Two macros generate the repeated loops, and each
 * loop hands vector i of the operands to the matching CDspVec operation. Creation by SplatAs,
 * LoadAs, GatherQuarters and QuartersOf goes through the helper class CDspVecsOf, with
 * specialisations for counts 4 and 2. Results leave through StoreI or ScatterQuarters, and AnyLane
 * and AllLanes reduce a mask to one bool.
 */
#pragma once

// kN lane vectors as one lane type of 4 kN lanes: the lane types of the batch kernels on every
// processor (DspKernelsBaseline.cpp, the only file that includes this header). Each operation
// works on the vectors one after the other, so the modules of a group (one per vector) make
// independent chains that the processor overlaps. Quarter q (lanes 4q ... 4q + 3) is vector q.

#include "simulator/CDspVec.h"
#include "simulator/VcoTaps.h"

template <u32 kN>
struct CDspVecs {
    // Total lanes across the group: 16 for kN = 4 and 8 for kN = 2.
    static constexpr u32 kLanes = 4 * kN;
    CDspVec q[kN];
};
template <u32 kN>
struct CDspMasks {
    CDspMask q[kN];
};
template <u32 kN>
struct CDspIVecs {
    CDspIVec q[kN];
};

// Type is the bare template name, because the macro appends <kN> itself. It must be the last thing
// in a function, since it declares r and returns it; expr sees the index i and the function's
// parameters.
#define TAVRIX_VECS(Type, expr)  \
    Type<kN> r;                  \
    for (u32 i = 0; i < kN; i++) \
        r.q[i] = (expr);         \
    return r
// Defines a complete function template with two vector operands, always named a and b, as expr
// refers to them by name. Ret differs from the operand type for comparisons, which return
// CDspMasks. Commas in expr must sit inside parentheses, as in Min(a.q[i], b.q[i]), or the
// preprocessor splits it into more arguments.
#define TAVRIX_VECS_OP(Ret, name, expr)                                    \
    template <u32 kN>                                                      \
    inline Ret<kN> name(const CDspVecs<kN>& a, const CDspVecs<kN>& b)      \
    {                                                                      \
        TAVRIX_VECS(Ret, expr);                                            \
    }

TAVRIX_VECS_OP(CDspVecs, operator+, a.q[i] + b.q[i])
TAVRIX_VECS_OP(CDspVecs, operator-, a.q[i] - b.q[i])
TAVRIX_VECS_OP(CDspVecs, operator*, a.q[i] * b.q[i])
TAVRIX_VECS_OP(CDspVecs, operator/, a.q[i] / b.q[i])
TAVRIX_VECS_OP(CDspVecs, Min, Min(a.q[i], b.q[i]))
TAVRIX_VECS_OP(CDspVecs, Max, Max(a.q[i], b.q[i]))
TAVRIX_VECS_OP(CDspMasks, operator<, a.q[i] < b.q[i])
TAVRIX_VECS_OP(CDspMasks, operator<=, a.q[i] <= b.q[i])
TAVRIX_VECS_OP(CDspMasks, operator>, a.q[i] > b.q[i])
TAVRIX_VECS_OP(CDspMasks, operator>=, a.q[i] >= b.q[i])
TAVRIX_VECS_OP(CDspMasks, operator==, a.q[i] == b.q[i])

template <u32 kN>
inline CDspVecs<kN> operator-(const CDspVecs<kN>& a) { TAVRIX_VECS(CDspVecs, -a.q[i]); }
// Functions with one operand, or with mask or integer operands, do not fit TAVRIX_VECS_OP and are
// written out, sharing only the loop body.
template <u32 kN>
inline CDspVecs<kN> Abs(const CDspVecs<kN>& a) { TAVRIX_VECS(CDspVecs, Abs(a.q[i])); }
template <u32 kN>
inline CDspVecs<kN> Trunc(const CDspVecs<kN>& a) { TAVRIX_VECS(CDspVecs, Trunc(a.q[i])); }
template <u32 kN>
inline CDspMasks<kN> operator&(const CDspMasks<kN>& a, const CDspMasks<kN>& b) { TAVRIX_VECS(CDspMasks, a.q[i] & b.q[i]); }
template <u32 kN>
inline CDspMasks<kN> operator|(const CDspMasks<kN>& a, const CDspMasks<kN>& b) { TAVRIX_VECS(CDspMasks, a.q[i] | b.q[i]); }
template <u32 kN>
inline CDspVecs<kN> Select(const CDspMasks<kN>& m, const CDspVecs<kN>& a, const CDspVecs<kN>& b) { TAVRIX_VECS(CDspVecs, Select(m.q[i], a.q[i], b.q[i])); }
template <u32 kN>
inline CDspIVecs<kN> TruncToInt(const CDspVecs<kN>& a) { TAVRIX_VECS(CDspIVecs, TruncToInt(a.q[i])); }
template <u32 kN>
inline CDspIVecs<kN> RoundToInt(const CDspVecs<kN>& a) { TAVRIX_VECS(CDspIVecs, RoundToInt(a.q[i])); }
template <u32 kN>
inline CDspVecs<kN> ToFloat(const CDspIVecs<kN>& a) { TAVRIX_VECS(CDspVecs, ToFloat(a.q[i])); }
template <u32 kN>
inline CDspVecs<kN> Pow2Int(const CDspIVecs<kN>& a) { TAVRIX_VECS(CDspVecs, Pow2Int(a.q[i])); }

#undef TAVRIX_VECS_OP
#undef TAVRIX_VECS

// lanes needs room for 4 kN values; with kN = 2, the second pass starts at lanes + 4.
template <u32 kN>
inline void StoreI(const CDspIVecs<kN>& v, i32* lanes)
{
    for (u32 i = 0; i < kN; i++)
        StoreI(v.q[i], lanes + 4 * i);
}
template <u32 kN>
inline bool AnyLane(const CDspMasks<kN>& m)
{
    bool any = false;
    // Combining with |= evaluates every vector, so the loop has no early exit that depends on the
    // data.
    for (u32 i = 0; i < kN; i++)
        any |= AnyLane(m.q[i]);
    return any;
}
template <u32 kN>
inline bool AllLanes(const CDspMasks<kN>& m)
{
    // Starts true, so a single vector with a clear lane is enough to turn the answer false.
    bool all = true;
    for (u32 i = 0; i < kN; i++)
        all &= AllLanes(m.q[i]);
    return all;
}

// SplatAs, LoadAs, GatherQuarters and QuartersOf for every count (CDspVec.h).
template <class V>
struct CDspVecsOf;
// A function template cannot be partially specialised, but a class template can. The code for any
// kN therefore lives here, and the full specialisations below forward to it. Another count needs
// its own four forwarders to be reached through those names.
template <u32 kN>
struct CDspVecsOf<CDspVecs<kN>> {
    static CDspVecs<kN> Splat(f32 x)
    {
        CDspVecs<kN> r;
        // The :: is required: inside this class, plain Splat names the static member and hides the
        // four-lane function. Load below has the same need.
        for (u32 i = 0; i < kN; i++)
            r.q[i] = ::Splat(x);
        return r;
    }
    static CDspVecs<kN> Load(const f32* lanes)
    {
        CDspVecs<kN> r;
        for (u32 i = 0; i < kN; i++)
            r.q[i] = ::Load(lanes + 4 * i);
        return r;
    }
    // Dereferences kN pointers, so every slot must be valid even when ScatterQuarters later writes
    // back fewer.
    static CDspVecs<kN> Gather(const CDspVec* const* quarter)
    {
        CDspVecs<kN> r;
        for (u32 i = 0; i < kN; i++)
            r.q[i] = *quarter[i];
        return r;
    }
    // Spreads one value over each whole vector: with kN = 2, values[0] fills lanes 0 to 3 and
    // values[1] lanes 4 to 7.
    static CDspVecs<kN> Quarters(const f32* values)
    {
        CDspVecs<kN> r;
        for (u32 i = 0; i < kN; i++)
            r.q[i] = ::Splat(values[i]);
        return r;
    }
};

template <>
inline CDspVecs<4> SplatAs<CDspVecs<4>>(f32 x) { return CDspVecsOf<CDspVecs<4>>::Splat(x); }
template <>
inline CDspVecs<2> SplatAs<CDspVecs<2>>(f32 x) { return CDspVecsOf<CDspVecs<2>>::Splat(x); }
template <>
inline CDspVecs<4> LoadAs<CDspVecs<4>>(const f32* l) { return CDspVecsOf<CDspVecs<4>>::Load(l); }
template <>
inline CDspVecs<2> LoadAs<CDspVecs<2>>(const f32* l) { return CDspVecsOf<CDspVecs<2>>::Load(l); }
template <>
inline CDspVecs<4> GatherQuarters<CDspVecs<4>>(const CDspVec* const* q) { return CDspVecsOf<CDspVecs<4>>::Gather(q); }
template <>
inline CDspVecs<2> GatherQuarters<CDspVecs<2>>(const CDspVec* const* q) { return CDspVecsOf<CDspVecs<2>>::Gather(q); }
template <>
inline CDspVecs<4> QuartersOf<CDspVecs<4>>(const f32* v) { return CDspVecsOf<CDspVecs<4>>::Quarters(v); }
template <>
inline CDspVecs<2> QuartersOf<CDspVecs<2>>(const f32* v) { return CDspVecsOf<CDspVecs<2>>::Quarters(v); }

// n must not exceed kN. Vectors from n on are dropped and their pointers are not read.
template <u32 kN>
inline void ScatterQuarters(const CDspVecs<kN>& v, CDspVec* const* quarter, u32 n)
{
    for (u32 i = 0; i < n; i++)
        *quarter[i] = v.q[i];
}

// offset holds 4 kN entries, four per vector. wide and pulse go unchanged to each four-lane read.
template <u32 kN>
inline void ReadVcoTaps(const u8* table, const i32* offset, bool wide, bool pulse,
                        CVcoTapsOf<CDspVecs<kN>>& wideTaps, CVcoTapsOf<CDspVecs<kN>>& pulseP,
                        CVcoTapsOf<CDspVecs<kN>>& pulseQ)
{
    for (u32 i = 0; i < kN; i++) {
        CVcoTaps w{}, p{}, q{};
        // The CVcoTaps arguments select the four-lane overload, so this is not a recursive call.
        ReadVcoTaps(table, offset + 4 * i, wide, pulse, w, p, q);
        // from and to must list the three tap sets in the same order, because index k pairs source
        // with destination.
        CVcoTaps* from[3] = {&w, &p, &q};
        CVcoTapsOf<CDspVecs<kN>>* to[3] = {&wideTaps, &pulseP, &pulseQ};
        for (u32 k = 0; k < 3; k++) {
            to[k]->mX0.q[i] = from[k]->mX0;
            to[k]->mX1.q[i] = from[k]->mX1;
            to[k]->mY0.q[i] = from[k]->mY0;
            to[k]->mY1.q[i] = from[k]->mY1;
        }
    }
}
