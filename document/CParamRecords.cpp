/*
 * Defines the record classes for named values, their lists and tables of such lists. The table
 * class also has a hook that intercepts changes of its column count. The hook keeps a separate,
 * capped shown count and moves it one column at a time, so listeners follow single columns instead
 * of a jump.
 */
#include "document/CParamRecords.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"

#include <iterator>

namespace {

constexpr CRecordField kPramFields[] = {
    FieldString(FourCC("i   "), "", kFieldQuiet),
    FieldString(FourCC("v   ")),
    FieldRecord(FourCC("prms"), kFamilyYUND, kKindPRMS, kFieldQuiet | kFieldOptional),
};

constexpr CRecordField kPrmsFields[] = {
    FieldList(FourCC("prms"), kFamilyYUND, kKindPRAM),
};

constexpr CRecordField kPrmtFields[] = {
    FieldU32(FourCC("cols")),
    FieldList(FourCC("elms"), kFamilyYUND, kKindPRMS),
    FieldU32(0),
    FieldU32(0),
    FieldU32(0, 0, kFieldQuiet),
    FieldU32(0),
    FieldU8(0, 0, kFieldQuiet),
};

// The shown column count is the hook's own state: it is written directly, never through a
// setter, so that only the notices below go out.
void SetShownCols(CRecord* table, u32 cols)
{
    table->Slot(kParamTableShownCols).mBits = cols;
}

// The shown count that 'cols' asks for.
u32 ShownColsFor(const CRecord* table)
{
    // A stored count of 300 gives 256; the stored field itself is not altered.
    u32 cols = GetU32Field(table, kParamTableCols);
    return cols < kParamTableMaxCols ? cols : kParamTableMaxCols;
}

} // namespace

CRecord* NewParamsRecord()
{
    return NewRecord(FindRecordClass(kFamilyYUND, kKindPRMS));
}

// Returns 0 for operations and changes it leaves alone, and 1 once it has dealt with a change of
// the column count.
i32 ParamTableClassHook(i32 op, void* arg)
{
    if (op != kHookChange)
        return 0;
    CRecordChange* change = static_cast<CRecordChange*>(arg);
    if (change->mKind != CRecordChange::kFieldChanged || change->mField != kParamTableCols)
        return 0;
    CRecord* table = change->mRecord;
    u32 cols = ShownColsFor(table);
    if (GetU8Field(table, kParamTableEditKind) != 0) {
        SetShownCols(table, cols);
        return 1;
    }
    CRecordRoot* holder = GetRecordRoot(table);
    // During a notice the shown count equals the index of the column concerned. Growing from 2 to
    // 3, listeners read 2, the column to come; shrinking from 3 to 2, they also read 2, the column
    // just dropped. The count is read afresh for each round, since a listener may have moved it.
    for (u32 shown = GetU32Field(table, kParamTableShownCols); shown != cols;
         shown = GetU32Field(table, kParamTableShownCols)) {
        if (shown < cols) {
            NotifyFieldChange(table, nullptr, holder, kParamTableShownCols, 0);
            SetShownCols(table, shown + 1);
        } else {
            SetShownCols(table, shown - 1);
            NotifyFieldChange(table, nullptr, holder, kParamTableShownCols, 0);
        }
        // A listener may change 'cols' again; follow the newest count.
        cols = ShownColsFor(table);
    }
    return 1;
}

void RegisterParamRecordClasses()
{
    static CRecordClass sPram(kFamilyYUND, kKindPRAM, std::size(kPramFields), kPramFields);
    static CRecordClass sPrms(kFamilyYUND, kKindPRMS, std::size(kPrmsFields), kPrmsFields);
    // Only the table class is given the hook; the other two are plain field tables.
    static CRecordClass sPrmt(kFamilyYUND, kKindPRMT, std::size(kPrmtFields), kPrmtFields,
                              ParamTableClassHook);
}
