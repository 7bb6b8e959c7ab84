#pragma once

// The names of one storage group of the layout compiler (the globals, or one function's
// locals), each with its slot index; kept sorted by the byte order of the names and looked up
// by binary search. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "foundation/LTypes.h"

class LNameTable {
public:
    static constexpr u32 kNotFound = ~u32(0);

    u32 Count() const { return mNames.Count(); }
    // The index of name, or kNotFound.
    u32 Find(const char* name, u32 length) const;
    // Enters name (not yet in the table) with index. False when memory ran out.
    bool Add(const char* name, u32 length, u32 index);
    void Clear();

private:
    // The position of the first name not below name.
    u32 LowerBound(const char* name, u32 length) const;

    LStrArray mNames;        // sorted
    LArrayOf<u32> mIndexes;  // mIndexes[i] belongs to mNames.At(i)
};
