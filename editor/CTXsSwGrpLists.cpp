/*
 * Two lists for editing switch groups: one shows the groups of the set, the other the member parts
 * of one chosen group. Groups are records in a list field, so shared row helpers move and delete
 * them; members are part ids in an array, and their list does both itself. Both write to the
 * records and let the listener on the record root bring the rows into line. Rows and selection can
 * therefore change in the middle of an edit, and anything needed from them is taken beforehand.
 */
#include "editor/CTXsSwGrpLists.h"

#include "controls/DialogResources.h"
#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsDocContext.h"
#include "editor/RowCommands.h"
#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

LCtlSpec SmallSpec()
{
    LFont small;
    GetStdFont(small, kStdFontSmall);
    LCtlSpec spec;
    spec.Init(0, small);
    return spec;
}

bool HasSelection(const LListPane& list)
{
    // An empty selection has empty bounds, so there is no need to visit the rows.
    return !LRegion::Bounds(list.Selection()).IsEmpty();
}

// Selected rows of a one-column list, ascending.
std::vector<u32> SelectedRows(const LListPane& list)
{
    // Callers depend on the ascending order: they walk it backwards to remove rows and take the
    // last entry as the highest.
    std::vector<u32> rows;
    for (i32 row = 0; row < list.Rows(); ++row) {
        if (LRegion::ContainsPoint(list.Selection(), {0, row}))
            rows.push_back(u32(row));
    }
    return rows;
}

bool IsDeleteReady(const LEvent& event)
{
    return event.Is(LMenuBar_Ready) && event.mSender;
}

bool IsDeleteChosen(const LEvent& event)
{
    // The sender is tested before the cast, because the command is read through it.
    return event.Is(LMenuItem_Selected) && event.mSender &&
           static_cast<LMenuItem*>(event.mSender)->HasCommand(LStdCmd_Delete);
}

} // namespace

// ---- groups ----

CTXsSwGrpCell::CTXsSwGrpCell(LPane* list)
    : LListCell(list), mMemo(this, 0, 0), mExclusive(this, SmallSpec()), mAllOff(this, SmallSpec())
{
    SetLayout(LoadDialogLayout("SWGRPCELL"));
}

LScrapType CTXsSwGrpList::GroupType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TXsSwGrp"), 0};
}

CTXsSwGrpList::CTXsSwGrpList(LPane* owner, const CTXsDocContext* context)
    : LCellListPane(owner, CCellSelection::kExtended, false, false),
      mContext(context),
      mDrag(this, LListPane::kRows, 0)
{
    InsertCols(0, 1);
    // The context is held as a pointer and used again in the destructor, so it must outlive the
    // list, as must the record root.
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->AddListener(this, &CTXsSwGrpList::OnRecordChange);
    GetPrototypeCell();
    const u32 count = GetListCount(Set(), kSetSwitchGroups);
    if (count)
        InsertRows(0, i32(count));
}

CTXsSwGrpList::~CTXsSwGrpList()
{
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->RemoveListener(this, &CTXsSwGrpList::OnRecordChange);
}

