#pragma once

// Array of string holders. Every slot, used or not, holds a string; slots at and beyond the
// count hold the empty string. Inserting into a full array makes a new slot block of
// 2 x count + 2 slots. Not locked; owners serialise access.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LRefArray {
public:
    // capacity 0 allocates nothing.
    explicit LRefArray(u32 capacity = 0);
    LRefArray(const LRefArray&) = delete;
    LRefArray& operator=(const LRefArray&) = delete;
    // Releases every slot.
    virtual ~LRefArray();

    u32 Count() const { return mCount; }
    u32 Capacity() const { return mCapacity; }
    // String i; i < Count().
    const LStr& At(u32 i) const { return mSlots[i]; }
    // The slot block (Capacity() holders), for users that walk the texts.
    const LStr* Slots() const { return mSlots; }

    // Inserts at index, clamped to the count. False only when a full array cannot grow.
    bool InsertAt(u32 index, const LStr& str);

protected:
    u32 mCount;
    u32 mCapacity;
    LStr* mSlots; // owned, new[] of mCapacity holders
};
