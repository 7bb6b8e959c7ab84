/*
 * Defines the document root's field table, the class built on it, and a creator that finds this
 * class by family and kind, so registration must come first.
 */
#include "document/CDsgnRecord.h"

#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CSetRecords.h"

#include <iterator>

namespace {

// Entries stand in CDsgnField order, since fields are addressed by position.
constexpr CRecordField kDsgnFields[] = {
    FieldRecord(FourCC("tvxs"), kFamilyYTVX, kKindTVXS),
    FieldRecord(FourCC("prgs"), kFamilyYTVX, kKindPRGS),
};

} // namespace

CRecord* NewDsgnRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTXS, kKindDSGN));
}

void RegisterDsgnRecordClass()
{
    static CRecordClass sDsgn(kFamilyYTXS, kKindDSGN, std::size(kDsgnFields), kDsgnFields);
}
