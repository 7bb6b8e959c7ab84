/*
 * Turns clicks and drags over a grid of items into selection regions. A click first fixes the
 * anchor and, in the extended mode, whether the sweep toggles, then returns through Drag, so later
 * drags depend on the state that click left. Drag changes no state and works only from the
 * selection it is given.
 */
#include "controls/CCellSelection.h"

#include "foundation/SatInt.h"

#include <algorithm>

void CCellSelection::Init(u32 mode)
{
    mAnchor = {};
    mMode = mode;
    mToggling = false;
    mAdding = false;
}

CLRect CCellSelection::Span(const CLPoint& a, const CLPoint& b)
{
    // Corners may come in either order: (2, 3) and (5, 1) give {2, 1, 6, 4}, right and bottom
    // being exclusive. The + 1 is done in 64 bits and saturated so the largest i32 does not wrap.
    return {std::min(a.mX, b.mX), std::min(a.mY, b.mY),
            SatI32(i64(std::max(a.mX, b.mX)) + 1), SatI32(i64(std::max(a.mY, b.mY)) + 1)};
}

CLPoint CCellSelection::AnchorFromBounds(const LRegionRef& selection, const CLPoint& item)
{
    const CLRect bounds = LRegion::Bounds(selection);
    if (item.mX >= bounds.mLeft && item.mY >= bounds.mTop)
        return {bounds.mLeft, bounds.mTop};
    // The bounds end one past the last item, hence the - 1.
    return {SatI32(i64(bounds.mRight) - 1), SatI32(i64(bounds.mBottom) - 1)};
}

LRegionRef CCellSelection::Click(const LRegionRef& selection, const CLPoint& item, bool shift,
                                 bool command)
{
    switch (mMode) {
    case kSingle:
        mAnchor = item;
        break;
    case kRange:
        mAnchor = shift ? AnchorFromBounds(selection, item) : item;
        break;
    case kExtended:
        if (command) {
            mToggling = true;
            // Decided once from the pressed item, so the whole drag adds or removes alike.
            mAdding = !LRegion::ContainsPoint(selection, item);
            mAnchor = item;
        } else if (shift) {
            mToggling = false;
            mAdding = true;
            mAnchor = AnchorFromBounds(selection, item);
        } else {
            mToggling = false;
            mAnchor = item;
        }
        break;
    default:
        break;
    }
    return Drag(selection, item);
}

LRegionRef CCellSelection::Drag(const LRegionRef& selection, const CLPoint& item) const
{
    switch (mMode) {
    case kSingle:
        return LRegion::FromRect(Span(item, item));
    case kRange:
        return LRegion::FromRect(Span(mAnchor, item));
    case kExtended: {
        const LRegionRef swept = LRegion::FromRect(Span(mAnchor, item));
        if (!mToggling)
            return swept;
        LRegionRef result = selection;
        if (mAdding)
            LRegion::Union(result, swept);
        else
            LRegion::Subtract(result, swept);
        return result;
    }
    default:
        return selection;
    }
}
