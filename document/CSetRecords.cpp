/*
 * Describes the set's record classes as constant field tables and builds one class object from
 * each. A set holds a configuration, lists of parts, connections, IO units and switch groups, and
 * a record of named values; connections and switch groups refer to parts by id. Code reaches
 * fields by position, so each table must keep the order of its enum in the header.
 */
#include "document/CSetRecords.h"

#include "document/CParamRecords.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr u32 kMemo = FourCC("memo");

constexpr CRecordField kTvxsFields[] = {
    FieldRecord(FourCC("cnfg"), kFamilyYTVX, kKindCNFG),
    FieldList(FourCC("prts"), kFamilyYTVX, kKindPART),
    FieldList(FourCC("cons"), kFamilyYTVX, kKindCONN),
    FieldList(FourCC("ious"), kFamilyYTVX, kKindIOUN),
    FieldList(FourCC("swgs"), kFamilyYTVX, kKindSWGP),
    FieldRecord(FourCC("misc"), kFamilyYUND, kKindPRMS),
};

// The last argument is the default: 'crds' starts at 2, giving 4 x 2 = 8 voices.
constexpr CRecordField kCnfgFields[] = {
    FieldU8(FourCC("crds"), 2),
    FieldU8(FourCC("ptrx"), 0),
};

// The parameters may be of any class; the declared class (kind 0) is never built because the
// field is optional.
constexpr CRecordField kPartFields[] = {
    FieldU32(FourCC("ptid")),
    FieldU32(FourCC("ptty")),
    FieldString(kMemo),
    FieldArray(FourCC("ptps"), kArrayI32),
    FieldArray(FourCC("invs"), kArrayString),
    FieldRecord(FourCC("cnfg"), kFamilyYTVX, 0, kFieldAnyClass | kFieldOptional),
    FieldU8(0),
    FieldU32(0),
};

constexpr CRecordField kConnFields[] = {
    FieldU32(FourCC("srcp")),
    FieldU32(FourCC("dstp")),
    FieldU8(FourCC("srco")),
    FieldU8(FourCC("dsti")),
    FieldArray(FourCC("scps"), kArrayI32),
};

constexpr CRecordField kIounFields[] = {
    FieldU32(FourCC("nmdi")),
    FieldU32(FourCC("nmai")),
    FieldU32(FourCC("nmdo")),
};

// CSwGrpExclusive reads 'pids' through a u32 pointer, so the element type must stay u32.
constexpr CRecordField kSwgpFields[] = {
    FieldString(kMemo),
    FieldU8(FourCC("amlt")),
    FieldU8(FourCC("aoff")),
    FieldArray(FourCC("pids"), kArrayU32),
};

} // namespace

void RegisterSetRecordClasses()
{
    // Built on the first call only; later calls do nothing. std::size keeps each count in step
    // with its table.
    static CRecordClass sTvxs(kFamilyYTVX, kKindTVXS, std::size(kTvxsFields), kTvxsFields);
    static CRecordClass sCnfg(kFamilyYTVX, kKindCNFG, std::size(kCnfgFields), kCnfgFields);
    static CRecordClass sPart(kFamilyYTVX, kKindPART, std::size(kPartFields), kPartFields);
    static CRecordClass sConn(kFamilyYTVX, kKindCONN, std::size(kConnFields), kConnFields);
    static CRecordClass sIoun(kFamilyYTVX, kKindIOUN, std::size(kIounFields), kIounFields);
    static CRecordClass sSwgp(kFamilyYTVX, kKindSWGP, std::size(kSwgpFields), kSwgpFields);
}
