/*
 * Keeps a wire's path as two verticals and a middle row between given ends, and edits, tests and
 * draws it. SetEnds leaves the verticals and the row as they were, so a call that fits them, such
 * as ApplyOffsets or RefitAfterMove, has to follow. DragSegment, RefitAfterMove and MoveWithParts
 * take their base from the saved values or the ends, so repeated calls with a drag's total
 * distance do not add up. ApplyOffsets and GetOffsets renew that base. DivergePoint reads step
 * lists that are stale after any change until ComputeSteps runs again.
 */
#include "editor/WireRoute.h"

#include "foundation/WrapInt.h"
#include "framework/LPainters.h"

#include <algorithm>

namespace {

// Exact for any two values (rounded toward zero, as integer division is).
i32 Midpoint(i32 a, i32 b)
{
    return i32((i64(a) + i64(b)) / 2);
}

// The coordinate after v, held at the largest one.
i32 OnePast(i32 v)
{
    return v < INT32_MAX ? v + 1 : v;
}

i64 Distance(i32 a, i32 b)
{
    const i64 d = i64(a) - i64(b);
    return d < 0 ? -d : d;
}

// A line along one axis covering both end pixels (a line covers its start up to its end,
// excluded; platform/PlatformPainter.h).
void DrawRun(LPort& port, LLineItem& line, CLPoint from, CLPoint to)
{
    if (from == to)
        return;
    // Both branches sort the ends and extend the larger by one: a run from x 10 back to 4 is
    // painted from 4 to 11 and covers pixels 4 to 10.
    if (from.mY == to.mY) {
        line.mFrom = {std::min(from.mX, to.mX), from.mY};
        line.mTo = {OnePast(std::max(from.mX, to.mX)), from.mY};
    } else {
        line.mFrom = {from.mX, std::min(from.mY, to.mY)};
        line.mTo = {from.mX, OnePast(std::max(from.mY, to.mY))};
    }
    line.Paint(port);
}

}  // namespace

void WireRoute::SetEnds(const CLPoint& start, const CLPoint& end)
{
    mX0 = start.mX;
    mY0 = start.mY;
    mX1 = end.mX;
    mY1 = end.mY;
}

bool WireRoute::IsForward() const
{
    // Widened before the stubs are applied, so ends near the 32-bit limits cannot wrap and flip
    // the answer. With x0 = 0, x1 = 8 is forward (4 <= 4) and x1 = 7 is backward.
    return i64(mX0) + kWireStub <= i64(mX1) - kWireStub;
}

bool WireRoute::IsFlat() const
{
    return mYm == mY0 && IsForward();
}

void WireRoute::MakeDefault()
{
    if (IsForward()) {
        mXa = mXb = Midpoint(mX0, mX1);
        mYm = mY0;
    } else {
        mXa = WrapAdd(mX0, kWireStub);
        mXb = WrapSub(mX1, kWireStub);
        mYm = Midpoint(mY0, mY1);
    }
}

void WireRoute::ApplyOffsets(const i32 offsets[3])
{
    const i32 a = offsets[0];
    const i32 b = offsets[1];
    const i32 m = offsets[2];
    const i32 startStub = WrapAdd(mX0, kWireStub);
    const i32 endStub = WrapSub(mX1, kWireStub);
    mXa = WrapAdd(mX0, std::max(a, 0));
    mYm = WrapAdd(mY0, m);
    mXb = std::min(WrapAdd(mX0, b), endStub);
    // A middle row on an end row leaves the vertical on that side without length, so its stored
    // position is replaced by the stub.
    if (!IsForward()) {
        if (m == 0)
            mXa = startStub;
        else if (mYm == mY1)
            mXb = endStub;
    } else if (mY0 == mY1) {
        if (m == 0) {
            mXa = startStub;
            mXb = endStub;
        }
    } else {
        // With different rows, a middle row on either end row leaves one visible vertical, and
        // both positions must agree on it. For ends (0, 0) and (100, 50), offsets {10, 30, 0} give
        // xa = xb = 30, while {10, 30, 50} give xa = xb = 10 with the middle row back at 0.
        if (mXa != mXb && m == 0)
            mXa = mXb;
        if (mXa != mXb && m != 0 && mYm == mY1) {
            mXb = mXa;
            mYm = mY0;
        }
        if (mXa == mXb)
            mYm = mY0;
    }
    mSavedXa = mXa;
    mSavedXb = mXb;
    mSavedYm = mYm;
}

void WireRoute::GetOffsets(i32 offsets[3])
{
    mSavedXa = mXa;
    mSavedXb = mXb;
    mSavedYm = mYm;
    offsets[0] = WrapSub(mXa, mX0);
    offsets[1] = WrapSub(mXb, mX0);
    offsets[2] = WrapSub(mYm, mY0);
}

