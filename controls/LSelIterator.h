#pragma once

// Walks the items of a selection region (item coordinates) one by one.
//
// Row order visits the rows from the top (from the bottom when backward) and within a row the
// columns from the left (from the right when backward); column order visits the columns and
// within a column the rows. A row (column) that does not meet the region is passed over in one
// step. The iterator holds its own reference to the region, so the list may change its
// selection during the walk. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"

class LSelIterator {
public:
    // Positions before the first item of region.
    void Init(const LRegionRef& region, bool columnOrder, bool backward);
    // Steps to the next item inside the region; false when there is none.
    bool Next();
    // The item Next stepped to.
    CLPoint Item() const { return mItem; }

private:
    // The line (row in row order, column in column order) meets the region.
    bool LineMeetsRegion(i32 line) const;

    LRegionRef mRegion;
    CLRect mBounds;
    bool mColumnOrder = false;
    bool mBackward = false;
    bool mStarted = false;
    CLPoint mItem;
};
