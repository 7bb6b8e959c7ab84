/*
 * Builds three nested record layouts: a list of programs, each holding a name and a list of part
 * and value pairs. The tables fix the field positions, and registration turns them into the
 * classes that NewProgRecord looks up.
 */
#include "document/CProgRecords.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr CRecordField kPrgsFields[] = {
    FieldList(FourCC("prgs"), kFamilyYTVX, kKindPROG),
};

constexpr CRecordField kProgFields[] = {
    FieldString(FourCC("name")),
    FieldList(FourCC("prms"), kFamilyYTVX, kKindPRPR),
};

constexpr CRecordField kPrprFields[] = {
    FieldU32(FourCC("ptid")),
    FieldU32(FourCC("valu")),
};

} // namespace

CRecord* NewProgRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTVX, kKindPROG));
}

void RegisterProgRecordClasses()
{
    static CRecordClass sPrgs(kFamilyYTVX, kKindPRGS, std::size(kPrgsFields), kPrgsFields);
    static CRecordClass sProg(kFamilyYTVX, kKindPROG, std::size(kProgFields), kProgFields);
    static CRecordClass sPrpr(kFamilyYTVX, kKindPRPR, std::size(kPrprFields), kPrprFields);
}
