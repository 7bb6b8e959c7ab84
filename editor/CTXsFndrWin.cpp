/*
 * Lists the parts of one type and lets the user select and reorder them. A click on the type slot
 * builds a menu of the types present; the chosen name becomes a type through ChooseType and
 * SetType, and Rebuild then refills the rows. No row stores its part: PartAt and RowOf walk the
 * set's part list afresh, so a row number holds only until that list or the type changes. User
 * actions write to the records, and record changes come back through OnRecordChange, which updates
 * the rows. The root record must outlive the list, which uses it to unregister its listener.
 */
#include "editor/CTXsFndrWin.h"

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordChange.h"
#include "document/CRecordClass.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoGroup.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "controls/DialogResources.h"
#include "editor/ListWindowParts.h"
#include "framework/LContextMenu.h"
#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LMenuItem.h"
#include "framework/LPort.h"
#include "framework/LStrListRes.h"

#include <string>
#include <vector>

namespace {

// Accepts null and records without a class. Change notices name records of many kinds, so this
// test has to pass before part fields such as kPartType are read.
bool IsPart(const CRecord* record)
{
    return record && record->mClass && record->mClass->Kind() == kKindPART;
}

}  // namespace

// ---- cell ----

CTXsFndrCell::CTXsFndrCell(LPane* list) : LListCell(list), mLabel(this, 0), mMemo(this, 0)
{
    mLabel.SetFont(StdFontOf(kStdFontFixed));
    mMemo.SetFont(StdFontOf(kStdFontFixed));
}

i32 CTXsFndrCell::PrefWidth(LPort& context, i32 code)
{
    const i32 width = Container() ? Container()->Rect().Width() : 0;
    return width > 0 ? width : LListCell::PrefWidth(context, code);
}

// ---- list ----

CTXsFndrList::CTXsFndrList(LPane* owner, const CTXsDocContext& context)
    : LCellListPane(owner, CCellSelection::kExtended, false, false),
      mContext(context),
      mDragHelper(this, LListPane::kRows, 0)
{
    // Loaded once here and shared by every cell that NewCell makes.
    mCellLayout = LoadDialogLayout("FNDRCELL");
    InsertCols(0, 1);
    if (CRecordRoot* holder = mContext.mRoot ? GetRecordRoot(mContext.mRoot) : nullptr)
        holder->AddListener(this, &CTXsFndrList::OnRecordChange);
}

CTXsFndrList::~CTXsFndrList()
{
    // Names the same object and function as the constructor did, so that no later notice arrives
    // with a pointer to a destroyed list.
    if (CRecordRoot* holder = mContext.mRoot ? GetRecordRoot(mContext.mRoot) : nullptr)
        holder->RemoveListener(this, &CTXsFndrList::OnRecordChange);
}

LScrapType CTXsFndrList::ScrapType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TXsPartOdr"), 0};
}

CRecord* CTXsFndrList::Set() const
{
    return mContext.mRoot ? GetSubRecord(mContext.mRoot, kDsgnSet) : nullptr;
}

u32 CTXsFndrList::CountOfType() const
{
    CRecord* set = Set();
    if (!set || !mType)
        return 0;
    u32 n = 0;
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i)
        if (GetU32Field(GetListItem(set, kSetParts, i), kPartType) == mType)
            ++n;
    return n;
}

// Counts only the shown type, because n++ is reached only after the type has matched. With part
// types A, B, A, A and A shown, row 1 passes index 0 (n goes from 0 to 1), skips index 1 and
// returns index 2. Each call scans from the start, so a loop over rows costs rows times parts.
CRecord* CTXsFndrList::PartAt(i32 row) const
{
    CRecord* set = Set();
    if (!set || !mType || row < 0)
        return nullptr;
    i32 n = 0;
    const u32 count = GetListCount(set, kSetParts);
    for (u32 i = 0; i < count; ++i) {
        CRecord* part = GetListItem(set, kSetParts, i);
        if (GetU32Field(part, kPartType) == mType && n++ == row)
            return part;
    }
    return nullptr;
}

