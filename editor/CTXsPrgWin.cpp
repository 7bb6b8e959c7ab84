/*
 * Lists a document's program records as rows and turns clicks, typing, drags and menu commands
 * into edits of those records. The rows follow through the listener on the record root, so a
 * change made elsewhere takes the same path as one made here. Recalling passes a program to the
 * engine and copies the engine's resulting state into the document; adding collects that state
 * into a new record. The program list is looked up at each use and not held, and without one the
 * code does nothing.
 */
#include "editor/CTXsPrgWin.h"

#include "document/CDsgnRecord.h"
#include "document/CPrefRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordChange.h"
#include "document/CRecordClass.h"
#include "document/CRecordRoot.h"
#include "document/CUndoGroup.h"
#include "document/Programs.h"
#include "controls/DialogResources.h"
#include "editor/ListWindowParts.h"
#include "editor/RowCommands.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LPort.h"
#include "framework/LStrListRes.h"
#include "simulator/CSimEngine.h"

#include <string>

namespace {

LCtlSpec CtlSpecWithFont(u32 id)
{
    LCtlSpec spec;
    spec.Init(0, StdFontOf(id));
    return spec;
}

// n counts from 0: string 0 becomes the window's title, string 1 the title of each recall button.
LStr WindowString(u32 n)
{
    return GetStrListString(LoadDialogStrings("TXSPRGWIN"), n);
}

}  // namespace

// ---- cell ----

CTXsPrgCell::CTXsPrgCell(LPane* list)
    : LListCell(list),
      mNumber(this, 0),
      mRecall(this, CtlSpecWithFont(kStdFontFixed), CStateButton::kSmall),
      mName(this, LEditText::kSingleLine, 0)
{
    mNumber.SetAlignment(1);
    mNumber.SetFont(StdFontOf(kStdFontFixed));
    mRecall.SetTitle(WindowString(1));
}

i32 CTXsPrgCell::PrefWidth(LPort& context, i32 code)
{
    const i32 width = Container() ? Container()->Rect().Width() : 0;
    return width > 0 ? width : LListCell::PrefWidth(context, code);
}

// ---- list ----

CTXsPrgList::CTXsPrgList(LPane* owner, const CTXsDocContext& context, CSimEngine* engine)
    : LCellListPane(owner, CCellSelection::kExtended, false, false),
      mContext(context),
      mEngine(engine),
      mDragHelper(this, LListPane::kRows, 0)
{
    // Loaded once and shared by the cells that NewCell makes, so it has to be in place before rows
    // are inserted and cells may be asked for.
    mCellLayout = LoadDialogLayout("TXSPRGCELL");
    InsertCols(0, 1);
    if (CRecord* programs = Programs()) {
        const u32 count = GetListCount(programs, kProgListItems);
        if (count)
            InsertRows(0, i32(count));
    }
    // Registered on the root, not on the program list, because a rename is reported by the program
    // record itself. OnRecordChange picks out the notices that matter.
    if (CRecordRoot* holder = mContext.mRoot ? GetRecordRoot(mContext.mRoot) : nullptr)
        holder->AddListener(this, &CTXsPrgList::OnRecordChange);
}

CTXsPrgList::~CTXsPrgList()
{
    // Takes the same object and function pair as the registration. Without it the root would go on
    // calling a destroyed list, so the root has to outlive this object.
    if (CRecordRoot* holder = mContext.mRoot ? GetRecordRoot(mContext.mRoot) : nullptr)
        holder->RemoveListener(this, &CTXsPrgList::OnRecordChange);
}

LScrapType CTXsPrgList::ScrapType()
{
    return LScrapType{LStr("org.tavrixset.scraptype.TXsPrg"), 0};
}

CRecord* CTXsPrgList::Programs() const
{
    return mContext.mRoot ? GetSubRecord(mContext.mRoot, kDsgnPrograms) : nullptr;
}

LListCell* CTXsPrgList::NewCell()
{
    auto* cell = new CTXsPrgCell(this);
    cell->SetLayout(mCellLayout);
    return cell;
}

// The number comes from the row, not from the record: row 0 shows "1". A row without a record
// returns false and leaves the cell untouched.
bool CTXsPrgList::FillCell(LListCell* cell, const CLPoint& item)
{
    CRecord* programs = Programs();
    CRecord* program =
        programs && item.mY >= 0 ? GetListItem(programs, kProgListItems, u32(item.mY)) : nullptr;
    if (!program)
        return false;
    auto* row = static_cast<CTXsPrgCell*>(cell);
    row->mNumber.SetText(LStr(std::to_string(item.mY + 1).c_str()));
    row->mName.SetText(GetStringField(program, kProgName));
    return true;
}

