/*
 * Defines a record with a single parameter-list field, which isn't optional, so NewRecord builds
 * the list along with it once the class is registered.
 */
#include "document/CPrfsRecord.h"

#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr CRecordField kPrfsFields[] = {
    FieldRecord(FourCC("misc"), kFamilyYUND, kKindPRMS),
};

} // namespace

CRecord* NewPrfsRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTVX, kKindPRFS));
}

void RegisterPrfsRecordClass()
{
    static CRecordClass sPrfs(kFamilyYTVX, kKindPRFS, std::size(kPrfsFields), kPrfsFields);
}
