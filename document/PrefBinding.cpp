/*
 * Copies a record tree to and from a property-tree node by walking the field table of the record's
 * class, so no record class needs code of its own here. ExportRecordToPrefs and
 * ImportRecordFromPrefs go through the fields by index and hand each to ExportField or
 * ImportField, which switch on the field kind. Sub-records and list items lead back into the same
 * two functions, one child node deeper. The two directions have to agree on keys and text forms,
 * so a change to one switch needs its counterpart in the other.
 */
#include "document/PrefBinding.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "foundation/FourCCText.h"
#include "foundation/LPropNode.h"
#include "foundation/NumberText.h"

#include <bit>
#include <memory>
#include <new>

namespace {

// Null means out of memory, which callers test before use; the plain nothrow form avoids an
// exception. At least one element is requested, so an empty array still has a valid pointer to
// pass on. Numbers come uninitialised, so a caller must fill what it uses.
template <class T>
std::unique_ptr<T[]> NewArray(u32 n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n ? n : 1]);
}

void ExportArray(LPropNode& node, const char* key, const CRecord* record, u8 field,
                 u8 arrayType)
{
    u32 n = GetArrayLength(record, field);
    const void* data = GetArrayData(record, field);
    switch (arrayType) {
    case kArrayI32:
    case kArrayU32: {
        auto values = NewArray<i64>(n);
        if (!values)
            return;
        for (u32 i = 0; i < n; ++i) {
            // Elements are read as raw 32-bit patterns, and the array type decides how they widen.
            // The bits 0xFFFFFFFC become -4 for an i32 array but 4294967292 for a u32 array;
            // widening both the same way would store a wrong number for one of them.
            u32 bits = static_cast<const u32*>(data)[i];
            values[i] = arrayType == kArrayI32 ? i64(i32(bits)) : i64(bits);
        }
        node.WriteInts(key, values.get(), n);
        break;
    }
    case kArrayU8:
        node.SetData(key, data, n);
        break;
    case kArrayFloat: {
        auto values = NewArray<f64>(n);
        if (!values)
            return;
        for (u32 i = 0; i < n; ++i)
            values[i] = static_cast<const f32*>(data)[i];
        node.WriteDoubles(key, values.get(), n);
        break;
    }
    case kArrayString: {
        // Removed first, so that no text of a longer array stays behind.
        node.Remove(key);
        // Texts go under "s0", "s1" and so on without gaps, because ImportStrings finds the length
        // by counting up to the first missing key.
        LPropNode child(node, key);
        for (u32 i = 0; i < n; ++i)
            child.SetString(IndexedKey("s", i).CStr(), static_cast<const LStr*>(data)[i].CStr());
        break;
    }
    default:
        break;
    }
}

void ExportField(LPropNode& node, const CRecord* record, u8 field)
{
    const CRecordField& f = record->mClass->Field(field);
    if (!f.IsNamed())
        return;
    // The text stays in a local variable because key is only a pointer obtained from it and is
    // used throughout the switch.
    LStr keyText = FourCCToString(f.mCode);
    const char* key = keyText.CStr();
    switch (f.mKind) {
    case kFieldI32:
        node.WriteInt(key, GetI32Field(record, field));
        break;
    case kFieldU32:
        node.WriteInt(key, GetU32Field(record, field));
        break;
    case kFieldU8:
        node.WriteInt(key, GetU8Field(record, field));
        break;
    case kFieldFloat:
        node.SetString(key, FormatFloat(f.mDecimals, GetFloatField(record, field)).CStr());
        break;
    case kFieldString:
        node.SetString(key, GetStringField(record, field).CStr());
        break;
    case kFieldArray:
        ExportArray(node, key, record, field, f.mArrayType);
        break;
    case kFieldRecord:
        if (const CRecord* sub = GetSubRecord(record, field)) {
            LPropNode child(node, key);
            ExportRecordToPrefs(child, sub);
        }
        break;
    case kFieldList: {
        node.Remove(key);
        LPropNode child(node, key);
        u32 count = GetListCount(record, field);
        for (u32 i = 0; i < count; ++i) {
            // The item's node is opened before the record is looked at, so a null item still takes
            // its index. Without that, "a0", "a2" would end the list after one item on import.
            LPropNode item(child, IndexedKey("a", i).CStr());
            ExportRecordToPrefs(item, GetListItem(record, field, i));
        }
        break;
    }
    default:
        break;
    }
}

