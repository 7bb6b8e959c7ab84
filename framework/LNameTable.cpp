/*
 * Keeps names and their indexes in two parallel arrays. A position found by LowerBound serves
 * both, so an insertion or removal must touch both.
 */
#include "framework/LNameTable.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte order; a name that is a prefix of another sorts first.
bool Less(const LStr& a, const char* b, u32 bLength)
{
    // Only the shared length is compared: "ab" against "abc" ties on 2 bytes, then sorts first for
    // being shorter.
    u32 n = std::min(a.Length(), bLength);
    int order = n ? std::memcmp(a.CStr(), b, n) : 0;
    return order < 0 || (order == 0 && a.Length() < bLength);
}

} // namespace

u32 LNameTable::LowerBound(const char* name, u32 length) const
{
    const LStr* first = mNames.Slots();
    const LStr* at = std::lower_bound(first, first + mNames.Count(), name,
                                      [length](const LStr& entry, const char* key) {
                                          return Less(entry, key, length);
                                      });
    return u32(at - first);
}

u32 LNameTable::Find(const char* name, u32 length) const
{
    u32 at = LowerBound(name, length);
    if (at == mNames.Count())
        return kNotFound;
    const LStr& entry = mNames.At(at);
    // LowerBound may stop at a greater name, so the entry must still match exactly.
    if (entry.Length() != length || (length && std::memcmp(entry.CStr(), name, length) != 0))
        return kNotFound;
    return mIndexes[at];
}

bool LNameTable::Add(const char* name, u32 length, u32 index)
{
    u32 at = LowerBound(name, length);
    if (!mIndexes.InsertOne(at, index))
        return false;
    if (!mNames.InsertAt(at, LStr(name, length))) {
        // Taking the index out again keeps the two arrays aligned.
        mIndexes.Remove(at, 1);
        return false;
    }
    return true;
}

void LNameTable::Clear()
{
    mNames.Clear();
    mIndexes.SetCount(0);
}
