#include "foundation/LTypeCountMap.h"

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
    u32 lo = 0;
    u32 hi = mCount;
    while (lo < hi) {
        u32 mid = lo + (hi - lo) / 2;
        if (mPairs[mid].code <= code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool LTypeCountMap::Insert(u32 code, u32 value)
{
    u32 at = UpperBound(code);
    if (at > 0 && mPairs[at - 1].code == code) {
        mPairs[at - 1].value = value;
        return true;
    }
    if (mCount >= mCapacity) {
        u64 grown = 2 * u64(mCount) + 2;
        if (grown > 0xFFFFFFFFu || !mAlloc.Resize(u32(grown), true))
            return false;
    }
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