CRecord* CTXsSwGrpList::Set() const
{
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

CRecord* CTXsSwGrpList::GroupOfRow(i32 row) const
{
    // Negative rows are caught before the conversion, which would turn -1 into 4294967295.
    return row >= 0 ? GetListItem(Set(), kSetSwitchGroups, u32(row)) : nullptr;
}

LListCell* CTXsSwGrpList::NewCell()
{
    return new CTXsSwGrpCell(this);
}

bool CTXsSwGrpList::FillCell(LListCell* listCell, const CLPoint& item)
{
    const CRecord* group = GroupOfRow(item.mY);
    if (!group || !listCell)
        return false;
    auto* cell = static_cast<CTXsSwGrpCell*>(listCell);
    cell->mMemo.SetText(GetStringField(group, kSwitchGroupMemo));
    // Any nonzero byte counts as set: a stored 5 shows a check mark, while a click here stores 1
    // or 0.
    cell->mExclusive.SetChecked(GetU8Field(group, kSwitchGroupExclusive) != 0 ? 1 : 0);
    cell->mAllOff.SetChecked(GetU8Field(group, kSwitchGroupAllOff) != 0 ? 1 : 0);
    return true;
}

// Finds the row of the sending pane and writes the one field that pane shows. An empty event means
// that the edit was written; otherwise the event comes back as it was.
LEvent CTXsSwGrpList::CellEvent(LEvent event)
{
    CLPoint item;
    auto* cell = static_cast<CTXsSwGrpCell*>(FindItemOfPane(event.mSender, item));
    if (!cell)
        return event;
    CRecord* group = GroupOfRow(item.mY);
    if (group && event.Is(LStdCheck_Change)) {
        // Both boxes raise the same event, so the sender tells which field to write.
        if (event.mSender == &cell->mExclusive)
            SetU8Field(group, this, kSwitchGroupExclusive, cell->mExclusive.IsChecked() ? 1 : 0,
                       false);
        else if (event.mSender == &cell->mAllOff)
            SetU8Field(group, this, kSwitchGroupAllOff, cell->mAllOff.IsChecked() ? 1 : 0, false);
    } else if (group && event.Is(LEditText_Change) && event.mSender == &cell->mMemo) {
        SetStringField(group, this, kSwitchGroupMemo, cell->mMemo.GetText(), true);
    } else {
        return event;
    }
    return LEvent{};
}

LEvent CTXsSwGrpList::HandleEvent(LEvent event)
{
    u32 dropIndex = 0;
    // The result is -2 to pass the event on, -1 when it is used up, 0 when it is no drag matter,
    // or the number of rows dropped.
    const i32 dragged = HandleRowDrag(this, Set(), kSetSwitchGroups, Selection(), kRows,
                                      GroupType(), mDrag, event, &dropIndex, true, nullptr);
    if (dragged == -2)
        return LEvent::Forward(event, event.mSender);
    if (dragged == -1) {
        LEvent::Consume(event);
        return event;
    }
    if (dragged > 0) {
        // The far edges are excluded: two rows dropped at 5 give {0, 5, 1, 7}, which selects rows
        // 5 and 6.
        LRegionRef moved = LRegion::FromRect({0, i32(dropIndex), 1, i32(dropIndex) + dragged});
        SetSelection(moved);
        LEvent::Consume(event);
        return event;
    }
    if (event.mSender && (event.Is(LStdCheck_Change) || event.Is(LEditText_Change))) {
        CLPoint item;
        // Asked just to learn whether the sender lies in a row. If it does, the event ends here,
        // whether or not CellEvent wrote something.
        if (FindItemOfPane(event.mSender, item)) {
            CellEvent(event);
            return LEvent{};
        }
    }
    // The event is not consumed, so it still reaches the base class after Delete has been enabled.
    if (IsDeleteReady(event) && HasSelection(*this))
        static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Delete);
    if (IsDeleteChosen(event)) {
        // With nothing selected the command goes on to the base class, leaving Delete free for
        // another handler.
        if (HasSelection(*this)) {
            // Rows are not touched here; they go as the removal notices reach RecordChanged.
            DeleteSelectedRows(this, LStr(), Set(), kSetSwitchGroups, Selection(), kRows);
            return LEvent{};
        }
    }
    return LCellListPane::HandleEvent(event);
}

void CTXsSwGrpList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    // Keeps the rows as wide as the list. A width of 0 is ignored, so the last usable size stays.
    if (mRect.Width() > 0)
        SetItemSize(mRect.Width(), ItemHeight());
}

void CTXsSwGrpList::Draw(LPort& port)
{
    // The rows come first, so that the drop mark stays visible on top of them.
    LCellListPane::Draw(port);
    mDrag.DrawMark(port);
}

