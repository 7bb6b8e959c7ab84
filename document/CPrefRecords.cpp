/*
 * Lays out the preference record and its document references as two field tables, each bound to a
 * record class by the registration function. NewPrefRecord finds the first class by family and
 * kind, so registration has to come first.
 */
#include "document/CPrefRecords.h"

#include "document/CParamRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr u32 kMisc = FourCC("misc");

// Positions here are the CPrefField values that accessors take, so a field can't be moved without
// changing the enum.
constexpr CRecordField kPrefFields[] = {
    FieldString(FourCC("Dlst"), "", kFieldQuiet),
    FieldRecord(FourCC("vwpf"), kFamilyYUND, kKindPRMS, kFieldQuiet),
    FieldRecord(FourCC("mnky"), kFamilyYUND, kKindPRMT, kFieldQuiet),
    FieldList(FourCC("Ddcs"), kFamilyYTXS, kKindPRDC, kFieldQuiet),
    FieldRecord(kMisc, kFamilyYUND, kKindPRMS, kFieldQuiet),
};

constexpr CRecordField kPrdcFields[] = {
    FieldU8(FourCC("Dopn"), 0, kFieldQuiet),
    FieldString(FourCC("Dspc")),
    FieldArray(FourCC("wplc"), kArrayI32, kFieldQuiet),
    FieldRecord(kMisc, kFamilyYUND, kKindPRMS, kFieldQuiet),
    FieldRecord(FourCC("phct"), kFamilyYTVX, kKindPROG),
};

} // namespace

CRecord* NewPrefRecord()
{
    return NewRecord(FindRecordClass(kFamilyYTXS, kKindPREF));
}

void RegisterPrefRecordClasses()
{
    static CRecordClass sPref(kFamilyYTXS, kKindPREF, std::size(kPrefFields), kPrefFields);
    static CRecordClass sPrdc(kFamilyYTXS, kKindPRDC, std::size(kPrdcFields), kPrdcFields);
}
