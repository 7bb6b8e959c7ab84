/*
 * Gives typed access to values stored under keys, with lists of numbers kept as text. The
 * overloads that take only a key supply mHandle; those that take a handle pass the call to
 * mBackend, which for a child node is its parent, so a call can climb several levels. Without a
 * handle or backend, reads fail and writes do nothing. A parent must outlive its children, because
 * they call it and close their handles through it.
 */
#include "foundation/LPropNode.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "foundation/TextScanner.h"

#include <charconv>
#include <cstdint>

namespace {

// Keeps a count within the i32 result, where -1 is reserved for a failed lookup.
constexpr u32 kMaxCount = INT32_MAX;

bool IsBlank(u8 c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// lowerPrefix must be in lower case. A text shorter than the prefix fails at its NUL, so nothing
// beyond it is read.
bool StartsWithNoCase(const char* text, const char* lowerPrefix)
{
    for (; *lowerPrefix; ++text, ++lowerPrefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != *lowerPrefix)
            return false;
    }
    return true;
}

// Whether sscanf "%lg" converts something at the start of word: a sign, then digits, a point
// followed by a digit, or an infinity or not-a-number.
bool StartsWithNumber(const char* word)
{
    // "-.5" passes, while "-" and "." alone do not; only the start is checked, so "info" passes
    // through "inf".
    if (*word == '+' || *word == '-')
        ++word;
    if (IsDigit(*word) || (*word == '.' && IsDigit(word[1])))
        return true;
    return StartsWithNoCase(word, "inf") || StartsWithNoCase(word, "nan");
}

} // namespace

LStr IndexedKey(const char* prefix, u32 index)
{
    LStrBuilder key;
    key.AppendCStr(prefix);
    WriteInt(index, key);
    return LStr(key.CStr(), key.Length());
}

// Under a writable parent the child is made with CreateChild, otherwise only opened. A parent
// without a handle gives a node without one.
LPropNode::LPropNode(LPropNode& parent, const char* key) : mBackend(&parent)
{
    if (!parent.mHandle)
        return;
    mHandle = parent.IsWritable() ? parent.CreateChild(parent.mHandle, key)
                                  : parent.OpenChild(parent.mHandle, key);
}

// Uses OpenChild even when the parent is writable.
LPropNode::LPropNode(LPropNode& parent, const char* key, LPropLookUp) : mBackend(&parent)
{
    if (parent.mHandle)
        mHandle = parent.OpenChild(parent.mHandle, key);
}

LPropNode::~LPropNode()
{
    if (mHandle && mBackend)
        mBackend->CloseChild(mHandle);
}

bool LPropNode::IsWritable()
{
    return mBackend && mBackend->IsWritable();
}

LPropHandle LPropNode::CreateChild(LPropHandle dict, const char* key)
{
    return mBackend ? mBackend->CreateChild(dict, key) : nullptr;
}

LPropHandle LPropNode::OpenChild(LPropHandle dict, const char* key)
{
    return mBackend ? mBackend->OpenChild(dict, key) : nullptr;
}

void LPropNode::CloseChild(LPropHandle child)
{
    if (mBackend)
        mBackend->CloseChild(child);
}

void LPropNode::Remove(LPropHandle dict, const char* key)
{
    if (mBackend)
        mBackend->Remove(dict, key);
}

bool LPropNode::GetData(LPropHandle dict, const char* key, void* buffer, u32& size)
{
    if (mBackend)
        return mBackend->GetData(dict, key, buffer, size);
    // Sets size to 0 so that the caller does not take its buffer size for a count of bytes read.
    size = 0;
    return false;
}

bool LPropNode::GetString(LPropHandle dict, const char* key, LStr& out)
{
    return mBackend && mBackend->GetString(dict, key, out);
}

void LPropNode::SetData(LPropHandle dict, const char* key, const void* bytes, u32 n)
{
    if (mBackend)
        mBackend->SetData(dict, key, bytes, n);
}

void LPropNode::SetString(LPropHandle dict, const char* key, const char* text)
{
    if (mBackend)
        mBackend->SetString(dict, key, text);
}

void LPropNode::Remove(const char* key)
{
    if (mHandle)
        Remove(mHandle, key);
}