// The inverse of PartAt: a part's row is the number of parts of its type before it. A part that is
// not a direct child of the set, such as a detached one, has no row and gives -1.
i32 CTXsFndrList::RowOf(const CRecord* part) const
{
    CRecord* set = Set();
    if (!set || !mType || !IsPart(part) || GetU32Field(part, kPartType) != mType)
        return -1;
    if (part->mParent != set)
        return -1;
    return i32(CountPrecedingPartsOfType(set, part));
}

void CTXsFndrList::SetType(u32 type)
{
    if (type == mType)
        return;
    mType = type;
    Rebuild();
}

void CTXsFndrList::Rebuild()
{
    // All rows go and come back even if the count is unchanged, since the parts behind the rows
    // may differ. With type 0 or no set the count is 0 and the list stays empty.
    if (Rows() > 0)
        RemoveRows(0, Rows());
    const u32 count = CountOfType();
    if (count)
        InsertRows(0, i32(count));
    // The selected flags in the records decide here; the rows only copy them.
    for (i32 row = 0; row < i32(count); ++row)
        if (GetU8Field(PartAt(row), kPartSelected) != 0)
            AddToSelection({0, row});
    RefreshAll();
}

u32 CTXsFndrList::FirstSelectedPartId() const
{
    if (!Selection().Get())
        return 0;
    // The top of the bounding box is the first selected row, even when the selection has gaps:
    // rows 2 and 5 give row 2.
    const CRecord* part = PartAt(LRegion::Bounds(Selection()).mTop);
    return part ? GetU32Field(part, kPartId) : 0;
}

LListCell* CTXsFndrList::NewCell()
{
    auto* cell = new CTXsFndrCell(this);
    cell->SetLayout(mCellLayout);
    return cell;
}

bool CTXsFndrList::FillCell(LListCell* cell, const CLPoint& item)
{
    const CRecord* part = PartAt(item.mY);
    if (!part)
        return false;
    // Valid because NewCell creates nothing but CTXsFndrCell.
    auto* row = static_cast<CTXsFndrCell*>(cell);
    row->mLabel.SetText(GetPartLabel(part));
    row->mMemo.SetText(GetStringField(part, kPartMemo));
    return true;
}

i32 CTXsFndrList::ItemSizing(CLPoint&)
{
    return 1;  // rows span the list's width
}

// Carries a new selection from the rows into the records. The region is stored first because the
// loop below reads it back through Selection(). With type 0 no part matches, so every selected
// part is deselected.
void CTXsFndrList::SetSelectionVirtual(const LRegionRef& region)
{
    SetSelection(region);
    if (CRecord* set = Set()) {
        // Rows by part: the parts of the shown type in order, every other part deselected.
        i32 row = 0;
        const u32 count = GetListCount(set, kSetParts);
        // The pointers are gathered before any flag is written, so the loop does not depend on
        // what listeners do in answer to a write.
        std::vector<CRecord*> parts;
        parts.reserve(count);
        for (u32 i = 0; i < count; ++i)
            parts.push_back(GetListItem(set, kSetParts, i));
        for (CRecord* part : parts) {
            bool selected = false;
            // The row counter advances only on parts of the shown type, which keeps it in step
            // with PartAt. For types A, B, A with row 1 selected, the first A is row 0 and stays
            // off, B is off, and the second A is row 1 and goes on.
            if (mType && GetU32Field(part, kPartType) == mType)
                selected = LRegion::ContainsPoint(Selection(), {0, row++});
            // Only flags that differ are written, which spares listeners needless notices. The
            // null stands where Reorder passes the list as undo context.
            if ((GetU8Field(part, kPartSelected) != 0) != selected)
                SetBoolField(part, nullptr, kPartSelected, selected, false);
        }
    }
    // Sent after the flags are written, so a handler that reads the parts sees the new selection.
    // It goes out even if no flag changed.
    DispatchEvent(LEvent::Make(CTXsFndrList_UserSel, this, LHandler::mNext));
}

