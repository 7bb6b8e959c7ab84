#include "foundation/LStrArray.h"

void LStrArray::RemoveAt(u32 index)
{
    if (index >= mCount)
        return;
    mSlots[index].InitEmpty();
    // The emptied slot walks up to the last used slot.
    for (u32 i = index + 1; i < mCount; ++i)
        mSlots[i - 1].Swap(mSlots[i]);
    --mCount;
}

void LStrArray::Clear()
{
    while (mCount > 0) {
        --mCount;
        mSlots[mCount].InitEmpty();
    }
}