void CTXsSwGrpList::OnRecordChange(void* self, CRecordChange* change)
{
    static_cast<CTXsSwGrpList*>(self)->RecordChanged(change);
}

void CTXsSwGrpList::RecordChanged(const CRecordChange* change)
{
    const CRecord* record = change->mRecord;
    // A changed field is reported by the group itself, not by the set. The parent and the field
    // index prove that it is one of these groups, and mListIndex is then its row.
    if (change->mKind == CRecordChange::kFieldChanged && record && record->mParent == Set() &&
        record->mFieldIndex == kSetSwitchGroups && record->mListIndex >= 0) {
        RefreshItem({0, record->mListIndex});
        return;
    }
    // What remains concerns the list of groups as a whole, which the set reports.
    if (record != Set() || change->mField != kSetSwitchGroups)
        return;
    switch (change->mKind) {
    case CRecordChange::kItemInserted:
        InsertRows(i32(change->mItem), 1);
        break;
    case CRecordChange::kItemRemoved:
        RemoveRows(i32(change->mItem), 1);
        break;
    case CRecordChange::kItemMoved: {
        // mItem the source; mListIndex where the item is now.
        RemoveRows(i32(change->mItem), 1);
        // Valid because the old row is already gone: for a group moved from 3 to 0, row 3 is
        // removed and then row 0 inserted, leaving the count as it was.
        InsertRows(i32(change->mListIndex), 1);
        RefreshAll();
        break;
    }
    default:
        break;
    }
}

// ---- members ----

CTXsSwGrpMemCell::CTXsSwGrpMemCell(LPane* list)
    : LListCell(list), mLabel(this, 0), mMemo(this, 0)
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    mLabel.SetFont(fixed);
    mMemo.SetFont(fixed);
    SetLayout(LoadDialogLayout("SWGRPMEMCELL"));
}

LScrapType CTXsSwGrpMemList::MemberType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TXsSwGrpMem"), 0};
}

CTXsSwGrpMemList::CTXsSwGrpMemList(LPane* owner, const CTXsDocContext* context)
    : LCellListPane(owner, CCellSelection::kExtended, false, false),
      mContext(context),
      mDrag(this, LListPane::kRows, 0)
{
    // Just the column is made here; rows appear once SetGroup is given a group.
    InsertCols(0, 1);
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->AddListener(this, &CTXsSwGrpMemList::OnRecordChange);
    GetPrototypeCell();
}

CTXsSwGrpMemList::~CTXsSwGrpMemList()
{
    if (CRecordRoot* holder = GetRecordRoot(mContext->mRoot))
        holder->RemoveListener(this, &CTXsSwGrpMemList::OnRecordChange);
}

CRecord* CTXsSwGrpMemList::Set() const
{
    return GetSubRecord(mContext->mRoot, kDsgnSet);
}

void CTXsSwGrpMemList::SetGroup(CRecord* group)
{
    // The rows of the current group are kept up to date by notices, so there is nothing to
    // rebuild.
    if (group == mGroup)
        return;
    // The old rows go while mGroup still names their group, so rows and group match until the
    // switch.
    if (Rows() > 0)
        RemoveRows(0, Rows());
    mGroup = group;
    const u32 count = GetArrayLength(mGroup, kSwitchGroupParts);
    if (count)
        InsertRows(0, i32(count));
    RefreshAll();
}

LListCell* CTXsSwGrpMemList::NewCell()
{
    return new CTXsSwGrpMemCell(this);
}

