/*
 * Describes the PHYS and PHUN records as constant field tables and hands them to two static
 * classes, from which NewPhysRecord builds an instance by looking PHYS up.
 */
#include "document/CPhysRecords.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

// The order must match CPhysField, whose values are positions in this table.
constexpr CRecordField kPhysFields[] = {
    FieldU32(0, 1),
    FieldU32(0, 0),
    FieldList(0, kFamilyYTVX, kKindPHUN),
};

constexpr CRecordField kPhunFields[] = {
    FieldArray(0, kArrayU8),
    FieldArray(0, kArrayFloat, kFieldQuiet, 5),
    FieldArray(0, kArrayFloat, kFieldQuiet, 5),
    FieldArray(0, kArrayU8),
};

} // namespace

CRecord* NewPhysRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTVX, kKindPHYS));
}

void RegisterPhysRecordClasses()
{
    static CRecordClass sPhys(kFamilyYTVX, kKindPHYS, std::size(kPhysFields), kPhysFields);
    static CRecordClass sPhun(kFamilyYTVX, kKindPHUN, std::size(kPhunFields), kPhunFields);
}
