/*
 * Shows each IO unit of the set as a row of three pin counts and writes edits back to the unit's
 * record. Row and list index are the same number, so there is no lookup between them. An edit
 * travels from a cell's number field through HandleEvent to SetCounts, which changes only the
 * record; the rows are refreshed when the change notice reaches RecordChanged. The listener must
 * be registered and removed with the same object and function.
 */
#include "editor/CTXsIoList.h"

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "editor/CTXsDocContext.h"
#include "controls/DialogResources.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"

#include <algorithm>
#include <string>

namespace {

// In the order of kDigitalIns, kAnalogIns and kDigitalOuts, because SetCounts uses its selector as
// an index here.
constexpr u8 kCountFields[3] = {kIoUnitDigitalIns, kIoUnitAnalogIns, kIoUnitDigitalOuts};

} // namespace

CTXsIoCell::CTXsIoCell(LPane* list)
    : LListCell(list),
      mNumber(this, 0),
      mDigitalIns(this, 0, 0),
      mAnalogIns(this, 0, 0),
      mDigitalOuts(this, 0, 0)
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    mNumber.SetFont(fixed);
    mNumber.SetAlignment(1);
    SetLayout(LoadDialogLayout("IOCELL"));
}

CTXsIoList::CTXsIoList(LPane* owner, const CTXsDocContext* context)
    : LCellListPane(owner, 0, false, false), mContext(context)
{
    InsertCols(0, 1);
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->AddListener(this, &CTXsIoList::OnRecordChange);
    GetPrototypeCell();
    MatchUnits();
}

CTXsIoList::~CTXsIoList()
{
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->RemoveListener(this, &CTXsIoList::OnRecordChange);
}

CRecord* CTXsIoList::Set() const
{
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

LListCell* CTXsIoList::NewCell()
{
    return new CTXsIoCell(this);
}

bool CTXsIoList::FillCell(LListCell* listCell, const CLPoint& item)
{
    // The sign is tested before the cast; a negative row would otherwise become a huge index.
    const CRecord* unit = item.mY >= 0 ? GetListItem(Set(), kSetIoUnits, u32(item.mY)) : nullptr;
    if (!unit || !listCell)
        return false;
    auto* cell = static_cast<CTXsIoCell*>(listCell);
    cell->mNumber.SetText(LStr(std::to_string(item.mY + 1).c_str()));
    // Only the low byte of each stored count is used, here and in SetCounts.
    const i32 digitalIns = u8(GetU32Field(unit, kIoUnitDigitalIns));
    const i32 analogIns = u8(GetU32Field(unit, kIoUnitAnalogIns));
    const i32 digitalOuts = u8(GetU32Field(unit, kIoUnitDigitalOuts));
    const i32 pins = i32(kUnitPins);
    cell->mDigitalIns.SetRange(0, f32(pins), 1);
    // Each upper limit is what the counts before it leave over. With 10 digital and 4 analogue
    // inputs the limits are 34, 24 and 20. The lower bound of 0 covers stored counts that add up
    // to more than 34.
    cell->mAnalogIns.SetRange(0, f32(std::max(pins - digitalIns, 0)), 1);
    cell->mDigitalOuts.SetRange(0, f32(std::max(pins - digitalIns - analogIns, 0)), 1);
    cell->mDigitalIns.SetValue(digitalIns);
    cell->mAnalogIns.SetValue(analogIns);
    cell->mDigitalOuts.SetValue(digitalOuts);
    return true;
}

void CTXsIoList::SetCounts(i32 row, u32 which, i32 value)
{
    CRecord* unit = row >= 0 ? GetListItem(Set(), kSetIoUnits, u32(row)) : nullptr;
    if (!unit || which > kDigitalOuts)
        return;
    u32 counts[3];
    for (u32 i = 0; i < 3; ++i)
        counts[i] = u8(GetU32Field(unit, kCountFields[i]));
    counts[which] = u32(std::max(value, 0));
    // Earlier counts win, whichever one was edited. From 20, 10, 4, setting the digital inputs to
    // 30 gives 30, 4, 0, while setting the outputs to 9 leaves 4. The order matters for the
    // arithmetic too: each count is limited before it is subtracted, so the unsigned differences
    // can't wrap below zero.
    counts[0] = std::min(counts[0], kUnitPins);
    counts[1] = std::min(counts[1], kUnitPins - counts[0]);
    counts[2] = std::min(counts[2], kUnitPins - counts[0] - counts[1]);
    CUndoGroup step(this);
    for (u32 i = 0; i < 3; ++i)
        SetU32Field(unit, this, kCountFields[i], counts[i], false);
}

LEvent CTXsIoList::HandleEvent(LEvent event)
{
    CLPoint item;
    if (event.mSender && event.Is(CNumVol_Fix)) {
        // Finds the cell that holds the sending field and sets item to its place; the row of that
        // place is the unit's index.
        if (auto* cell = static_cast<CTXsIoCell*>(FindItemOfPane(event.mSender, item))) {
            CNumVol* fields[3] = {&cell->mDigitalIns, &cell->mAnalogIns, &cell->mDigitalOuts};
            for (u32 i = 0; i < 3; ++i) {
                if (event.mSender == fields[i]) {
                    // The value is brought into the field's range first, then cut to a whole
                    // number.
                    SetCounts(item.mY, i, i32(fields[i]->Clamp(fields[i]->GetValue())));
                    return LEvent{};
                }
            }
        }
    }
    return LCellListPane::HandleEvent(event);
}

// Adds or removes rows at the end only, then refills them all, so it does not matter which units
// changed places.
void CTXsIoList::MatchUnits()
{
    const i32 want = i32(GetListCount(Set(), kSetIoUnits));
    if (Rows() > want)
        RemoveRows(want, Rows() - want);
    else if (Rows() < want)
        InsertRows(Rows(), want - Rows());
    RefreshAll();
}

void CTXsIoList::OnRecordChange(void* self, CRecordChange* change)
{
    static_cast<CTXsIoList*>(self)->RecordChanged(change);
}

void CTXsIoList::RecordChanged(const CRecordChange* change)
{
    const CRecord* record = change->mRecord;
    // A change inside one unit: the record must be an item of this set's unit list, and its list
    // index is the row to refresh.
    if (change->mKind == CRecordChange::kFieldChanged && record && record->mParent == Set() &&
        record->mFieldIndex == kSetIoUnits && record->mListIndex >= 0) {
        RefreshItem({0, record->mListIndex});
        return;
    }
    if (record != Set() || change->mField != kSetIoUnits)
        return;
    switch (change->mKind) {
    case CRecordChange::kItemInserted:
        InsertRows(i32(change->mItem), 1);
        RefreshAll(); // the numbers of the rows below change
        break;
    case CRecordChange::kItemRemoved:
        RemoveRows(i32(change->mItem), 1);
        RefreshAll();
        break;
    // The list was replaced or reordered as a whole. After a move the row count already fits, so
    // only the refill has an effect.
    case CRecordChange::kFieldChanged:
    case CRecordChange::kItemMoved:
        MatchUnits();
        break;
    default:
        break;
    }
}