bool CTXsSwGrpMemList::FillCell(LListCell* listCell, const CLPoint& item)
{
    const u32 count = GetArrayLength(mGroup, kSwitchGroupParts);
    if (!mGroup || !listCell || item.mY < 0 || u32(item.mY) >= count)
        return false;
    auto* cell = static_cast<CTXsSwGrpMemCell*>(listCell);
    // The array is fetched for each row and not held, since an insertion or removal may move it.
    const u32 id = static_cast<const u32*>(GetArrayData(mGroup, kSwitchGroupParts))[item.mY];
    // An id may have no part in the set. Its row stays, marked with a question mark and without a
    // memo, so rows and array entries keep matching one to one.
    const CRecord* part = FindPart(Set(), id);
    cell->mLabel.SetText(part ? GetPartLabel(part) : LStr("?"));
    cell->mMemo.SetText(part ? GetStringField(part, kPartMemo) : LStr());
    return true;
}

// Removes the selected ids as one undo step, from the highest row down. With rows 1 and 3
// selected, 3 goes first and 1 is still right; upwards, removing 1 would shift the other to 2.
void CTXsSwGrpMemList::DeleteSelectedMembers()
{
    // Taken as a copy up front, because each removal changes the rows and may change the
    // selection.
    const std::vector<u32> rows = SelectedRows(*this);
    if (!mGroup || rows.empty())
        return;
    CUndoGroup step(this);
    for (auto at = rows.rbegin(); at != rows.rend(); ++at) {
        if (*at < GetArrayLength(mGroup, kSwitchGroupParts))
            RemoveArrayItem(mGroup, this, kSwitchGroupParts, *at);
    }
}

// Moves the selected ids together to target, an index into the array as it is once they are taken
// out. For ids A B C D with rows 0 and 2 and target 1, B D remains, A goes in at 1 and C at 2,
// giving B A C D with rows 1 and 2 selected.
void CTXsSwGrpMemList::MoveSelectedMembers(u32 target)
{
    const std::vector<u32> rows = SelectedRows(*this);
    const u32 count = GetArrayLength(mGroup, kSwitchGroupParts);
    // The last row is the highest, so testing it covers them all. It also ensures that no more
    // rows than entries are selected, which keeps the subtraction below from wrapping.
    if (!mGroup || rows.empty() || rows.back() >= count)
        return;
    const auto* data = static_cast<const u32*>(GetArrayData(mGroup, kSwitchGroupParts));
    // The ids are copied out first, as data may no longer be valid after the first removal.
    std::vector<u32> ids;
    for (u32 row : rows)
        ids.push_back(data[row]);
    // Two rows taken from five leave three entries, so target can be at most 3, which appends.
    target = std::min<u32>(target, count - u32(rows.size()));
    {
        // Removals and insertions form one undo step, so a single undo restores the old order.
        CUndoGroup step(this);
        for (auto at = rows.rbegin(); at != rows.rend(); ++at)
            RemoveArrayItem(mGroup, this, kSwitchGroupParts, *at);
        for (u32 i = 0; i < ids.size(); ++i)
            InsertArrayItem(mGroup, this, kSwitchGroupParts, target + i, &ids[i]);
    }
    // Selected last, when the notices have put the inserted rows back.
    SetSelection(LRegion::FromRect({0, i32(target), 1, i32(target + ids.size())}));
}

