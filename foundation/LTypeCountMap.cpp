/*
 * Keeps the pairs sorted in one growable array. Insertion and lookup both binary-search for the
 * first greater code, so an equal code, if present, sits just before that place.
 */
#include "foundation/LTypeCountMap.h"

#include <algorithm>
#include <cstring>

LTypeCountMap::LTypeCountMap()
    : mCount(0), mAlloc(&mPairs, &mCapacity)
{
}

LTypeCountMap::~LTypeCountMap()
{
    mAlloc.Free();
}

u32 LTypeCountMap::UpperBound(u32 code) const
{
    const Pair* at = std::upper_bound(mPairs, mPairs + mCount, code,
                                      [](u32 c, const Pair& pair) { return c < pair.code; });
    return u32(at - mPairs);
}

bool LTypeCountMap::Insert(u32 code, u32 value)
{
    u32 at = UpperBound(code);
    if (at > 0 && mPairs[at - 1].code == code) {
        mPairs[at - 1].value = value;
        return true;
    }
    if (mCount >= mCapacity) {
        // Computed in 64 bits so that doubling cannot wrap; from empty the sizes run 2, 6, 14.
        u64 grown = 2 * u64(mCount) + 2;
        if (grown > 0xFFFFFFFFu || !mAlloc.Resize(u32(grown), true))
            return false;
    }
    // The ranges overlap, hence memmove; for a new highest code it moves nothing.
    std::memmove(mPairs + at + 1, mPairs + at, (mCount - at) * sizeof(Pair));
    mPairs[at] = Pair{code, value};
    ++mCount;
    return true;
}

const LTypeCountMap::Pair* LTypeCountMap::Find(u32 code) const
{
    u32 at = UpperBound(code);
    return at > 0 && mPairs[at - 1].code == code ? &mPairs[at - 1] : nullptr;
}
