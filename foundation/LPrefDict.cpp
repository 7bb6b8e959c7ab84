/*
 * Keeps the entries in a vector sorted by key, so that Find and Slot can use binary search. The
 * setters get their entry from Slot, which clears the old value, and then fill in the kind and the
 * one matching field. Child dictionaries are raw counted pointers, so each path that drops an
 * entry or its value releases the child by hand.
 */
#include "foundation/LPrefDict.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Bytewise order of (a, aLength) and (b, bLength): negative, 0 or positive.
int CompareKeys(const char* a, u32 aLength, const char* b, u32 bLength)
{
    int order = std::memcmp(a, b, std::min(aLength, bLength));
    if (order != 0)
        return order;
    // When the shared part is equal the shorter key comes first: "ab" sorts before "abc".
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

} // namespace

LPrefDict* LPrefDict::New()
{
    return new (std::nothrow) LPrefDict;
}

LPrefDict::~LPrefDict()
{
    for (Entry& entry : mEntries)
        if (entry.mDict)
            entry.mDict->Release();
}

// An explicit length lets key be part of a longer text or contain zero bytes.
u32 LPrefDict::Find(const char* key, u32 length) const
{
    if (!key)
        key = "";
    if (length == LStr::kMeasure)
        length = u32(std::strlen(key));
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                               [length](const Entry& entry, const char* probe) {
                                   return CompareKeys(entry.mKey.CStr(), entry.mKey.Length(),
                                                      probe, length) < 0;
                               });
    // lower_bound gives the first entry not below key, which may be a different key or the end.
    if (at == mEntries.end() ||
        CompareKeys(at->mKey.CStr(), at->mKey.Length(), key, length) != 0)
        return kNotFound;
    return u32(at - mEntries.begin());
}

LPrefDict::Entry& LPrefDict::Slot(const LStr& key)
{
    // Must use the same order as Find, or entries placed here would not be found.
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                               [](const Entry& entry, const LStr& probe) {
                                   return CompareKeys(entry.mKey.CStr(), entry.mKey.Length(),
                                                      probe.CStr(), probe.Length()) < 0;
                               });
    if (at != mEntries.end() && CompareKeys(at->mKey.CStr(), at->mKey.Length(), key.CStr(),
                                            key.Length()) == 0) {
        // Both value fields are cleared, so an entry that changes kind keeps nothing of the old
        // one.
        if (at->mDict) {
            at->mDict->Release();
            at->mDict = nullptr;
        }
        at->mBytes.Release();
        return *at;
    }
    // Inserting may move the whole vector, so the iterator is taken anew and references to entries
    // from before are invalid.
    at = mEntries.insert(at, Entry());
    at->mKey = key;
    return *at;
}

void LPrefDict::SetText(const LStr& key, const LStr& text)
{
    Entry& entry = Slot(key);
    entry.mKind = Kind::kText;
    entry.mBytes = text;
}

void LPrefDict::SetData(const LStr& key, const LStr& bytes)
{
    Entry& entry = Slot(key);
    entry.mKind = Kind::kData;
    entry.mBytes = bytes;
}

void LPrefDict::SetDict(const LStr& key, LPrefDict* dict)
{
    if (!dict)
        return;
    // Counted before the slot releases an old value, which may be this same dictionary.
    dict->Retain();
    Entry& entry = Slot(key);
    entry.mKind = Kind::kDict;
    entry.mDict = dict;
}

void LPrefDict::Remove(const char* key)
{
    u32 i = Find(key);
    if (i == kNotFound)
        return;
    // Entry has no destructor that releases mDict, so erasing alone would leak the count.
    if (mEntries[i].mDict)
        mEntries[i].mDict->Release();
    mEntries.erase(mEntries.begin() + i);
}
