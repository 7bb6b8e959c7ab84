/*
 * Shows the accepted parts of a set as rows and carries edits back into the part records. An edit
 * reaches HandleEvent, and WriteAssignment puts it into the part's parameters; the resulting
 * change notice comes back through RecordChanged, which refreshes a row or calls Rebuild. Both
 * directions go through mRows, the sorted map from row to part index. Since it holds indexes and
 * not pointers, it is out of date as soon as the part list changes and has to be rebuilt then.
 */
#include "editor/CTXsAsnList.h"

#include "document/CDsgnRecord.h"
#include "document/CPrefRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/IoAssign.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "document/SetEditing.h"
#include "editor/CTXsDocContext.h"
#include "framework/LEventNames.h"

#include <algorithm>

namespace {

// False for a null record and for one without a class, so RecordChanged can pass a notice's record
// unchecked.
bool IsRecordOf(const CRecord* record, u32 family, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == family &&
           record->mClass->Kind() == kind;
}

} // namespace

CTXsAsnList::CTXsAsnList(LPane* owner, const CTXsDocContext* context)
    : LCellListPane(owner, 0, false, false), mContext(context)
{
    InsertCols(0, 1);
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->AddListener(this, &CTXsAsnList::OnRecordChange);
    if (CRecordRoot* holder = GetRecordRoot(mContext->mDocRef))
        holder->AddListener(this, &CTXsAsnList::OnRecordChange);
}

CTXsAsnList::~CTXsAsnList()
{
    // The holders are looked up again, not remembered, so mContext must still name the same
    // records as at construction for the listeners to come off.
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->RemoveListener(this, &CTXsAsnList::OnRecordChange);
    if (CRecordRoot* holder = GetRecordRoot(mContext->mDocRef))
        holder->RemoveListener(this, &CTXsAsnList::OnRecordChange);
}

CRecord* CTXsAsnList::Set() const
{
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

CRecord* CTXsAsnList::PartOfRow(i32 row) const
{
    if (row < 0 || size_t(row) >= mRows.size())
        return nullptr;
    return GetListItem(Set(), kSetParts, mRows[size_t(row)]);
}

i32 CTXsAsnList::RowOfPart(u32 partIndex) const
{
    // A part whose type the subclass does not accept is not in the map and gives -1.
    const auto at = std::find(mRows.begin(), mRows.end(), partIndex);
    return at == mRows.end() ? -1 : i32(at - mRows.begin());
}

void CTXsAsnList::Rebuild()
{
    const CRecord* set = Set();
    std::vector<u32> rows;
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i) {
        if (AcceptsPartType(GetU32Field(GetListItem(set, kSetParts, i), kPartType)))
            rows.push_back(i);
    }
    // With accepted parts at indexes 0, 2 and 4 of types 5, 3 and 5, the rows become 2, 0, 4: the
    // stable sort leaves the two parts of type 5 in the set's order.
    std::stable_sort(rows.begin(), rows.end(), [set](u32 a, u32 b) {
        return GetU32Field(GetListItem(set, kSetParts, a), kPartType) <
               GetU32Field(GetListItem(set, kSetParts, b), kPartType);
    });
    // The map is replaced before the row count changes, so that a cell filled meanwhile reads the
    // new map.
    mRows = std::move(rows);
    const i32 want = i32(mRows.size());
    // Rows are added or removed at the end just to match the count: from 5 rows to 3 this is
    // RemoveRows(3, 2). The rows that stay may now stand for other parts, which is why all are
    // refreshed afterwards.
    if (Rows() > want)
        RemoveRows(want, Rows() - want);
    else if (Rows() < want)
        InsertRows(Rows(), want - Rows());
    RefreshAll();
}

void CTXsAsnList::GetColumnPositions(i32 out[5])
{
    auto* cell = static_cast<CTXsAsnCell*>(GetPrototypeCell());
    if (!cell) {
        std::fill(out, out + 5, 0);
        return;
    }
    const auto centre = [](const LPane& pane) {
        return (pane.Rect().mLeft + pane.Rect().mRight) / 2;
    };
    out[0] = cell->mName.Rect().mLeft;
    out[1] = cell->mMemo.Rect().mLeft;
    out[2] = cell->mKind.Rect().mLeft;
    out[3] = centre(cell->mUnit);
    out[4] = centre(cell->mPin);
}

bool CTXsAsnList::FillCell(LListCell* listCell, const CLPoint& item)
{
    CRecord* part = PartOfRow(item.mY);
    // A row beyond the map or with a stale index has no part, and the cell is left as it was.
    if (!part || !listCell)
        return false;
    auto* cell = static_cast<CTXsAsnCell*>(listCell);
    cell->mName.SetText(GetPartLabel(part));
    cell->mMemo.SetText(GetStringField(part, kPartMemo));
    IoAssign assign;
    GetPartIoAssign(part, ParamsKey(), &assign);
    cell->mKind.SetSelectedIndex(assign.mKind);
    // The fields always show the stored numbers, also while hidden: a recycled cell must not
    // carry another row's numbers into this row when the kind is chosen.
    cell->mUnit.SetValue(assign.mUnit + 1);
    cell->mPin.SetValue(assign.mPin + 1);
    const u32 op = assign.mKind != 0 ? LPane::kOpShow : LPane::kOpHide;
    cell->mUnit.SetState(op);
    cell->mPin.SetState(op);
    return true;
}