i32 CTXsPrgList::ItemSizing(CLPoint&)
{
    return 1;  // rows span the list's width
}

void CTXsPrgList::OnRectChanged(const CLRect& old)
{
    LCellListPane::OnRectChanged(old);
    // A resize that changes just the height needs no new item size. Width 0 is ignored, so the
    // items keep their last usable width.
    if (mRect.Width() > 0 && mRect.Width() != ItemWidth())
        SetItemSize(mRect.Width(), ItemHeight());
}

void CTXsPrgList::Draw(LPort& port)
{
    // The rows are drawn first, so that they do not paint over the drop mark.
    LCellListPane::Draw(port);
    mDragHelper.DrawMark(port);
}

void CTXsPrgList::SelectRows(u32 first, u32 count)
{
    if (!count)
        return;
    // The rectangle is left, top, right, bottom with the far edges excluded: first 2 and count 3
    // give {0, 2, 1, 5}, which is rows 2, 3 and 4.
    SetSelection(LRegion::FromRect({0, i32(first), 1, i32(first + count)}));
}

void CTXsPrgList::Recall(i32 row)
{
    CRecord* programs = Programs();
    CRecord* program =
        programs && row >= 0 ? GetListItem(programs, kProgListItems, u32(row)) : nullptr;
    if (!program)
        return;
    if (mEngine) {
        mEngine->ApplyState(program);
        // A temporary record carries the states from the engine to the document. It never joins
        // the program list, so it is deleted here once copied.
        if (CRecord* held = NewProgRecord()) {
            mEngine->CollectState(held, 0);
            if (mContext.mDocRef) {
                // Raised just around the copy, so that other changes to the current values are not
                // mistaken for the echo of a recall.
                mApplying = true;
                if (CRecord* current = GetSubRecord(mContext.mDocRef, kPrefDocPartValues))
                    CopyProgParams(current, held);
                mApplying = false;
            }
            DeleteRecord(held);
        }
    }
    // Reached without an engine too, in which case a recall does no more than select the row.
    SelectItem({0, row});
}

LEvent CTXsPrgList::HandleCellEvent(LEvent event)
{
    // FindItemOfPane maps the sending pane back to its cell and puts the cell's row in item.
    // Events from panes outside the cells go to the base class.
    CLPoint item;
    LListCell* cell = event.mSender ? FindItemOfPane(event.mSender, item) : nullptr;
    if (!cell)
        return LCellListPane::HandleEvent(event);
    auto* row = static_cast<CTXsPrgCell*>(cell);
    CRecord* programs = Programs();
    const bool inList =
        programs && item.mY >= 0 && u32(item.mY) < GetListCount(programs, kProgListItems);
    if (event.Is(LStdCtl_Selected) && event.mSender == &row->mRecall) {
        if (inList)
            Recall(item.mY);
        // Consumed even when the row has no program, so that a click on a recall button is not
        // taken for another button's further up.
        return ConsumedEvent();
    }
    if (event.Is(LEditText_Change) && event.mSender == &row->mName) {
        // The change notice of this write comes back to OnRecordChange, which refreshes the same
        // row.
        if (inList)
            SetStringField(GetListItem(programs, kProgListItems, u32(item.mY)), nullptr, kProgName,
                           row->mName.GetText(), false);
        return ConsumedEvent();
    }
    return LCellListPane::HandleEvent(event);
}

