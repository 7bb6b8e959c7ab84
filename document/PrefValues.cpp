/*
 * Gives typed access to preference values that are stored in generic records. Document-reference
 * values are found by field code through FieldNamed, panel-part values pass through the record's
 * 'phct' program to the functions of Programs.h, and rectangles are converted either from an i32
 * array field or from a named text. Readers fall back to a default when the value is absent, and
 * the setters for coded fields do nothing when the class lacks the field.
 */
#include "document/PrefValues.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/Params.h"
#include "document/Programs.h"
#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "foundation/TextScanner.h"
#include "foundation/VolumeUrl.h"

#include <bit>

namespace {

constexpr u32 kDopn = FourCC("Dopn");
constexpr u32 kDspc = FourCC("Dspc");
constexpr u32 kPhct = FourCC("phct");

// The index of the record's field with the code, or -1 (also for a null record).
i32 FieldNamed(const CRecord* record, u32 code)
{
    return record && record->mClass ? FindFieldIndex(record->mClass, code) : -1;
}

// Returns a fresh empty string on failure instead of url, so nothing the failed conversion may
// have left there reaches the caller.
LStr PathOf(const LStr& text)
{
    LStr url;
    if (!MakeDirPath(text.CStr(), url, false))
        return LStr();
    return url;
}

// The record's 'phct' program, or null.
CRecord* PhctOf(const CRecord* record)
{
    i32 field = FieldNamed(record, kPhct);
    return field < 0 ? nullptr : GetSubRecord(record, u8(field));
}

} // namespace

bool GetDocRefOpen(const CRecord* record)
{
    i32 field = FieldNamed(record, kDopn);
    // The sign has to be tested before the cast: -1 narrowed to u8 would become field index 255.
    return field >= 0 && GetU8Field(record, u8(field)) != 0;
}

void SetDocRefOpen(CRecord* record, bool open)
{
    i32 field = FieldNamed(record, kDopn);
    if (field >= 0)
        SetU8Field(record, nullptr, u8(field), open ? 1 : 0, false);
}

LStr GetDocRefPathString(const CRecord* record)
{
    i32 field = FieldNamed(record, kDspc);
    return field < 0 ? LStr() : GetStringField(record, u8(field));
}

LStr GetDocRefPath(const CRecord* record)
{
    return PathOf(GetDocRefPathString(record));
}

void SetDocRefPath(CRecord* record, const LStr& path)
{
    i32 field = FieldNamed(record, kDspc);
    if (field >= 0)
        SetStringField(record, nullptr, u8(field), path, false);
}

LStr GetPathField(const CRecord* record, u8 field)
{
    return PathOf(GetStringField(record, field));
}

void SetPathField(CRecord* record, u8 field, const LStr& path, LHandler* context)
{
    SetStringField(record, context, field, path, false);
}

CPrefRect GetRectField(const CRecord* record, u8 field)
{
    // The index is checked against the field count before the description is fetched. Kind,
    // element type and length are then checked because the data is read below as four i32 values;
    // four elements of a u8 array, for instance, would be only 4 bytes instead of 16.
    const CRecordField* f =
        record && record->mClass && field < record->mClass->FieldCount()
            ? &record->mClass->Field(field)
            : nullptr;
    if (!f || f->mKind != kFieldArray || f->mArrayType != kArrayI32 ||
        GetArrayLength(record, field) < 4)
        return CPrefRect();
    const i32* v = static_cast<const i32*>(GetArrayData(record, field));
    return CPrefRect{v[0], v[1], v[2], v[3]};
}

void SetRectField(CRecord* record, u8 field, const CPrefRect& rect, LHandler* context)
{
    // The order left, top, right, bottom must match the indexes GetRectField reads.
    const i32 values[4] = {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
    SetArrayField(record, context, field, values, 4, false);
}

u32 GetPhctInt(const CRecord* record, u32 partId)
{
    u32 value = 0;
    // A stored 0 and a missing entry look the same to the caller; GetProgParam is the call that
    // tells them apart.
    return GetProgParam(PhctOf(record), partId, &value) ? value : 0;
}

f32 GetPhctFloat(const CRecord* record, u32 partId)
{
    // The bits are reinterpreted, not converted: 0x3F000000 reads as 0.5. A missing part gives
    // bits 0, which is 0.0.
    return std::bit_cast<f32>(GetPhctInt(record, partId));
}

void SetPhctInt(CRecord* record, u32 partId, u32 value)
{
    // A record without a 'phct' program gives a null program here, which SetProgParam ignores; no
    // program is created, so the value is dropped.
    SetProgParam(PhctOf(record), partId, value);
}

void SetPhctFloat(CRecord* record, u32 partId, f32 value)
{
    SetProgParamFloat(PhctOf(record), partId, value);
}

LStr GetParamStringOr(const CRecord* params, const char* name, const char* def)
{
    return GetParamString(params, name, def);
}

CPrefRect ReadRectPref(const CRecord* params, const char* name)
{
    LStr text;
    if (FindParam(params, name, &text) < 0)
        return CPrefRect();
    LMemReadStream reader(text.CStr(), text.Length());
    i32 v[4] = {};
    // All four numbers must be read or none count: "10 20 300" gives the all-zero rectangle, not
    // one with a bottom of 0.
    for (i32& value : v)
        if (!ReadInt(reader, value))
            return CPrefRect();
    return CPrefRect{v[0], v[1], v[2], v[3]};
}

void WriteRectPref(CRecord* params, const char* name, const CPrefRect& rect)
{
    LStrBuilder text;
    const i32 values[4] = {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
    for (u32 i = 0; i < 4; ++i) {
        // The blank goes before every number but the first, so {10, 20, 300, 200} becomes "10 20
        // 300 200", in the order ReadRectPref expects.
        if (i)
            text.AppendChar(' ');
        WriteInt(values[i], text);
    }
    SetParam(params, nullptr, name, LStr(text.CStr(), text.Length()));
}