void WireRoute::Snap()
{
    if (Distance(mXb, mXa) < kWireStub) {
        const i32 mid = Midpoint(mXa, mXb);
        const i32 startStub = WrapAdd(mX0, kWireStub);
        const i32 endStub = WrapSub(mX1, kWireStub);
        // std::clamp needs a low bound that is not above the high one, which a forward route
        // guarantees; a backward route holds each vertical to its own stub instead.
        if (IsForward()) {
            // Both join even where the mean lies within a stub, so no jog of a pixel or two
            // is left between them.
            mXa = mXb = std::clamp(mid, startStub, endStub);
        } else {
            mXa = std::max(mid, startStub);
            mXb = std::min(mid, endStub);
        }
    }
    // The nearer row wins and a tie goes to the start row: with rows 0 and 4, a middle row at 2
    // joins 0.
    const i64 d0 = Distance(mY0, mYm);
    const i64 d1 = Distance(mYm, mY1);
    if (d0 > d1 && d1 <= kWireRowSnap)
        mYm = mY1;
    else if (d0 <= d1 && d0 <= kWireRowSnap)
        mYm = mY0;
}

// Makes the same reductions as ApplyOffsets on the current values, but leaves the saved ones
// alone, so the drag base does not move.
void WireRoute::Normalize()
{
    if (IsForward()) {
        if (mY0 != mY1) {
            if (mXa == mXb) {
                mYm = mY0;
            } else if (mYm == mY0) {
                mXa = mXb;
            } else if (mYm == mY1) {
                mXb = mXa;
                mYm = mY0;
            }
        } else if (mYm == mY0) {
            mXa = WrapAdd(mX0, kWireStub);
            mXb = WrapSub(mX1, kWireStub);
        }
    } else if (mYm == mY0) {
        mXa = WrapAdd(mX0, kWireStub);
    } else if (mYm == mY1) {
        mXb = WrapSub(mX1, kWireStub);
    }
}

CLRect WireRoute::SegmentRect(u32 segment) const
{
    const i32 t = kWireHandleTolerance;
    switch (segment) {
    case 0:
        return {mX0, WrapSub(mY0, t), mXa, WrapAdd(mY0, t)};
    case 1:
        return {WrapSub(mXa, t), std::min(mY0, mYm), WrapAdd(mXa, t), std::max(mY0, mYm)};
    case 2: {
        // In a backward route the second vertical can lie left of the first, so the corners need
        // sorting.
        CLRect rect{mXa, WrapSub(mYm, t), mXb, WrapAdd(mYm, t)};
        rect.Normalize();
        return rect;
    }
    case 3:
        return {WrapSub(mXb, t), std::min(mY1, mYm), WrapAdd(mXb, t), std::max(mY1, mYm)};
    case 4:
        return {mXb, WrapSub(mY1, t), mX1, WrapAdd(mY1, t)};
    default:
        return {};
    }
}

bool WireRoute::HitSegment(const CLPoint& p, u32* segment, i32* distance) const
{
    bool found = false;
    u32 bestSegment = 0;
    i64 best = 0;
    const auto consider = [&](u32 s, const CLRect& rect, i64 d) {
        if (!rect.Contains(p) || (found && d >= best))
            return;
        found = true;
        bestSegment = s;
        best = d;
    };
    // In a flat route with one vertical, segments 1 and 2 have no length and the vertical is found
    // as segment 3, which is why DragSegment moves both positions together there.
    consider(2, SegmentRect(2), Distance(p.mY, mYm));
    consider(1, SegmentRect(1), Distance(p.mX, mXa));
    consider(3, SegmentRect(3), Distance(p.mX, mXb));
    if (IsFlat()) {
        const i32 t = kWireHandleTolerance;
        consider(0, {mX0, WrapSub(mYm, t), mXa, WrapAdd(mYm, t)}, Distance(p.mY, mY0));
        consider(4, SegmentRect(4), Distance(p.mY, mY1));
    }
    if (found) {
        *segment = bestSegment;
        *distance = i32(best); // within a handle: at most the tolerance
    }
    return found;
}

