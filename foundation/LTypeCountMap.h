#pragma once

// A small map from a u32 code to a u32 value: pairs sorted by code ascending, codes unique.
// Not locked; owners serialise access.

#include "foundation/LMallocArray.h"
#include "foundation/LTypes.h"

class LTypeCountMap {
public:
    struct Pair {
        u32 code;
        u32 value;
    };

    LTypeCountMap();
    LTypeCountMap(const LTypeCountMap&) = delete;
    LTypeCountMap& operator=(const LTypeCountMap&) = delete;
    ~LTypeCountMap();

    // Sets the value of code, adding the pair in order when the code is new. A full array
    // grows to 2 x count + 2 pairs. False when it cannot grow.
    bool Insert(u32 code, u32 value);
    // The pair of code, or null.
    const Pair* Find(u32 code) const;

    u32 Count() const { return mCount; }
    // Pair i in code order; i < Count().
    const Pair& At(u32 i) const { return mPairs[i]; }

private:
    // Index of the first pair whose code is greater than code.
    u32 UpperBound(u32 code) const;

    u32 mCount;
    u32 mCapacity;
    Pair* mPairs;              // owned, through mAlloc
    LMallocArray<Pair> mAlloc; // after the two fields it manages
};
