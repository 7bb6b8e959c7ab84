#pragma once

// A counted dictionary of the preference store: texts, byte strings and further dictionaries
// under keys, the entries kept in the bytewise order of their keys. A child dictionary is
// shared by counting, so a handle on it stays valid when it is removed from its parent.
// A dictionary must never hold itself, directly or further down.
// Counts change atomically; the entries are not locked (one thread at a time).

#include "foundation/LRefObj.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

#include <vector>

class LPrefDict final : public LRefObj {
public:
    enum class Kind : u8 { kText, kData, kDict };

    static constexpr u32 kNotFound = 0xFFFFFFFFu;

    // A new empty dictionary with count 1, the caller's; null when out of memory.
    static LPrefDict* New();

    // Releases the child dictionaries.
    ~LPrefDict() override;

    u32 Count() const { return u32(mEntries.size()); }
    // Entry i in key order, i < Count(); valid until the dictionary changes.
    const LStr& KeyAt(u32 i) const { return mEntries[i].mKey; }
    Kind KindAt(u32 i) const { return mEntries[i].mKind; }
    // The text or the bytes of entry i; empty for a dictionary.
    const LStr& BytesAt(u32 i) const { return mEntries[i].mBytes; }
    // The dictionary of entry i (not counted for the caller); null when it is no dictionary.
    LPrefDict* DictAt(u32 i) const { return mEntries[i].mDict; }

    // The index of key (length bytes, or up to the NUL with LStr::kMeasure), or kNotFound.
    u32 Find(const char* key, u32 length = LStr::kMeasure) const;

    // Store a value under key, replacing what was there.
    void SetText(const LStr& key, const LStr& text);
    void SetData(const LStr& key, const LStr& bytes);
    // Takes a count of its own of dict (not null).
    void SetDict(const LStr& key, LPrefDict* dict);
    void Remove(const char* key);

private:
    LPrefDict() = default;

    struct Entry {
        LStr mKey;
        Kind mKind = Kind::kText;
        LStr mBytes;               // kText, kData
        LPrefDict* mDict = nullptr; // kDict: one count owned
    };

    // The entry of key, made in key order when missing, its old dictionary released.
    Entry& Slot(const LStr& key);

    std::vector<Entry> mEntries;
};