LEvent CTXsPrgList::HandleEvent(LEvent event)
{
    CRecord* programs = Programs();
    if (!programs)
        return LCellListPane::HandleEvent(event);

    u32 dropIndex = 0;
    // Drags are tried before everything else. -2 passes the event on with its own sender, -1 means
    // it is used up, and 0 means it was no drag matter. A positive result counts the rows that now
    // start at dropIndex: 3 with dropIndex 4 selects rows 4 to 6.
    const i32 dragged = HandleRowDrag(this, programs, kProgListItems, Selection(), LListPane::kRows,
                                      ScrapType(), mDragHelper, event, &dropIndex, false, nullptr);
    if (dragged == -2)
        return LEvent::Forward(event, event.mSender);
    if (dragged == -1)
        return ConsumedEvent();
    if (dragged > 0) {
        SelectRows(dropIndex, u32(dragged));
        return ConsumedEvent();
    }

    if (event.Is(LStdCtl_Selected) || event.Is(LEditText_Change))
        return HandleCellEvent(event);
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        // After enabling, the event still goes to the base class, unlike a command that was
        // carried out, so other handlers can enable theirs.
        EnableRowCommands(*static_cast<LMenuBar*>(event.mSender), Selection().Get() != nullptr,
                          ScrapType());
        return LCellListPane::HandleEvent(event);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        // Starts as the row after the selection; the command may change it to where its rows went.
        // A result of 0 leaves the command to the base class, a positive one counts the rows to
        // select, and a negative one is handled with nothing to select.
        u32 insert = u32(SelectionEnd().mY);
        const i32 done = HandleRowCommand(this, programs, kProgListItems, Selection(),
                                          LListPane::kRows, ScrapType(),
                                          *static_cast<LMenuItem*>(event.mSender), &insert, nullptr);
        if (done == 0)
            return LCellListPane::HandleEvent(event);
        if (done > 0)
            SelectRows(insert, u32(done));
        return ConsumedEvent();
    }
    return LCellListPane::HandleEvent(event);
}

void CTXsPrgList::OnRecordChange(void* context, CRecordChange* change)
{
    auto* list = static_cast<CTXsPrgList*>(context);
    CRecord* programs = list->Programs();
    if (!programs || !change->mRecord)
        return;
    if (change->mRecord == programs && change->mField == kProgListItems) {
        switch (change->mKind) {
        case CRecordChange::kItemInserted:
            list->InsertRows(i32(change->mItem), 1);
            // Each row below the insertion has a new number, so refreshing the inserted row alone
            // would leave stale numbers.
            list->RefreshAll();
            break;
        case CRecordChange::kItemRemoved:
            list->RemoveRows(i32(change->mItem), 1);
            list->RefreshAll();
            break;
        case CRecordChange::kItemMoved:
            // mListIndex is the place after the move, so the old row goes first. Moving program 1
            // to 3 in a list of five removes row 1, then inserts row 3 among the remaining four.
            list->RemoveRows(i32(change->mItem), 1);
            list->InsertRows(i32(change->mListIndex), 1);
            list->RefreshAll();
            break;
        default:
            break;
        }
        return;
    }
    if (change->mKind == CRecordChange::kFieldChanged && change->mField == kProgName &&
        change->mRecord->mClass &&
        change->mRecord->mClass->Kind() == kKindPROG) {
        const i32 row = GetListIndex(change->mRecord);
        // An index alone could belong to some other list. Comparing the record found there proves
        // that the renamed program is one of these rows.
        if (row >= 0 && GetListItem(programs, kProgListItems, u32(row)) == change->mRecord)
            list->RefreshItem({0, row});
    }
}

// ---- window ----

CTXsPrgWin::CTXsPrgWin(LHandler* next, LPane* container, const CTXsDocContext& context,
                       CSimEngine* engine)
    : LFrame(next, container, ListPanelSpec()),
      mContext(context),
      mEngine(engine),
      mAdd(this),
      mNavi(this, LListNavi::kVertBar, true),
      mList(&mNavi, context, engine)
{
    // mList was constructed with mNavi as its owner, so mNavi must stay declared before it.
    mNavi.SetMainPane(&mList);
    LThemeColorRef background;
    SetThemeColor(background, 1);
    SetBackColor(background);
    SetLayout(LoadDialogLayout("TXSPRGWIN"));
    SetTitle(WindowString(0).CStr());
}

CTXsPrgWin::~CTXsPrgWin() = default;

bool CTXsPrgWin::AddProgram()
{
    CRecord* programs = mList.Programs();
    CRecord* program = programs ? NewProgRecord() : nullptr;
    if (!program)
        return false;
    // Without an engine the program keeps the values it was created with.
    if (mEngine)
        mEngine->CollectState(program, 0);
    // Read before the insertion, whose notices add a row and may shift the selection.
    const u32 index = u32(mList.SelectionEnd().mY);
    bool inserted = false;
    {
        // The inner block closes the undo group before the new row is selected.
        CUndoGroup group(this, LStr());
        inserted = InsertProgram(programs, this, index, program);
    }
    if (inserted)
        mList.SelectItem({0, i32(index)});
    return inserted;
}

LEvent CTXsPrgWin::HandleEvent(LEvent event)
{
    // Recall buttons raise the same event, so the sender has to be compared as well.
    if (event.Is(LStdCtl_Selected) && event.mSender == &mAdd) {
        AddProgram();
        return ConsumedEvent();
    }
    return LFrame::HandleEvent(event);
}
