/*
 * Reads and changes entries of reference-counted dictionaries that callers hold as opaque handles.
 * Lookups go through FindIn and then test the entry's kind, so an entry of the wrong kind counts
 * as absent. CreateChild and OpenChild hand out a counted dictionary that CloseChild must release
 * once, and changes take effect only in writable mode.
 */
#include "foundation/LCFDictPrefs.h"

#include "foundation/LByteBuf.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

LPrefDict* DictOf(LPropHandle handle)
{
    return static_cast<LPrefDict*>(handle);
}

// Whether text is well-formed UTF-8; the converter gives nothing for anything else.
bool IsUtf8(const char* text)
{
    // Empty text is accepted up front because it converts to no units, which the size test below
    // would take for malformed input.
    if (!text || !*text)
        return true;
    LByteBuf units;
    Utf8ToUtf16(text, units);
    return units.Size() > 0;
}

// The entry of key in dict, or kNotFound (also for a null dictionary).
u32 FindIn(LPrefDict* dict, const char* key)
{
    return dict ? dict->Find(key ? key : "") : LPrefDict::kNotFound;
}

} // namespace

LCFDictPrefs::LCFDictPrefs(LPrefDict* root, u32 mode) : mRoot(root), mMode(mode)
{
    if (mRoot)
        mRoot->Retain();
    if (mMode != kPrefsWritable)
        mMode = kPrefsReadOnly;
    mHandle = mRoot;
}

LCFDictPrefs::~LCFDictPrefs()
{
    ReleaseRoot();
}

void LCFDictPrefs::ReleaseRoot()
{
    mHandle = nullptr;
    mMode = kPrefsReadOnly;
    // Clearing mRoot after the release makes a second call harmless, such as the destructor's
    // after an explicit ReleaseRoot.
    if (mRoot) {
        mRoot->Release();
        mRoot = nullptr;
    }
}

LPropHandle LCFDictPrefs::CreateChild(LPropHandle handle, const char* key)
{
    LPrefDict* dict = DictOf(handle);
    if (!IsWritable() || !dict || !IsUtf8(key))
        return nullptr;
    u32 i = FindIn(dict, key);
    // An entry of another kind does not stop the creation: a new dictionary is then set under the
    // same key.
    if (i != LPrefDict::kNotFound && dict->KindAt(i) == LPrefDict::Kind::kDict) {
        LPrefDict* child = dict->DictAt(i);
        // This count matches the one New gives on the other path, so the caller closes the child
        // the same way in both cases.
        child->Retain();
        return child;
    }
    LPrefDict* child = LPrefDict::New();
    if (!child)
        return nullptr;
    dict->SetDict(LStr(key), child); // the count of New stays the caller's
    return child;
}

LPropHandle LCFDictPrefs::OpenChild(LPropHandle handle, const char* key)
{
    LPrefDict* dict = DictOf(handle);
    u32 i = FindIn(dict, key);
    if (i == LPrefDict::kNotFound || dict->KindAt(i) != LPrefDict::Kind::kDict)
        return nullptr;
    LPrefDict* child = dict->DictAt(i);
    child->Retain();
    return child;
}

void LCFDictPrefs::CloseChild(LPropHandle child)
{
    if (child)
        DictOf(child)->Release();
}

void LCFDictPrefs::Remove(LPropHandle handle, const char* key)
{
    if (IsWritable() && handle)
        DictOf(handle)->Remove(key ? key : "");
}

bool LCFDictPrefs::GetData(LPropHandle handle, const char* key, void* buffer, u32& size)
{
    LPrefDict* dict = DictOf(handle);
    u32 i = FindIn(dict, key);
    if (i == LPrefDict::kNotFound || dict->KindAt(i) != LPrefDict::Kind::kData) {
        size = 0;
        return false;
    }
    const LStr& bytes = dict->BytesAt(i);
    if (buffer) {
        // With 10 stored bytes and a size of 4, 4 bytes are copied and the call still returns
        // true. A caller that needs them all asks first with a null buffer, which yields the full
        // length.
        size = std::min(size, bytes.Length());
        std::memcpy(buffer, bytes.CStr(), size);
    } else {
        size = bytes.Length();
    }
    return true;
}

bool LCFDictPrefs::GetString(LPropHandle handle, const char* key, LStr& out)
{
    LPrefDict* dict = DictOf(handle);
    u32 i = FindIn(dict, key);
    // On failure out keeps its old value, unlike the size in GetData, which becomes 0.
    if (i == LPrefDict::kNotFound || dict->KindAt(i) != LPrefDict::Kind::kText)
        return false;
    out = dict->BytesAt(i);
    return true;
}

void LCFDictPrefs::SetData(LPropHandle handle, const char* key, const void* bytes, u32 n)
{
    // n == kMeasure would make the string measure the bytes as a text.
    if (!IsWritable() || !handle || !IsUtf8(key) || n == LStr::kMeasure || (!bytes && n))
        return;
    DictOf(handle)->SetData(LStr(key), LStr(static_cast<const char*>(bytes), n));
}

void LCFDictPrefs::SetString(LPropHandle handle, const char* key, const char* text)
{
    if (!IsWritable() || !handle || !IsUtf8(key) || !IsUtf8(text))
        return;
    DictOf(handle)->SetText(LStr(key), LStr(text));
}