void WireRoute::DragSegment(u32 segment, i32 dx, i32 dy)
{
    const i32 startStub = WrapAdd(mX0, kWireStub);
    const i32 endStub = WrapSub(mX1, kWireStub);
    switch (segment) {
    // The port's row cannot move, so the row splits: a stub stays at the port and the middle row
    // takes up the drag.
    case 0:
        mXa = startStub;
        mYm = WrapAdd(mY0, dy);
        break;
    case 1:
        mXa = std::max(startStub, WrapAdd(mSavedXa, dx));
        break;
    case 2:
        mYm = WrapAdd(mSavedYm, dy);
        break;
    case 3:
        mXb = std::min(endStub, WrapAdd(mSavedXb, dx));
        if (IsFlat()) {
            mXb = std::max(mXb, startStub);
            mXa = mXb;
        }
        break;
    // The first vertical stays where it is. With ends (0, 0) and (100, 50), one vertical at 48 and
    // dy = 10, the path drops at 48 to row 60, runs to 96 and returns to 50.
    case 4:
        mXb = endStub;
        mYm = WrapAdd(mY1, dy);
        break;
    default:
        break;
    }
}

void WireRoute::RefitAfterMove(MovedEnd moved, i32 snappedDy)
{
    const i32 startStub = WrapAdd(mX0, kWireStub);
    const i32 endStub = WrapSub(mX1, kWireStub);
    mXa = std::max(startStub, mSavedXa);
    mXb = std::min(mSavedXb, endStub);
    // The end has already moved, so its former row is recovered by subtraction: a start now at 30
    // after a move of 20 was at 10, and a saved middle row of 10 was riding on it.
    const i32 oldMovingRow = WrapSub(moved == kStartMoved ? mY0 : mY1, snappedDy);
    if (mSavedXa != mSavedXb && oldMovingRow != mSavedYm) {
        mYm = mXa == mXb ? mY0 : mSavedYm;
        return;
    }
    // The swap and the second clamping bring a single vertical back together when a stub pushed
    // one half away. With a vertical at 50, x0 = 60 and x1 = 100, the pair 64 and 50 becomes 50
    // and 64, then 64 and 64. If they still cross, the route needs a middle row between the ends.
    if (mXa >= mXb)
        std::swap(mXa, mXb);
    mXa = std::max(mXa, startStub);
    mXb = std::min(mXb, endStub);
    mYm = mY0;
    if (mXa > mXb)
        mYm = Midpoint(mY0, mY1);
}

void WireRoute::MoveWithParts(i32 dx, i32 snappedDy)
{
    mXa = WrapAdd(mSavedXa, dx);
    mXb = WrapAdd(mSavedXb, dx);
    mYm = WrapAdd(mSavedYm, snappedDy);
}

void WireRoute::ComputeSteps()
{
    u32 n = 0;
    for (i32& step : mSteps)
        step = 0;
    // A horizontal run is held back until a vertical one follows, so pieces on one row merge and
    // even indexes stay horizontal, as DivergePoint expects. Ends (0, 0) and (100, 50) with one
    // vertical at 48 give {48, 50, 52, 0, 0}.
    i32 run = WrapSub(mXa, mX0);
    if (mYm != mY0) {
        mSteps[n++] = run;
        mSteps[n++] = WrapSub(mYm, mY0);
        run = 0;
    }
    run = WrapAdd(run, WrapSub(mXb, mXa));
    if (mY1 != mYm) {
        mSteps[n++] = run;
        mSteps[n++] = WrapSub(mY1, mYm);
        run = 0;
    }
    run = WrapAdd(run, WrapSub(mX1, mXb));
    mSteps[n] = run;
}

CLPoint WireRoute::DivergePoint(const WireRoute& a, const WireRoute& b)
{
    CLPoint point = a.Start();
    for (u32 i = 0; i < kWireSegmentCount; ++i) {
        i32& along = i % 2 == 0 ? point.mX : point.mY;
        const i32 sa = a.mSteps[i];
        const i32 sb = b.mSteps[i];
        if (sa == sb) {
            along = WrapAdd(along, sa);
            continue;
        }
        // Runs in the same direction share the shorter length, so 48 and 30 part after 30; with
        // opposite directions or a zero run, the routes part at the corner already reached.
        if (sa > 0 && sb > 0)
            along = WrapAdd(along, std::min(sa, sb));
        else if (sa < 0 && sb < 0)
            along = WrapAdd(along, std::max(sa, sb));
        break;
    }
    return point;
}

CLRect WireRoute::Bounds() const
{
    // The far edges go one past the largest coordinate to match the end pixel that DrawRun adds.
    return {std::min({mX0, mXa, mXb, mX1}), std::min({mY0, mYm, mY1}),
            OnePast(std::max({mX0, mXa, mXb, mX1})), OnePast(std::max({mY0, mYm, mY1}))};
}

void WireRoute::Draw(LPort& port) const
{
    const CLPoint path[] = {{mX0, mY0}, {mXa, mY0}, {mXa, mYm}, {mXb, mYm}, {mXb, mY1}, {mX1, mY1}};
    LLineItem line; // no colour: black
    for (u32 i = 0; i + 1 < std::size(path); ++i)
        DrawRun(port, line, path[i], path[i + 1]);
}
