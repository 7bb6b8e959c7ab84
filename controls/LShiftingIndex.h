#pragma once

// Follows the indexes of selected items while they are moved, one after another, to just
// before an insertion point (a move takes the item out and puts it before the item that
// stood at the insertion index).
//
// Feed Next the indexes the items had before any move, in ascending order. Before each call
// InsertionIndex() is where that item is to go; Next answers where the item stands now. After
// the last call, InsertionIndex() minus the number of items moved is the index of the first
// moved item.

#include "foundation/LTypes.h"

class LShiftingIndex {
public:
    // Nothing moved yet.
    void Init(u32 insertion);
    // The current index of the item that stood at index before the moves; counts its move.
    u32 Next(u32 index);

    u32 InsertionIndex() const { return mInsertion; }
    u32 MovedBefore() const { return mMovedBefore; }

private:
    u32 mInsertion = 0;
    u32 mMovedBefore = 0;
};