bool LPropNode::GetData(const char* key, void* buffer, u32& size)
{
    if (mHandle)
        return GetData(mHandle, key, buffer, size);
    size = 0;
    return false;
}

bool LPropNode::GetString(const char* key, LStr& out)
{
    return mHandle && GetString(mHandle, key, out);
}

void LPropNode::SetData(const char* key, const void* bytes, u32 n)
{
    if (mHandle)
        SetData(mHandle, key, bytes, n);
}

void LPropNode::SetString(const char* key, const char* text)
{
    if (mHandle)
        SetString(mHandle, key, text);
}

// Returns -1 when GetString fails and 0 when the text does not start with a number. Null values
// only counts the numbers, and maximum is then ignored.
i32 LPropNode::ReadInts(const char* key, i64* values, u32 maximum)
{
    LStr text;
    if (!GetString(key, text))
        return -1;
    u32 limit = values && maximum < kMaxCount ? maximum : kMaxCount;
    LMemReadStream reader(text.CStr(), text.Length());
    u32 count = 0;
    i32 value = 0;
    // The limit is tested before reading, so values is not written beyond maximum.
    while (count < limit && ReadIntInLine(reader, value)) {
        if (values)
            values[count] = value;
        ++count;
        u8 c = 0;
        if (!reader.ReadChar(c))
            break;
        // "1.75 20" gives 1 and 20: the point starts the skip over 75, which could otherwise be
        // taken for a number of its own. Any other character is put back for the next read.
        if (c != '.') {
            reader.Unget();
            continue;
        }
        // The fraction of a number written with a point: its rest is not read.
        while (reader.ReadChar(c)) {
            if (IsBlank(c)) {
                reader.Unget();
                break;
            }
        }
    }
    return i32(count);
}

// Follows ReadInts in its results and in the meaning of null values.
i32 LPropNode::ReadDoubles(const char* key, f64* values, u32 maximum)
{
    LStr text;
    if (!GetString(key, text))
        return -1;
    u32 limit = values && maximum < kMaxCount ? maximum : kMaxCount;
    LMemReadStream reader(text.CStr(), text.Length());
    LStrBuilder word;
    u32 count = 0;
    while (count < limit) {
        word.Clear();
        // The first word that does not start like a number ends the list, and the values before it
        // stand.
        if (!ReadWordInLine(reader, word) || !StartsWithNumber(word.CStr()))
            break;
        if (values)
            values[count] = StrToDouble(word.CStr());
        ++count;
    }
    return i32(count);
}

void LPropNode::WriteInts(const char* key, const i64* values, u32 n)
{
    // The loop calls the global WriteInt by its qualified name because the member of that name
    // hides it. With n = 0 SetString still runs, with no numbers in the text.
    LStrBuilder text;
    for (u32 i = 0; i < n; ++i) {
        ::WriteInt(values[i], text);
        text.AppendChar(' ');
    }
    if (!text.HasError()) // out of memory: the old value rather than a cut one
        SetString(key, text.CStr());
}

void LPropNode::WriteDoubles(const char* key, const f64* values, u32 n)
{
    LStrBuilder text;
    for (u32 i = 0; i < n; ++i) {
        // "%g": six significant digits, trailing zeros cut, in the C locale's form.
        char number[40];
        // Six digits with sign, point and exponent, as in -1.23457e-308, take 13 characters, so 40
        // are enough and the error code is not tested. 1234567 becomes 1.23457e+06.
        std::to_chars_result r =
            std::to_chars(number, number + sizeof number, values[i], std::chars_format::general, 6);
        // to_chars writes no NUL, so the length comes from r.ptr.
        text.Append(number, u32(r.ptr - number));
        text.AppendChar(' ');
    }
    if (!text.HasError()) // out of memory: the old value rather than a cut one
        SetString(key, text.CStr());
}

i64 LPropNode::ReadInt(const char* key, i64 def)
{
    i64 value = 0;
    // Both -1 (no text) and 0 (no number in it) lead to def.
    return ReadInts(key, &value, 1) == 1 ? value : def;
}

void LPropNode::WriteInt(const char* key, i64 value)
{
    // Stored as a list of one, so 42 is written as "42 " with the trailing space.
    WriteInts(key, &value, 1);
}