// Reads in two passes: a call without a buffer gives the number of values, then a second call
// fills a buffer of that size. A negative count leaves the field as it was, while a count of 0
// goes on and sets an empty array.
void ImportNumberArray(LPropNode& node, const char* key, CRecord* record, u8 field,
                       u8 arrayType)
{
    bool isFloat = arrayType == kArrayFloat;
    i32 count = isFloat ? node.ReadDoubles(key, nullptr, 0) : node.ReadInts(key, nullptr, 0);
    if (count < 0)
        return;
    u32 n = u32(count);
    // The elements of all three types are four bytes.
    auto elements = NewArray<u32>(n);
    if (!elements)
        return;
    if (isFloat) {
        auto values = NewArray<f64>(n);
        if (!values)
            return;
        n = u32(node.ReadDoubles(key, values.get(), n));
        // Each double is narrowed to f32 and its bits are kept in a u32 slot, so one buffer serves
        // float and integer arrays. For example, 0.5 is held as 0x3F000000.
        for (u32 i = 0; i < n; ++i)
            elements[i] = std::bit_cast<u32>(f32(values[i]));
    } else {
        auto values = NewArray<i64>(n);
        if (!values)
            return;
        n = u32(node.ReadInts(key, values.get(), n));
        // Only the low 32 bits are kept, which undoes the widening in ExportArray for both signed
        // and unsigned elements: -4 gives 0xFFFFFFFC again.
        for (u32 i = 0; i < n; ++i)
            elements[i] = u32(values[i]);
    }
    SetArrayField(record, nullptr, field, elements.get(), n, false);
}

// The first GetData call has no buffer and only learns the size; the second fetches the bytes. A
// failed first call returns before the field is touched.
void ImportBytes(LPropNode& node, const char* key, CRecord* record, u8 field)
{
    u32 size = 0;
    if (!node.GetData(key, nullptr, size))
        return;
    auto bytes = NewArray<u8>(size);
    if (!bytes)
        return;
    node.GetData(key, bytes.get(), size);
    SetArrayField(record, nullptr, field, bytes.get(), size, false);
}

// Counts the texts up to the first missing index, then reads them again into an array of that
// length; with "s0", "s1" and "s3" present, two texts are taken. An absent child counts as no
// texts, so the field is set to an empty array, unlike other fields, which keep their value.
void ImportStrings(LPropNode& node, const char* key, CRecord* record, u8 field)
{
    LPropNode child(node, key, kPropLookUp);
    u32 n = 0;
    LStr text;
    while (child.GetString(IndexedKey("s", n).CStr(), text))
        ++n;
    auto texts = NewArray<LStr>(n);
    if (!texts)
        return;
    for (u32 i = 0; i < n; ++i)
        child.GetString(IndexedKey("s", i).CStr(), texts[i]);
    SetArrayField(record, nullptr, field, texts.get(), n, false);
}

void ImportSubRecord(LPropNode& node, const char* key, CRecord* record, u8 field,
                     const CRecordField& f)
{
    LPropNode child(node, key, kPropLookUp);
    if (!child.Exists())
        return;
    // An existing sub-record is filled in place, so fields without a key in the child keep their
    // values. Only an empty field gets a new record, of the class the field declares.
    if (!GetSubRecord(record, field)) {
        CRecord* sub = NewRecord(FindRecordClass(f.mClassFamily, f.mClassKind));
        if (!sub)
            return;
        SetSubRecord(record, nullptr, field, sub);
    }
    // The sub-record is fetched from the field again instead of reusing the pointer made above, so
    // the import goes into whatever the field really holds and is skipped if it holds nothing.
    if (CRecord* sub = GetSubRecord(record, field))
        ImportRecordFromPrefs(child, sub);
}