// True means that the event belonged to a drag. forward then tells the caller to pass it on
// instead of consuming it; it is set only when the payload is supplied.
bool CTXsSwGrpMemList::HandleDrag(LEvent& event, bool& forward)
{
    forward = false;
    switch (mDrag.HandleEvent(event)) {
    // In these cases the event still has to do its ordinary work, such as selecting a row.
    case CListDragDropHelper::kNotDrag:
    case CListDragDropHelper::kDragStarted:
    case CListDragDropHelper::kClickEnded:
        return false;
    case CListDragDropHelper::kNeedsPayload: {
        // The item carries a type but no data: a drop is handled from the list's own selection, so
        // the ids need not travel. If the allocation or the adding fails, the payload is null.
        auto* data = new (std::nothrow) LScrapData;
        if (data && !data->AddItem(MemberType(), nullptr, 0)) {
            data->Release();
            data = nullptr;
        }
        mDrag.SetDragPayload(data, IsMultiSelection());
        forward = true;
        return true;
    }
    case CListDragDropHelper::kDragEntered:
        if (LDrop* drop = mDrag.Drop()) {
            // Both tests are needed, as another member list would offer the same type.
            if (drop->PasteboardHasType(MemberType()) && mDrag.IsFromThisList())
                mDrag.SetDropMode(2);
        }
        return true;
    case CListDragDropHelper::kDropped: {
        // Turns the drop position into an index that no longer counts the rows being moved, as
        // MoveSelectedMembers expects. A negative row means no move.
        const CLPoint target = CListDragDropHelper::MoveTarget(mDrag.Target(), Selection());
        if (mGroup && target.mY >= 0) {
            MoveSelectedMembers(u32(target.mY));
            mDrag.CDragDropHelper::SetDropMode(LDrop::kFeedbackMove);
        }
        return true;
    }
    default:
        return true;
    }
}

LEvent CTXsSwGrpMemList::HandleEvent(LEvent event)
{
    bool forward = false;
    if (HandleDrag(event, forward)) {
        if (forward)
            return LEvent::Forward(event, event.mSender);
        LEvent::Consume(event);
        return event;
    }
    if (IsDeleteReady(event) && HasSelection(*this))
        static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Delete);
    // Tested together with the selection, so an unused Delete reaches the base class.
    if (IsDeleteChosen(event) && HasSelection(*this)) {
        DeleteSelectedMembers();
        return LEvent{};
    }
    return LCellListPane::HandleEvent(event);
}

void CTXsSwGrpMemList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    if (mRect.Width() > 0)
        SetItemSize(mRect.Width(), ItemHeight());
}

void CTXsSwGrpMemList::Draw(LPort& port)
{
    LCellListPane::Draw(port);
    mDrag.DrawMark(port);
}

void CTXsSwGrpMemList::OnRecordChange(void* self, CRecordChange* change)
{
    static_cast<CTXsSwGrpMemList*>(self)->RecordChanged(change);
}

void CTXsSwGrpMemList::RecordChanged(const CRecordChange* change)
{
    const CRecord* record = change->mRecord;
    if (!mGroup)
        return;
    if (record == mGroup && change->mField == kSwitchGroupParts) {
        if (change->mKind == CRecordChange::kItemInserted)
            InsertRows(i32(change->mItem), 1);
        else if (change->mKind == CRecordChange::kItemRemoved)
            RemoveRows(i32(change->mItem), 1);
        else if (change->mKind == CRecordChange::kFieldChanged) {
            // The array was changed as a whole, so the row count is corrected at the end and the
            // refresh below refills the contents. Six rows for four ids lose rows 4 and 5; three
            // rows for five ids gain two at row 3.
            const i32 want = i32(GetArrayLength(mGroup, kSwitchGroupParts));
            if (Rows() > want)
                RemoveRows(want, Rows() - want);
            else if (Rows() < want)
                InsertRows(Rows(), want - Rows());
        }
        RefreshAll();
        return;
    }
    if (record == mGroup && change->mKind == CRecordChange::kTreeDetached) {
        // Lets go of a group that has left the tree, so no later event edits it through this list.
        SetGroup(nullptr);
        return;
    }
    // Member rows show texts from part records, which send their own notices. This accepts only
    // parts that belong to the set.
    const bool part = record && record->mClass && record->mClass->Kind() == kKindPART &&
                      record->mParent == Set();
    // A part that joins the set can turn a question mark into a label, and a new memo or number
    // can alter a row's texts. Other changes of a part do not show here.
    if (part && (change->mKind == CRecordChange::kTreeAttached ||
                 change->mKind == CRecordChange::kTreeDetached ||
                 (change->mKind == CRecordChange::kFieldChanged &&
                  (change->mField == kPartMemo || change->mField == kPartNumber))))
        RefreshAll();
}
