#pragma once

// The orthogonal route of one wire in the diagram: seven integers that describe five
// segments from the source output's port point (x0, y0) to the destination input's port
// point (x1, y1):
//
//   (x0, y0) -> (xa, y0) -> (xa, ym) -> (xb, ym) -> (xb, y1) -> (x1, y1)
//   segment 0  start row, 1 first vertical, 2 middle row, 3 second vertical, 4 end row
//
// A route is forward when x0 + 4 <= x1 - 4, else backward (its verticals keep 4-pixel stubs
// at both ends); a forward route whose middle row lies on the start row is flat, and with
// xa = xb it is the three-segment form with one vertical. The connection record keeps a route
// as three offsets {xa - x0, xb - x0, ym - y0} (editor/WireRouteRecord.h); the saved values
// are the drag base: what the offsets last gave or were read from.
//
// Coordinates wrap in 32 bits instead of overflowing (as CLRect's do), so offsets read back
// what was stored at any position; midpoints are exact. Plain value; main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"

class LPort;

// Half the width of a segment's handle, the stub of a vertical at a port, and the distance
// within which a middle row joins the start or end row.
constexpr i32 kWireHandleTolerance = 4;
constexpr i32 kWireStub = 4;
constexpr i32 kWireRowSnap = 3;
constexpr u32 kWireSegmentCount = 5;

struct WireRoute {
    // Which end's part moved, for RefitAfterMove.
    enum MovedEnd : u8 { kStartMoved, kEndMoved };

    i32 mX0 = 0;
    i32 mY0 = 0;
    i32 mX1 = 0;
    i32 mY1 = 0;
    i32 mXa = 0;
    i32 mXb = 0;
    i32 mYm = 0;
    i32 mSavedXa = 0;
    i32 mSavedXb = 0;
    i32 mSavedYm = 0;
    // Alternating horizontal and vertical runs from the start (ComputeSteps); unused ones 0.
    i32 mSteps[kWireSegmentCount] = {};

    // The ends; nothing else changes.
    void SetEnds(const CLPoint& start, const CLPoint& end);
    CLPoint Start() const { return {mX0, mY0}; }
    CLPoint End() const { return {mX1, mY1}; }

    bool IsForward() const;
    // Forward, with the middle row on the start row.
    bool IsFlat() const;

    // Forward: one vertical half-way between the ends, at the start row's height. Backward:
    // verticals 4 pixels from the ends, the middle row half-way between the rows.
    void MakeDefault();
    // The route from stored offsets {a, b, m} and the current ends, in its normal form; the
    // saved values become the result.
    void ApplyOffsets(const i32 offsets[3]);
    // The saved values become the current ones; the offsets of the route.
    void GetOffsets(i32 offsets[3]);

    // After a drag: verticals closer than 4 pixels join at their mean, and a middle row within
    // 3 pixels of the start or end row joins that row.
    void Snap();
    // Drops what the path does not show: a middle row on an end row, or a second vertical
    // that coincides with the first.
    void Normalize();

    // The handle of segment 0 to 4 (half-open, 4 pixels either side of the segment); empty
    // for another number.
    CLRect SegmentRect(u32 segment) const;
    // The draggable segment whose handle holds p and that lies nearest to it (the middle row
    // first, then the verticals; the end rows of a flat route only); equal distances keep the
    // earlier. False when no handle holds p.
    bool HitSegment(const CLPoint& p, u32* segment, i32* distance) const;
    // Segment 0 to 4 dragged by (dx, dy) from the saved values; nothing for another number.
    void DragSegment(u32 segment, i32 dx, i32 dy);

    // After one end's part moved (the ends already at the new port points, the part's y by
    // snappedDy): the verticals kept where they fit, a middle row that rode on the moving
    // end's row given up.
    void RefitAfterMove(MovedEnd moved, i32 snappedDy);
    // After both parts moved together: the verticals by dx and the middle row by snappedDy
    // from the saved values (the ends already moved).
    void MoveWithParts(i32 dx, i32 snappedDy);

    // Fills mSteps from the current route.
    void ComputeSteps();
    // Where two routes with one start part from each other, walking both step lists (filled
    // by ComputeSteps) from a's start.
    static CLPoint DivergePoint(const WireRoute& a, const WireRoute& b);

    // The smallest rectangle that holds every pixel of the drawn route.
    CLRect Bounds() const;
    // The route as black lines one pixel wide, every corner pixel included.
    void Draw(LPort& port) const;
};
