/*
 * Defines a list record, its row record and a creator that looks the list class up, which works
 * once both classes are registered.
 */
#include "document/CFncsRecords.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr CRecordField kFncsFields[] = {
    FieldList(0, kFamilyYTVX, kKindFNUG),
};

// Positions must match CFncsUnitField: inputs and outputs are both u8 arrays, so swapping them
// would still compile.
constexpr CRecordField kFnugFields[] = {
    FieldU32(0),
    FieldArray(0, kArrayU8),
    FieldArray(0, kArrayU8),
};

} // namespace

CRecord* NewFncsRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTVX, kKindFNCS));
}

void RegisterFncsRecordClasses()
{
    static CRecordClass sFncs(kFamilyYTVX, kKindFNCS, std::size(kFncsFields), kFncsFields);
    static CRecordClass sFnug(kFamilyYTVX, kKindFNUG, std::size(kFnugFields), kFnugFields);
}
