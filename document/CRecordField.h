#pragma once

// Field descriptors: one per field, in a static table of each record class. The table is the
// layout of the record and of its files, so the order, codes, kinds, flags and defaults of a
// class must never change.

#include "foundation/LTypes.h"

#include <bit>

// What a field holds.
enum CFieldKind : u8 {
    kFieldI32 = 0,
    kFieldU32 = 1,
    kFieldU8 = 2,
    kFieldFloat = 3,  // 32-bit
    kFieldString = 4, // LStr
    kFieldArray = 5,  // typed array, element type in mArrayType
    kFieldRecord = 6, // owned sub-record or null
    kFieldList = 7,   // owned list of records (items may be null)
};

enum CFieldFlag : u8 {
    // Changes send no notices, nor attach or detach notices below the field; they still mark.
    kFieldQuiet = 1,
    // A sub-record or list item read from a file may be of any registered class.
    kFieldAnyClass = 2,
    // A sub-record that starts as null and that ResetField drops instead of resetting.
    kFieldOptional = 4,
};

// Element types of a typed array.
enum CArrayType : u8 {
    kArrayI32 = 0,
    kArrayU32 = 1,
    kArrayU8 = 2,
    kArrayFloat = 3,
    kArrayString = 4,
};

// Field index meaning "no field" in change notices.
constexpr u8 kNoField = 255;

struct CRecordField {
    u32 mCode;      // four-character code; 0 marks an unnamed field (never saved, never marks)
    u8 mKind;       // CFieldKind
    u8 mFlags;      // CFieldFlag bits
    u8 mDecimals;   // digits after the point when a float (or float array) is written as text
    u8 mArrayType;  // CArrayType, kind kFieldArray only
    u64 mDefault;   // integer kinds: the value, zero-extended; float: the float's bits
    const char* mDefaultText; // string kind: the initial text (null reads as ""); not owned
    u32 mClassFamily; // sub-record and list kinds: the declared class
    u32 mClassKind;

    bool IsNamed() const { return mCode != 0; }
    bool IsQuiet() const { return (mFlags & kFieldQuiet) != 0; }
    bool IsAnyClass() const { return (mFlags & kFieldAnyClass) != 0; }
    bool IsOptional() const { return (mFlags & kFieldOptional) != 0; }
};

// Makers for the static field tables.
constexpr CRecordField FieldI32(u32 code, i32 def = 0, u8 flags = 0)
{
    return {code, kFieldI32, flags, 0, 0, u64(u32(def)), nullptr, 0, 0};
}
constexpr CRecordField FieldU32(u32 code, u32 def = 0, u8 flags = 0)
{
    return {code, kFieldU32, flags, 0, 0, u64(def), nullptr, 0, 0};
}
constexpr CRecordField FieldU8(u32 code, u8 def = 0, u8 flags = 0)
{
    return {code, kFieldU8, flags, 0, 0, u64(def), nullptr, 0, 0};
}
constexpr CRecordField FieldFloat(u32 code, u8 decimals, f32 def = 0.0f, u8 flags = 0)
{
    return {code, kFieldFloat, flags, decimals, 0, u64(std::bit_cast<u32>(def)), nullptr, 0, 0};
}
constexpr CRecordField FieldString(u32 code, const char* def = "", u8 flags = 0)
{
    return {code, kFieldString, flags, 0, 0, 0, def, 0, 0};
}
constexpr CRecordField FieldArray(u32 code, u8 arrayType, u8 flags = 0, u8 decimals = 0)
{
    return {code, kFieldArray, flags, decimals, arrayType, 0, nullptr, 0, 0};
}
constexpr CRecordField FieldRecord(u32 code, u32 family, u32 kind, u8 flags = 0)
{
    return {code, kFieldRecord, flags, 0, 0, 0, nullptr, family, kind};
}
constexpr CRecordField FieldList(u32 code, u32 family, u32 kind, u8 flags = 0)
{
    return {code, kFieldList, flags, 0, 0, 0, nullptr, family, kind};
}
