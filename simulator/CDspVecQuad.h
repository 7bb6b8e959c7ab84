/*
 * Repeats the four-lane operations of CDspVec for sixteen lanes, so kernel code written against
 * those names also works on the wider type. Vectors are filled by SplatAs, LoadAs, GatherQuarters
 * or QuartersOf, combined lane by lane and through masks, then written back with StoreI or
 * ScatterQuarters. Nothing here holds state. Apart from AnyLane and AllLanes, which fold a mask
 * into one bool, quarter i of a result depends on quarter i of the operands alone.
 */
#pragma once

// Sixteen lanes as four lane vectors: the lane type of the batch kernels on every processor
// (DspKernelsBase.cpp). Each operation works on the four vectors one after the other, so the
// four modules of a group make four independent chains that the processor overlaps. Lanes
// 4q ... 4q + 3 are quarter q (the lanes of the group's module q). Only the baseline kernels
// include this header.

#include "simulator/CDspVec.h"
#include "simulator/VcoTaps.h"

struct CDspVecQuad {
    static constexpr u32 kLanes = 16;
    CDspVec q[4];
};
// Result of a comparison: q[i] belongs to q[i] of the compared vectors, and Select relies on that
// pairing.
struct CDspMaskQuad {
    CDspMask q[4];
};
struct CDspIVecQuad {
    CDspIVec q[4];
};

// Forms a whole function body: it declares r and returns it, so nothing can follow it. expr is
// evaluated once per quarter and may use the index i and the function's parameters. Its operands
// are four-lane values, so Min inside Min picks the CDspVec overload and does not call itself.
#define TAVRIX_QUAD(Type, expr) \
    Type r;                     \
    for (u32 i = 0; i < 4; i++) \
        r.q[i] = (expr);        \
    return r

inline CDspVecQuad operator+(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, a.q[i] + b.q[i]); }
inline CDspVecQuad operator-(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, a.q[i] - b.q[i]); }
inline CDspVecQuad operator*(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, a.q[i] * b.q[i]); }
inline CDspVecQuad operator/(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, a.q[i] / b.q[i]); }
inline CDspVecQuad operator-(const CDspVecQuad& a) { TAVRIX_QUAD(CDspVecQuad, -a.q[i]); }
inline CDspVecQuad Min(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, Min(a.q[i], b.q[i])); }
inline CDspVecQuad Max(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, Max(a.q[i], b.q[i])); }
inline CDspVecQuad Abs(const CDspVecQuad& a) { TAVRIX_QUAD(CDspVecQuad, Abs(a.q[i])); }
inline CDspVecQuad Trunc(const CDspVecQuad& a) { TAVRIX_QUAD(CDspVecQuad, Trunc(a.q[i])); }

// Comparisons give masks, not a bool; a branch on the result has to go through AnyLane or
// AllLanes.
inline CDspMaskQuad operator<(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] < b.q[i]); }
inline CDspMaskQuad operator<=(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] <= b.q[i]); }
inline CDspMaskQuad operator>(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] > b.q[i]); }
inline CDspMaskQuad operator>=(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] >= b.q[i]); }
inline CDspMaskQuad operator==(const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] == b.q[i]); }
inline CDspMaskQuad operator&(const CDspMaskQuad& a, const CDspMaskQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] & b.q[i]); }
inline CDspMaskQuad operator|(const CDspMaskQuad& a, const CDspMaskQuad& b) { TAVRIX_QUAD(CDspMaskQuad, a.q[i] | b.q[i]); }
// Both a and b are already computed for all sixteen lanes, so the mask picks results but skips no
// work.
inline CDspVecQuad Select(const CDspMaskQuad& m, const CDspVecQuad& a, const CDspVecQuad& b) { TAVRIX_QUAD(CDspVecQuad, Select(m.q[i], a.q[i], b.q[i])); }

