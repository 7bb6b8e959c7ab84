/*
 * Reads and changes single values inside the simulator's state trees and the device preferences.
 * The public functions first find the holding record through a helper that checks its class and
 * gives null for a wrong or missing one. IO units are found by list position, function-switch rows
 * by binary search on their key.
 */
#include "document/RunStateRecords.h"

#include "document/CFncsRecords.h"
#include "document/CParamRecords.h"
#include "document/CPhysRecords.h"
#include "document/CPrfsRecord.h"
#include "document/CRecord.h"
#include "document/Params.h"

#include <algorithm>

namespace {

// Family and kind are tested together because only the pair identifies a class.
bool IsClass(const CRecord* record, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYTVX &&
           record->mClass->Kind() == kind;
}

CRecord* PhysUnit(const CRecord* phys, u32 unit)
{
    if (!IsClass(phys, kKindPHYS))
        return nullptr;
    CRecord* item = GetListItem(phys, kPhysUnits, unit);
    return IsClass(item, kKindPHUN) ? item : nullptr;
}

// A row of another class counts as key 0 in the search, so FnugRow checks the class again before
// it accepts a match.
u32 RowKey(const CRecord* row)
{
    return IsClass(row, kKindFNUG) ? GetU32Field(row, kFncsUnitKey) : 0;
}

// The row of key among the rows sorted by key, or null.
CRecord* FnugRow(const CRecord* fncs, u32 key)
{
    if (!IsClass(fncs, kKindFNCS))
        return nullptr;
    const CRecordList* rows = fncs->Slot(kFncsUnits).mList;
    CRecord* const* begin = rows->Data();
    CRecord* const* end = begin + rows->Count();
    // The search needs rows in ascending key order. With keys 3, 7 and 9, looking for 8 stops at
    // 9, and the comparison below turns that into null.
    CRecord* const* at = std::lower_bound(
        begin, end, key, [](const CRecord* row, u32 k) { return RowKey(row) < k; });
    if (at == end)
        return nullptr;
    CRecord* row = *at;
    return IsClass(row, kKindFNUG) && RowKey(row) == key ? row : nullptr;
}

CRecord* PrfsParams(const CRecord* prfs)
{
    return IsClass(prfs, kKindPRFS) ? GetSubRecord(prfs, kPrfsMisc) : nullptr;
}

} // namespace

bool GetPhysInPin(const CRecord* phys, u32 unit, u32 pin)
{
    const CRecord* item = PhysUnit(phys, unit);
    // The pin is checked first because the read below indexes the raw bytes directly.
    if (!item || pin >= GetArrayLength(item, kPhysUnitDigitalIns))
        return false;
    return static_cast<const u8*>(GetArrayData(item, kPhysUnitDigitalIns))[pin] != 0;
}

void SetPhysOutPin(CRecord* phys, u32 unit, u32 pin, u8 state)
{
    if (CRecord* item = PhysUnit(phys, unit))
        SetArrayItem(item, nullptr, kPhysUnitDigitalOuts, pin, &state, false);
}

void SetFnugInput(CRecord* fncs, u32 key, u32 index, u8 state)
{
    if (CRecord* row = FnugRow(fncs, key))
        SetArrayItem(row, nullptr, kFncsUnitInputs, index, &state, false);
}

bool GetFnugOutput(const CRecord* fncs, u32 key, u32 index, u8* state)
{
    const CRecord* row = FnugRow(fncs, key);
    if (!row)
        return false;
    bool on = index < GetArrayLength(row, kFncsUnitOutputs) &&
              static_cast<const u8*>(GetArrayData(row, kFncsUnitOutputs))[index] != 0;
    *state = on ? 1 : 0;
    return true;
}

u8 GetPrfsMidiChannel(const CRecord* prfs)
{
    // The mask keeps the low four bits: a stored 18 reads as 2, and -1 reads as 15.
    return u8(GetParamInt(PrfsParams(prfs), kPrfsMidiChannel, 0) & 15);
}

void SetPrfsMidiChannel(CRecord* prfs, u32 channel)
{
    // The channel is stored as given; the range is applied on reading.
    SetParamInt(PrfsParams(prfs), nullptr, kPrfsMidiChannel, channel);
}