void CTXsFndrList::Reorder(i32 target)
{
    CRecord* set = Set();
    if (!set || !Selection().Get())
        return;
    // The parts are remembered by id before anything moves. A move shifts list indices, and its
    // notice makes OnRecordChange rebuild the rows, so neither indices nor row numbers would last
    // through the loop.
    std::vector<u32> ids;
    for (i32 row = 0; row < Rows(); ++row)
        if (LRegion::ContainsPoint(Selection(), {0, row}))
            if (const CRecord* part = PartAt(row))
                ids.push_back(GetU32Field(part, kPartId));
    if (ids.empty())
        return;
    // The target row is turned into an index in the whole part list, where other types lie in
    // between. Any row without a part, a negative one included, means the end of the list, so
    // callers must rule out negative targets themselves.
    const CRecord* before = PartAt(target);
    u32 position = before ? u32(GetListIndex(before)) : GetListCount(set, kSetParts);
    CUndoGroup group(this, LStr());
    for (u32 id : ids) {
        const i32 from = FindPartIndex(set, id);
        if (from < 0)
            continue;
        MoveListRecord(set, this, kSetParts, u32(from), position);
        // The position counts in the list as it stands before the move. Take parts a, b, c, d with
        // a and d selected and target row 2. Moving a from 0 to before c gives b, a, c, d; c is
        // still at 2, so the position stays. Moving d from 3 gives b, a, d, c and pushes c to 3,
        // so the position advances. Without this step, several parts moved up would land in
        // reverse order.
        if (u32(from) >= position)
            ++position;
    }
}

void CTXsFndrList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    // Keeps the items as wide as the list. A zero width is ignored, and so is a width the items
    // already have.
    if (mRect.Width() > 0 && mRect.Width() != ItemWidth())
        SetItemSize(mRect.Width(), ItemHeight());
}

void CTXsFndrList::Draw(LPort& port)
{
    LCellListPane::Draw(port);
    // Drawn after the rows so that the mark lies on top of them.
    mDragHelper.DrawMark(port);
}

LEvent CTXsFndrList::HandleEvent(LEvent event)
{
    switch (mDragHelper.HandleEvent(event)) {
    case CListDragDropHelper::kNotDrag:
        return LCellListPane::HandleEvent(event);
    case CListDragDropHelper::kNeedsPayload: {
        auto* data = new LScrapData;
        // The item is empty: it only marks the drag as one of part rows. What moves is read from
        // the list's selection at the drop. If the item can't be added, the data is released and
        // the helper gets null.
        if (!data->AddItem(ScrapType(), nullptr, 0)) {
            data->Release();
            data = nullptr;
        }
        mDragHelper.SetDragPayload(data, IsMultiSelection());
        return LEvent::Forward(event, event.mSender);
    }
    case CListDragDropHelper::kDragEntered: {
        LDrop* drop = mDragHelper.Drop();
        if (drop && drop->PasteboardHasType(ScrapType()))
            mDragHelper.SetDropMode(2);
        else
            mDragHelper.CDragDropHelper::SetDropMode(0);
        return ConsumedEvent();
    }
    case CListDragDropHelper::kDropped: {
        const CLPoint target = mDragHelper.Target();
        // This value only decides whether the drop is accepted. Reorder gets the raw target,
        // because it makes its own allowance for the rows that leave their places.
        const CLPoint lands = CListDragDropHelper::MoveTarget(target, Selection());
        // The scrap type is the same for every list of this class, so the type alone does not show
        // that the rows are this list's own.
        if (mDragHelper.IsFromThisList() && mDragHelper.DropOperation() == 2 && lands.mY >= 0) {
            Reorder(target.mY);
            mDragHelper.CDragDropHelper::SetDropMode(LDrop::kFeedbackMove);
        } else {
            mDragHelper.CDragDropHelper::SetDropMode(0);
        }
        return ConsumedEvent();
    }
    default:
        return ConsumedEvent();
    }
}

