#include "foundation/LRefArray.h"

#include <new>

LRefArray::LRefArray(u32 capacity)
    : mCount(0), mCapacity(0), mSlots(nullptr)
{
    if (capacity) {
        mSlots = new (std::nothrow) LStr[capacity];
        if (mSlots)
            mCapacity = capacity;
    }
}

LRefArray::~LRefArray()
{
    delete[] mSlots;
}

bool LRefArray::InsertAt(u32 index, const LStr& str)
{
    if (index > mCount)
        index = mCount;
    LStr copy(str); // str may be one of our slots, which the moves below change
    if (mCount < mCapacity) {
        // Slot mCount holds the empty string; walk it down to index.
        for (u32 i = mCount; i > index; --i)
            mSlots[i].Swap(mSlots[i - 1]);
        mSlots[index].Swap(copy);
    } else {
        u64 grown = 2 * u64(mCount) + 2;
        if (grown > 0xFFFFFFFFu)
            return false;
        LStr* slots = new (std::nothrow) LStr[grown];
        if (!slots)
            return false;
        for (u32 i = 0; i < index; ++i)
            slots[i].Swap(mSlots[i]);
        slots[index].Swap(copy);
        for (u32 i = index; i < mCount; ++i)
            slots[i + 1].Swap(mSlots[i]);
        delete[] mSlots;
        mSlots = slots;
        mCapacity = u32(grown);
    }
    ++mCount;
    return true;
}