inline CDspIVecQuad TruncToInt(const CDspVecQuad& a) { TAVRIX_QUAD(CDspIVecQuad, TruncToInt(a.q[i])); }
inline CDspIVecQuad RoundToInt(const CDspVecQuad& a) { TAVRIX_QUAD(CDspIVecQuad, RoundToInt(a.q[i])); }
inline CDspVecQuad ToFloat(const CDspIVecQuad& a) { TAVRIX_QUAD(CDspVecQuad, ToFloat(a.q[i])); }
inline CDspVecQuad Pow2Int(const CDspIVecQuad& a) { TAVRIX_QUAD(CDspVecQuad, Pow2Int(a.q[i])); }

#undef TAVRIX_QUAD

// sixteen needs room for 16 values: i = 2 starts at sixteen + 8, the first lane of quarter 2.
inline void StoreI(const CDspIVecQuad& v, i32* sixteen)
{
    for (u32 i = 0; i < 4; i++)
        StoreI(v.q[i], sixteen + 4 * i);
}
// Stops at the first quarter with a set lane, so later quarters may not be tested.
inline bool AnyLane(const CDspMaskQuad& m)
{
    return AnyLane(m.q[0]) || AnyLane(m.q[1]) || AnyLane(m.q[2]) || AnyLane(m.q[3]);
}
inline bool AllLanes(const CDspMaskQuad& m)
{
    return AllLanes(m.q[0]) && AllLanes(m.q[1]) && AllLanes(m.q[2]) && AllLanes(m.q[3]);
}

template <>
inline CDspVecQuad SplatAs<CDspVecQuad>(f32 x)
{
    const CDspVec v = Splat(x);
    return {{v, v, v, v}};
}
template <>
inline CDspVecQuad LoadAs<CDspVecQuad>(const f32* lanes)
{
    return {{Load(lanes), Load(lanes + 4), Load(lanes + 8), Load(lanes + 12)}};
}

// All four pointers are dereferenced, as there is no count here, so a partly filled group still
// needs a valid pointer in every slot.
template <>
inline CDspVecQuad GatherQuarters<CDspVecQuad>(const CDspVec* const* quarter)
{
    return {{*quarter[0], *quarter[1], *quarter[2], *quarter[3]}};
}
// Takes one value per quarter, not per lane: values[2] fills lanes 8 to 11.
template <>
inline CDspVecQuad QuartersOf<CDspVecQuad>(const f32* values)
{
    return {{Splat(values[0]), Splat(values[1]), Splat(values[2]), Splat(values[3])}};
}
// n must not exceed 4. With n = 3, quarters 0 to 2 are written and quarter[3] is not even read, so
// a partly filled group stores only its real modules.
inline void ScatterQuarters(const CDspVecQuad& v, CDspVec* const* quarter, u32 n)
{
    for (u32 i = 0; i < n; i++)
        *quarter[i] = v.q[i];
}

// Runs the four-lane reader once per quarter and places each result in quarter i of the three
// outputs. Quarter i uses offset[4i] to offset[4i + 3].
inline void ReadVcoTaps(const u8* table, const i32 offset[16], bool wide, bool pulse,
                        CVcoTapsOf<CDspVecQuad>& wideTaps, CVcoTapsOf<CDspVecQuad>& pulseP,
                        CVcoTapsOf<CDspVecQuad>& pulseQ)
{
    for (u32 i = 0; i < 4; i++) {
        CVcoTaps w{}, p{}, q{};
        ReadVcoTaps(table, offset + 4 * i, wide, pulse, w, p, q);
        wideTaps.mX0.q[i] = w.mX0;
        wideTaps.mX1.q[i] = w.mX1;
        wideTaps.mY0.q[i] = w.mY0;
        wideTaps.mY1.q[i] = w.mY1;
        pulseP.mX0.q[i] = p.mX0;
        pulseP.mX1.q[i] = p.mX1;
        pulseP.mY0.q[i] = p.mY0;
        pulseP.mY1.q[i] = p.mY1;
        pulseQ.mX0.q[i] = q.mX0;
        pulseQ.mX1.q[i] = q.mX1;
        pulseQ.mY0.q[i] = q.mY0;
        pulseQ.mY1.q[i] = q.mY1;
    }
}
