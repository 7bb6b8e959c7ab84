#include "controls/LShiftingIndex.h"

void LShiftingIndex::Init(u32 insertion)
{
    mInsertion = insertion;
    mMovedBefore = 0;
}

u32 LShiftingIndex::Next(u32 index)
{
    // An item at or after the insertion point has not moved; the block in front of it grows.
    if (index >= mInsertion) {
        ++mInsertion;
        return index;
    }
    // Every item moved from before it has left a gap above it.
    return index - mMovedBefore++;
}
