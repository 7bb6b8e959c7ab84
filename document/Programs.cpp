/*
 * Keeps a program's values as a list of part id and value entries, and places whole programs in a
 * program list. FindValue is the shared look-up behind reading and setting, so both act on the
 * same entry when a part id occurs twice. Value changes pass a null undo context, while
 * InsertProgram works in the caller's context.
 */
#include "document/Programs.h"

#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CUndoGroup.h"

#include <bit>

namespace {

// Null records and records without a class fail the test. The field indexes used here belong to
// one class each, so callers check with this before they use them.
bool IsClass(const CRecord* record, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kind;
}

// The first entry of the part id, or null.
CRecord* FindValue(const CRecord* program, u32 partId)
{
    u32 count = GetListCount(program, kProgValues);
    for (u32 i = 0; i < count; ++i) {
        CRecord* entry = GetListItem(program, kProgValues, i);
        if (IsClass(entry, kKindPRPR) && GetU32Field(entry, kProgValuePart) == partId)
            return entry;
    }
    return nullptr;
}

} // namespace

void SetProgParam(CRecord* program, u32 partId, u32 value)
{
    if (!IsClass(program, kKindPROG))
        return;
    // An existing entry is changed in place, so its position in the list does not move.
    if (CRecord* entry = FindValue(program, partId)) {
        SetU32Field(entry, nullptr, kProgValueValue, value, false);
        return;
    }
    CRecord* entry = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
    if (!entry)
        return;
    // Both fields are set while the entry is still detached, so it is complete when the list
    // receives it.
    SetU32Field(entry, nullptr, kProgValuePart, partId, false);
    SetU32Field(entry, nullptr, kProgValueValue, value, false);
    u32 count = GetListCount(program, kProgValues);
    u32 at = 0;
    // Skips ids up to and including the new one: with 3, 5, 9 and a new id 7 the scan stops at
    // index 2, giving 3, 5, 7, 9.
    while (at < count &&
           GetU32Field(GetListItem(program, kProgValues, at), kProgValuePart) <= partId)
        ++at;
    InsertListRecord(program, nullptr, kProgValues, at, entry);
}

void SetProgParamFloat(CRecord* program, u32 partId, f32 value)
{
    SetProgParam(program, partId, std::bit_cast<u32>(value));
}

bool GetProgParam(const CRecord* program, u32 partId, u32* value)
{
    // When false is returned, *value is left untouched, so a caller that wants a default must set
    // it beforehand.
    const CRecord* entry = IsClass(program, kKindPROG) ? FindValue(program, partId) : nullptr;
    if (!entry)
        return false;
    *value = GetU32Field(entry, kProgValueValue);
    return true;
}

void CopyProgParams(CRecord* destination, const CRecord* source)
{
    // Copying a program onto itself is a no-op. The destination's class is not checked here
    // because SetProgParam does so for each entry.
    if (!IsClass(source, kKindPROG) || destination == source)
        return;
    u32 count = GetListCount(source, kProgValues);
    for (u32 i = 0; i < count; ++i) {
        const CRecord* entry = GetListItem(source, kProgValues, i);
        if (IsClass(entry, kKindPRPR))
            SetProgParam(destination, GetU32Field(entry, kProgValuePart),
                         GetU32Field(entry, kProgValueValue));
    }
}

bool InsertProgram(CRecord* programs, LHandler* context, u32 index, CRecord* program)
{
    if (!IsClass(programs, kKindPRGS)) {
        // The caller has handed program over, so it is deleted even when the list is refused at
        // the start.
        DeleteRecord(program);
        return false;
    }
    // The group lasts until the function returns, so the filler programs and the final insertion
    // are undone together.
    CUndoGroup group(context);
    // With one program in the list and index 3, empty programs are appended at 1 and 2 and the new
    // one goes to 3. An index within the list needs no filling.
    while (GetListCount(programs, kProgListItems) < index) {
        CRecord* empty = NewProgRecord();
        if (!empty ||
            !InsertListRecord(programs, context, kProgListItems,
                              GetListCount(programs, kProgListItems), empty)) {
            DeleteRecord(program);
            return false;
        }
    }
    return InsertListRecord(programs, context, kProgListItems, index, program);
}