void CTXsAsnList::WriteAssignment(CTXsAsnCell* cell, i32 row)
{
    CRecord* part = PartOfRow(row);
    if (!part)
        return;
    IoAssign assign;
    // A negative index becomes 0, not assigned. The numbers are clamped before 1 is taken off,
    // because a 0 would otherwise wrap to 255 in the u8; clamped, it becomes 1 and is stored as 0.
    // Kind, unit and pin are written together, whichever of them was edited.
    assign.mKind = u8(std::max(cell->mKind.GetSelectedIndex(), 0));
    assign.mUnit = u8(cell->mUnit.Clamp(cell->mUnit.GetValue()) - 1);
    assign.mPin = u8(cell->mPin.Clamp(cell->mPin.GetValue()) - 1);
    SetPartIoAssign(this, part, ParamsKey(), assign);
}

LEvent CTXsAsnList::HandleEvent(LEvent event)
{
    CLPoint item;
    if (event.mSender && (event.Is(LPopupList_Changed) || event.Is(CNumVol_Fix))) {
        if (auto* cell = static_cast<CTXsAsnCell*>(FindItemOfPane(event.mSender, item))) {
            // The sender is compared with the shared panes because a subclass's cell can hold
            // panes of its own that send the same events; those go on to the base class. item.mY
            // is the row that FindItemOfPane found.
            const bool fromKind = event.Is(LPopupList_Changed) && event.mSender == &cell->mKind;
            const bool fromNumber = event.Is(CNumVol_Fix) &&
                                    (event.mSender == &cell->mUnit || event.mSender == &cell->mPin);
            if (fromKind || fromNumber) {
                WriteAssignment(cell, item.mY);
                return LEvent{};
            }
        }
    }
    return LCellListPane::HandleEvent(event);
}

CRecord* CTXsAsnList::CurrentValues() const
{
    return GetSubRecord(mContext->mDocRef, kPrefDocPartValues);
}

u32 CTXsAsnList::CurrentInt(const CRecord* part) const
{
    // The value is looked up by the part's id, not by its place in the list, so reordering the
    // parts does not mix values up.
    return GetPhctInt(mContext->mDocRef, GetU32Field(part, kPartId));
}

f32 CTXsAsnList::CurrentFloat(const CRecord* part) const
{
    return GetPhctFloat(mContext->mDocRef, GetU32Field(part, kPartId));
}

void CTXsAsnList::SetCurrentInt(const CRecord* part, u32 value)
{
    SetPhctInt(mContext->mDocRef, GetU32Field(part, kPartId), value);
}

void CTXsAsnList::SetCurrentFloat(const CRecord* part, f32 value)
{
    SetPhctFloat(mContext->mDocRef, GetU32Field(part, kPartId), value);
}

void CTXsAsnList::OnRecordChange(void* self, CRecordChange* change)
{
    static_cast<CTXsAsnList*>(self)->RecordChanged(change);
}

void CTXsAsnList::RefreshPartIndex(u32 partIndex)
{
    const i32 row = RowOfPart(partIndex);
    if (row >= 0)
        RefreshItem({0, row});
}

void CTXsAsnList::RefreshPartId(u32 id)
{
    // Current values name their part by id while rows are mapped by index, so the id is turned
    // into an index and then into a row. An unknown id, or a part without a row, ends here without
    // a refresh.
    const i32 index = FindPartIndex(Set(), id);
    if (index >= 0)
        RefreshPartIndex(u32(index));
}

void CTXsAsnList::RecordChanged(const CRecordChange* change)
{
    const CRecord* record = change->mRecord;
    const u32 kind = change->mKind;
    // The parent test keeps out part records that are not direct children of this set.
    if (kind == CRecordChange::kFieldChanged && IsRecordOf(record, kFamilyYTVX, kKindPART) &&
        record->mParent == Set() && (change->mField == kPartMemo || change->mField == kPartNumber)) {
        if (record->mListIndex >= 0)
            RefreshPartIndex(u32(record->mListIndex));
        return;
    }
    // Attaching and detaching count as well as field changes, because a value record that appears
    // or goes also changes what the row shows. The separate test of mParent matters when
    // CurrentValues() is null: a record without a parent would otherwise match.
    if ((kind == CRecordChange::kFieldChanged || kind == CRecordChange::kTreeAttached ||
         kind == CRecordChange::kTreeDetached) &&
        IsRecordOf(record, kFamilyYTVX, kKindPRPR) && record->mParent &&
        record->mParent == CurrentValues()) {
        RefreshPartId(GetU32Field(record, kProgValuePart));
        return;
    }
    // The comparison relies on the order of the enumerators: the list notices must stay numbered
    // up to kItemMoved, or changes to the part list would be missed.
    if (record == Set() && change->mField == kSetParts && kind <= CRecordChange::kItemMoved) {
        Rebuild();
        return;
    }
    u32 index = 0;
    if (IsPartIoAssignChange(change, &index)) {
        RefreshPartIndex(index);
        return;
    }
    // Other parameters a row shows ("prg"): any change inside a part's parameters.
    if (IsPartParamsChange(change)) {
        const CRecord* part = record;
        // Climbs from the changed record to the direct child of the set, which is the part. If the
        // climb runs out of parents without meeting the set, part is null and no row is refreshed.
        while (part && part->mParent != Set())
            part = part->mParent;
        if (part && part->mListIndex >= 0)
            RefreshPartIndex(u32(part->mListIndex));
    }
}
