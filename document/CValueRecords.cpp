/*
 * Ties six kinds of value record to constant field tables, each through a function-local static
 * CRecordClass. The class objects are built on the first call of RegisterValueRecordClasses, and
 * later calls build nothing more.
 */
#include "document/CValueRecords.h"

#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr u32 kValu = FourCC("valu");

constexpr CRecordField kCmsiFields[] = {FieldI32(kValu, 0, kFieldQuiet)};
constexpr CRecordField kCmuiFields[] = {FieldU32(kValu, 0, kFieldQuiet)};
constexpr CRecordField kCmucFields[] = {FieldU8(kValu, 0, kFieldQuiet)};
constexpr CRecordField kCmrlFields[] = {FieldFloat(kValu, 1, 0.0f, kFieldQuiet)};
constexpr CRecordField kCmstFields[] = {FieldString(kValu, "", kFieldQuiet)};

// The order must match CValueArrayField, whose values are positions in this table: 'uary' is the
// sixth entry and kValueArrayList is 5. A field inserted before it would shift that index.
constexpr CRecordField kCmarFields[] = {
    FieldArray(FourCC("inta"), kArrayI32, kFieldQuiet),
    FieldArray(FourCC("uina"), kArrayU32, kFieldQuiet),
    FieldArray(FourCC("ucha"), kArrayU8, kFieldQuiet),
    FieldArray(FourCC("rela"), kArrayFloat, kFieldQuiet, 1),
    FieldArray(FourCC("stra"), kArrayString, kFieldQuiet),
    FieldList(FourCC("uary"), 0, 0, kFieldQuiet | kFieldAnyClass | kFieldOptional),
};

} // namespace

void RegisterValueRecordClasses()
{
    // std::size takes the field count from the table itself, so a field added there needs no
    // change here.
    static CRecordClass sCmsi(kFamilyYUND, kKindCMSI, std::size(kCmsiFields), kCmsiFields);
    static CRecordClass sCmui(kFamilyYUND, kKindCMUI, std::size(kCmuiFields), kCmuiFields);
    static CRecordClass sCmuc(kFamilyYUND, kKindCMUC, std::size(kCmucFields), kCmucFields);
    static CRecordClass sCmrl(kFamilyYUND, kKindCMRL, std::size(kCmrlFields), kCmrlFields);
    static CRecordClass sCmst(kFamilyYUND, kKindCMST, std::size(kCmstFields), kCmstFields);
    static CRecordClass sCmar(kFamilyYUND, kKindCMAR, std::size(kCmarFields), kCmarFields);
}
