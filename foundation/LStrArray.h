#pragma once

// Array of strings: the slot rules of LRefArray, plus removal and clearing.

#include "foundation/LRefArray.h"
#include "foundation/LTypes.h"

class LStrArray : public LRefArray {
public:
    explicit LStrArray(u32 capacity = 0) : LRefArray(capacity) {}

    // Nothing when index >= count; otherwise later strings move down one slot.
    void RemoveAt(u32 index);
    // Empties every used slot, last first; the capacity is kept.
    void Clear();
};
