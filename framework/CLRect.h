#pragma once

// Integer points and rectangles, the one coordinate convention of the framework: origin at the
// top left, y growing downwards, right and bottom exclusive, in points. Windows and screens use
// it in global screen coordinates, whose origin is the top-left corner of the main screen.
//
// Plain values, passed and copied by value; the helpers allocate nothing. Sums and differences
// of coordinates wrap in 32 bits instead of overflowing.

#include "foundation/LTypes.h"

struct CLPoint {
    i32 mX = 0;
    i32 mY = 0;

    bool operator==(const CLPoint&) const = default;
};

struct CLRect {
    i32 mLeft = 0;
    i32 mTop = 0;
    i32 mRight = 0;
    i32 mBottom = 0;

    bool operator==(const CLRect&) const = default;

    bool IsEmpty() const { return mLeft >= mRight || mTop >= mBottom; }
    i32 Width() const;
    i32 Height() const;
    // The same, exact: the extent of any rectangle fits 64 bits.
    i64 Width64() const { return i64(mRight) - mLeft; }
    i64 Height64() const { return i64(mBottom) - mTop; }

    // left <= x < right and top <= y < bottom.
    bool Contains(const CLPoint& point) const;
    bool SameSize(const CLRect& other) const;
    // Both non-empty and overlapping.
    bool Intersects(const CLRect& other) const;

    // Adds dx to left and right, dy to top and bottom.
    void Offset(i32 dx, i32 dy);
    // The same in 64 bits; an edge that would leave the i32 range stops at its end.
    void OffsetSaturated(i64 dx, i64 dy);
    // left + dx, top + dy, right - dx, bottom - dy (negative values grow it).
    void Inset(i32 dx, i32 dy);
    // Swaps left and right when right < left, top and bottom when bottom < top.
    void Normalize();
    // The smallest rectangle holding both; an empty other leaves it as it is, an empty self
    // becomes the other.
    void Union(const CLRect& other);
    // The overlap; {0, 0, 0, 0} when there is none.
    void Intersect(const CLRect& other);
    // Moves it by half the difference of the centres (each half rounded toward zero).
    void CenterIn(const CLRect& other);
    // Scales it to the largest size of its aspect ratio that fits target (sizes rounded up),
    // then centres it in target.
    void FitInto(const CLRect& target);
    // Maps it proportionally from the reference rectangle source onto target (halves round
    // away from the source's edge); a source of width or height 0 maps that axis onto
    // target's left or top.
    void MapRect(const CLRect& source, const CLRect& target);
};
