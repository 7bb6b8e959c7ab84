#pragma once

// The integer area type of the framework: invalidation, clipping, focus rings, borders and
// image hit areas are regions.
//
// A region is held through an LRegionRef and is never empty: the empty region is the null
// holder. A region is immutable while shared: an operation changes the object in place only
// when its holder is the sole owner, and otherwise puts a new region in the holder. A region is
// either a plain rectangle or a list of horizontal bands, each with sorted x-spans.
//
// Canonical form, so that equal areas compare equal: spans of a band are sorted, do not overlap
// and do not touch; two successive bands never have equal span lists; the bounds are the
// tightest rectangle around the spans; a result that is one rectangle is always plain. The set
// operations are one band sweep with a span operation per band; an allocation failure during
// a sweep gives the null region.
//
// Run block of a banded region (one malloc block of i32 words, owned by the region): word 0
// is the number of words, itself included; then the bands from top to bottom, each {top, n,
// n pairs (x0, x1)}; a band reaches to the next band's top; the last band has n = 0 and its
// top is the bottom of the region.
//
// Counts are atomic; contents are changed only by the sole owner. Otherwise main thread only.

#include "foundation/LArray.h"
#include "foundation/LRef.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"

class LRegion;
using LRegionRef = LRefOf<LRegion>;

class LRegion final : public LRefCounted {
public:
    ~LRegion() override;

    // A plain region of the rectangle; null when it is empty.
    static LRegionRef FromRect(const CLRect& rect);

    // The bounds; {0, 0, 0, 0} for null.
    static CLRect Bounds(const LRegionRef& region);
    // The bounds are exactly 1 x 1.
    static bool IsSingleCell(const LRegionRef& region);
    // Half-open: x0 <= x < x1 within the band that holds y.
    static bool ContainsPoint(const LRegionRef& region, const CLPoint& point);
    static bool IntersectsRect(const LRegionRef& region, const CLRect& rect);
    // The same area (both null counts as equal).
    static bool Equals(const LRegionRef& a, const LRegionRef& b);

    // holder = holder op other.
    static void Intersect(LRegionRef& holder, const LRegionRef& other);
    static void Union(LRegionRef& holder, const LRegionRef& other);
    static void Xor(LRegionRef& holder, const LRegionRef& other);
    static void Subtract(LRegionRef& holder, const LRegionRef& other);

    // Moves every coordinate, saturating at the ends of the i32 range; what collapses goes.
    static void Offset(LRegionRef& holder, i32 dx, i32 dy);
    // Positive parts shrink: the region is intersected with itself moved by (+dx, +dy) and by
    // (-dx, -dy) (a negative part counts as 0 there). Then negative parts grow: every
    // rectangle of the region, grown by (-dx, -dy), is united into it.
    static void Inset(LRegionRef& holder, i32 dx, i32 dy);
    // Appends the rectangles, band by band and left to right; false when the array could not
    // grow (what was appended stays).
    static bool GetRects(const LRegionRef& region, LArrayOf<CLRect>& rects);
    // Calls visit(const CLRect&) for each of those rectangles in that order until it returns
    // false; false then.
    template <class Visit>
    static bool ForEachRect(const LRegionRef& region, Visit&& visit);
    // Maps the region proportionally from rectangle from onto rectangle to: moved by the
    // difference of the corners when the sizes are equal, else each rectangle mapped with
    // CLRect::MapRect from from onto to and the non-empty ones united.
    static void MapRect(LRegionRef& holder, const CLRect& from, const CLRect& to);

    // The run block described above; null for a plain region.
    const i32* Runs() const { return mRuns; }

private:
    LRegion(const CLRect& bounds, i32* runs) : mBounds(bounds), mRuns(runs) {}

    // The band sweep: a op b over two run blocks (b null: the empty region), re-emitted in
    // canonical form. op is one of the span operations of the .cpp. Null when the result is
    // empty or memory ran out.
    static LRegion* Sweep(const i32* a, const i32* b, u32 op);
    // The region whose area is rect, moved in place when the holder is its sole owner.
    static void SetRect(LRegionRef& holder, const CLRect& rect);

    CLRect mBounds;
    i32* mRuns; // owned (malloc); null: the region is exactly its bounds
};

template <class Visit>
bool LRegion::ForEachRect(const LRegionRef& region, Visit&& visit)
{
    if (!region)
        return true;
    const i32* runs = region->mRuns;
    if (!runs)
        return visit(region->mBounds);
    // Each band reaches from its top to the next band's top; the last band closes the region.
    const i32* end = runs + runs[0];
    for (const i32* band = runs + 1; band < end;) {
        const i32 n = band[1];
        const i32* next = band + 2 + 2 * n;
        for (i32 k = 0; k < n && next < end; ++k) {
            if (!visit(CLRect{band[2 + 2 * k], band[0], band[3 + 2 * k], next[0]}))
                return false;
        }
        band = next;
    }
    return true;
}