void ImportList(LPropNode& node, const char* key, CRecord* record, u8 field,
                const CRecordField& f)
{
    // The class lookup and the child lookup both come before the deletions, so an unknown class or
    // an absent child leaves the present items alone. A child that exists but has no "a0" empties
    // the list.
    const CRecordClass* cls = FindRecordClass(f.mClassFamily, f.mClassKind);
    if (!cls)
        return;
    LPropNode child(node, key, kPropLookUp);
    if (!child.Exists())
        return;
    // Deletes from the end, so the remaining indexes stay valid: three items go as 2, 1, 0. The
    // counter is unsigned, hence the test on i and the use of i - 1.
    for (u32 i = GetListCount(record, field); i > 0; --i)
        DeleteListRecord(record, nullptr, field, i - 1);
    for (u32 i = 0;; ++i) {
        LPropNode itemNode(child, IndexedKey("a", i).CStr(), kPropLookUp);
        if (!itemNode.Exists())
            break;
        CRecord* item = NewRecord(cls);
        if (!item)
            break;
        // Read while detached: one insertion notice instead of one per field.
        ImportRecordFromPrefs(itemNode, item);
        // The current count is the insertion index, so each item is appended and the stored order
        // is kept. The first failed insertion ends the import with the items read so far.
        if (!InsertListRecord(record, nullptr, field, GetListCount(record, field), item))
            break;
    }
}

void ImportField(LPropNode& node, CRecord* record, u8 field)
{
    const CRecordField& f = record->mClass->Field(field);
    if (!f.IsNamed())
        return;
    LStr keyText = FourCCToString(f.mCode);
    const char* key = keyText.CStr();
    switch (f.mKind) {
    case kFieldI32:
    case kFieldU32:
    case kFieldU8: {
        i64 value = 0;
        // A single slot is offered, and the field is set only when exactly one value is reported.
        // Any other result keeps the old value instead of writing the initial 0.
        if (node.ReadInts(key, &value, 1) == 1)
            SetScalarField(record, nullptr, field, u64(value), false);
        break;
    }
    case kFieldFloat: {
        LStr text;
        if (node.GetString(key, text))
            SetFloatField(record, nullptr, field, false, f32(StrToDouble(text.CStr())));
        break;
    }
    case kFieldString: {
        LStr text;
        if (node.GetString(key, text))
            SetStringField(record, nullptr, field, text, false);
        break;
    }
    case kFieldArray:
        if (f.mArrayType == kArrayString)
            ImportStrings(node, key, record, field);
        else if (f.mArrayType == kArrayU8)
            ImportBytes(node, key, record, field);
        else
            ImportNumberArray(node, key, record, field, f.mArrayType);
        break;
    case kFieldRecord:
        ImportSubRecord(node, key, record, field, f);
        break;
    case kFieldList:
        ImportList(node, key, record, field, f);
        break;
    default:
        break;
    }
}

} // namespace

void ExportRecordToPrefs(LPropNode& node, const CRecord* record)
{
    if (!record || !record->mClass)
        return;
    u32 count = record->mClass->FieldCount();
    // Field indexes are passed as u8 throughout the record functions, so the loop counts in u32
    // and narrows at the call.
    for (u32 i = 0; i < count; ++i)
        ExportField(node, record, u8(i));
}

void SaveRecordToPrefs(LPropNode& node, const CRecord* record)
{
    ExportRecordToPrefs(node, record);
}

void ImportRecordFromPrefs(LPropNode& node, CRecord* record)
{
    if (!record || !record->mClass)
        return;
    u32 count = record->mClass->FieldCount();
    for (u32 i = 0; i < count; ++i)
        ImportField(node, record, u8(i));
}

void LoadRecordFromPrefs(LPropNode& node, CRecord* record)
{
    if (!record || !record->mClass)
        return;
    // The reset has to come first: the import skips fields whose key is missing, so values from
    // before the load would otherwise survive among the loaded ones.
    ResetRecord(record);
    ImportRecordFromPrefs(node, record);
}