void CTXsFndrList::OnRecordChange(void* context, CRecordChange* change)
{
    auto* list = static_cast<CTXsFndrList*>(context);
    CRecord* set = list->Set();
    if (!set || !list->mType || !change->mRecord)
        return;
    // Moves come first because their notice names the set, which the part test below would turn
    // away.
    if (change->mKind == CRecordChange::kItemMoved) {
        if (change->mRecord == set && change->mField == kSetParts)
            list->Rebuild();
        return;
    }
    if (!IsPart(change->mRecord) || GetU32Field(change->mRecord, kPartType) != list->mType)
        return;
    if (change->mKind == CRecordChange::kTreeAttached ||
        change->mKind == CRecordChange::kTreeDetached) {
        // A part that comes or goes shifts the rows after it, so the list is rebuilt as a whole.
        list->Rebuild();
        return;
    }
    if (change->mKind != CRecordChange::kFieldChanged)
        return;
    const i32 row = list->RowOf(change->mRecord);
    if (row < 0)
        return;
    if (change->mField == kPartMemo || change->mField == kPartNumber) {
        list->RefreshItem({0, row});
    } else if (change->mField == kPartSelected) {
        // The writes in SetSelectionVirtual also arrive here; by then the row already has the
        // state asked for.
        if (GetU8Field(change->mRecord, kPartSelected) != 0)
            list->AddToSelection({0, row});
        else
            list->RemoveFromSelection({0, row});
    }
}

// ---- window ----

CTXsFndrWin::CTXsFndrWin(LHandler* next, LPane* container, const CTXsDocContext& context)
    : LFrame(next, container, ListPanelSpec()),
      mContext(context),
      mMenu(this, ""),
      mCaption(this, 0),
      mSlot(this, 0),
      mNavi(this, LListNavi::kVertBar, true),
      mList(&mNavi, context)
{
    // The list was constructed with the navigator as its owner, so mNavi has to stay declared
    // before mList in the class.
    mNavi.SetMainPane(&mList);
    const LRefOf<LStrListHolder> strings = LoadDialogStrings("FNDRWIN");
    mCaption.SetFont(StdFontOf(kStdFontSmall));
    mCaption.SetText(GetStrListString(strings, 1));
    mSlot.SetFont(StdFontOf(kStdFontSmall));
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);
    SetLayout(LoadDialogLayout("FNDRWIN"));
    SetTitle(GetStrListString(strings, 0).CStr());
}

CTXsFndrWin::~CTXsFndrWin() = default;

// Runs anew on each slot click, so the menu matches the parts the set has at that moment.
u32 CTXsFndrWin::BuildTypeMenu()
{
    mMenu.RemoveAllItems();
    CRecord* set = mContext.mRoot ? GetSubRecord(mContext.mRoot, kDsgnSet) : nullptr;
    u32 items = 0;
    for (i32 i = 0; i < kPartTypeCount; ++i) {
        const u32 type = PartTypeAt(i);
        if (!type || !set || !HasPartOfType(set, type))
            continue;
        const LStr line((std::string("\n") + PartTypeName(type)).c_str());
        // The count doubles as the position of the next item and grows only when an item was made,
        // which leaves no gaps.
        if (LMenuItem* item = mMenu.NewItem(line, items)) {
            item->SetEnabled(true);
            ++items;
        }
    }
    // With no type left to choose, the slot and the list are emptied, so no stale type stays on
    // show.
    if (!items) {
        mSlot.SetText(LStr());
        mList.SetType(0);
    }
    return items;
}

void CTXsFndrWin::ChooseType(const LStr& name)
{
    mSlot.SetText(name);
    mList.SetType(PartTypeFromName(name.CStr()));
}

LEvent CTXsFndrWin::HandleEvent(LEvent event)
{
    if (event.Is(CTextSlot_Click) && event.mSender == &mSlot) {
        if (BuildTypeMenu())
            if (LMenuItem* item = PopupContextMenu(&mSlot, &mMenu, false))
                ChooseType(item->Text());
        return ConsumedEvent();
    }
    return LFrame::HandleEvent(event);
}
