/*
 * Shows a grid of items through a small stock of real cells: a current one, a focused one and a
 * sorted array of others with the spares in front. An item without its own cell is painted by one
 * shared prototype that is filled, drawn and hidden again, unless cells are kept, when drawing
 * gives the item a cell. Pointing at an item can make its cell current, and a focus request from a
 * cell moves that cell to the focused record. The list passes its state on to the live cells as if
 * it were their window, and LCellBatch gathers the invalidations this causes.
 */
#include "controls/LCellListPane.h"

#include "foundation/SatInt.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LWinGC.h"

#include <algorithm>
#include <new>

namespace {

constexpr CLPoint kNoItem{-1, -1};

// Key classes of the arrows (KeyClass).
constexpr u32 kLeft = 1;
constexpr u32 kRight = 2;
constexpr u32 kUp = 3;
constexpr u32 kDown = 4;

// Records sort by (row, col); spares (-1, -1) first.
bool Before(const CLPoint& a, const CLPoint& b)
{
    return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX;
}

CLPoint TopLeft(const CLRect& rect)
{
    return {rect.mLeft, rect.mTop};
}

// The rectangle, or state op 8 when the pane is there already.
void MoveTo(LPane* pane, const CLRect& rect)
{
    if (pane->Rect() == rect)
        pane->SetState(LPane::kOpContainerChanged);
    else
        pane->SetRect(rect);
}

}  // namespace

// Collects the invalidations of the list and its cells from its making to its end and sends
// them once; nested batches join the outer one.
class LCellBatch {
public:
    explicit LCellBatch(LCellListPane& list) : mList(list)
    {
        if (list.mPending)
            return;
        // If memory runs out no batch is open, and Invalidate sends each region at once instead of
        // gathering it.
        list.mPending = new (std::nothrow) LCellListPane::Pending;
        if (!list.mPending)
            return;
        // The base's context, without the list's background: GetDrawContext lays that over it at
        // each call, so a colour set during the batch still counts.
        list.LListPane::GetDrawContext(list.mPending->mContext);
        mOwner = true;
    }
    ~LCellBatch()
    {
        if (!mOwner)
            return;
        LCellListPane::Pending* pending = mList.mPending;
        // Cleared first, since Invalidate would otherwise add the regions to the batch that is
        // just ending and they would be lost.
        mList.mPending = nullptr;
        if (pending->mRedraw || pending->mErase)
            mList.Invalidate(pending->mRedraw, pending->mErase);
        delete pending;
    }
    LCellBatch(const LCellBatch&) = delete;
    LCellBatch& operator=(const LCellBatch&) = delete;

private:
    LCellListPane& mList;
    bool mOwner = false;
};

LCellListPane::LCellListPane(LPane* owner, u32 mode, bool keepSelectionOnCellFocus, bool keepCells)
    : LListPane(owner, mode), mKeepSelection(keepSelectionOnCellFocus), mKeepCells(keepCells)
{
}

LCellListPane::~LCellListPane()
{
    // The cells' last notices find no items and a hidden list.
    mDestroying = true;
    mFlags &= ~kShown;
    while (mOthers.Count()) {
        Record record = TakeOther(mOthers.Count() - 1);
        delete record.mCell;
    }
    // Here and below the pointer is cleared before the cell is deleted, so a notice sent by the
    // dying cell does not find it through the list.
    LListCell* prototype = mPrototype;
    mPrototype = nullptr;
    delete prototype;
    delete mPending;
    mPending = nullptr;
    LListCell* focused = mFocused.mCell;
    mFocused = Record{};
    delete focused;
    LListCell* current = mCurrent.mCell;
    mCurrent = Record{};
    delete current;
    mBackground.Release();
}

// ---- hooks ----

void LCellListPane::PrepareCell(LListCell*)
{
}

void LCellListPane::SetCellSelected(LListCell* cell, const CLPoint&, bool selected)
{
    if (!cell)
        return;
    // Selection shows in the background colour alone. It starts from the list's own colour, which
    // is why SetBackColor runs this again for the live cells.
    LThemeColorRef colour = mBackground;
    if (selected)
        SetThemeColor(colour, 3);
    cell->SetBackColor(colour);
}

i32 LCellListPane::ItemSizing(CLPoint&)
{
    // LayOutAgain reads the result: 0 to 4 choose a sizing rule, and with any other value the size
    // the hook left in its argument is taken as it is.
    return 0;
}

// ---- records ----

bool LCellListPane::InGrid(const CLPoint& item) const
{
    return !mDestroying && item.mX >= 0 && item.mY >= 0 && item.mX < Cols() && item.mY < Rows();
}

bool LCellListPane::IsSelected(const CLPoint& item) const
{
    return IsValid(item) && LRegion::ContainsPoint(Selection(), item);
}

LListCell* LCellListPane::MakeCell()
{
    LListCell* cell = NewCell();
    if (cell)
        PrepareCell(cell);
    return cell;
}

void LCellListPane::EnsureSpare()
{
    // Makes sure the front of the array can be taken. Without kept cells a live front will do, as
    // its cell may be given another item: with (0,2) and (0,3) in the array nothing is made and
    // the cell of (0,2) is used next. With kept cells a live front must stay, so a new spare goes
    // before it.
    if (mOthers.Count() != 0 && !(mKeepCells && IsValid(mOthers[0].mItem)))
        return;
    LListCell* cell = MakeCell();
    if (cell && !mOthers.InsertOne(0, Record{kNoItem, cell}))
        delete cell;
}

void LCellListPane::InsertSorted(const Record& record)
{
    // Takes over the cell: it is in the array afterwards, or deleted when the array cannot grow. A
    // record without a cell is dropped, so the array holds no empty records.
    if (!record.mCell)
        return;
    u32 at = 0;
    while (at < mOthers.Count() && !Before(record.mItem, mOthers[at].mItem))
        ++at;
    if (!mOthers.InsertOne(at, record))
        delete record.mCell;
}

void LCellListPane::SortOthers()
{
    // Needed after items in the array were changed or cleared in place, because EnsureSpare looks
    // for a spare at the front only.
    if (!mOthers.Count())
        return;
    Record* begin = mOthers.Data();
    std::stable_sort(begin, begin + mOthers.Count(),
                     [](const Record& a, const Record& b) { return Before(a.mItem, b.mItem); });
}

i32 LCellListPane::FindOther(const CLPoint& item) const
{
    // Without this test a search for kNoItem would find a spare.
    if (!IsValid(item))
        return -1;
    for (u32 i = 0; i < mOthers.Count(); ++i) {
        if (mOthers[i].mItem == item)
            return i32(i);
    }
    return -1;
}

LCellListPane::Record LCellListPane::TakeOther(u32 index)
{
    const Record record = mOthers[index];
    mOthers.Remove(index, 1);
    return record;
}

LCellListPane::Record* LCellListPane::LiveRecord(const CLPoint& item)
{
    // The order matters only for speed, as an item has one record at most. A pointer into the
    // array is good only until the array is next changed or sorted.
    if (!IsValid(item))
        return nullptr;
    if (mCurrent.mCell && mCurrent.mItem == item)
        return &mCurrent;
    if (mFocused.mCell && mFocused.mItem == item)
        return &mFocused;
    const i32 i = FindOther(item);
    return i >= 0 ? &mOthers[u32(i)] : nullptr;
}

void LCellListPane::Hide(Record& record)
{
    // The cell stays with its record as a spare. A record inside the array is now out of order, so
    // the caller has to sort.
    if (record.mCell)
        record.mCell->SetState(kOpWindowHidden);
    record.mItem = kNoItem;
}

void LCellListPane::MoveCell(LListCell* cell, const CLPoint& item)
{
    MoveTo(cell, ItemRect(item));
}

void LCellListPane::ApplyListState(LListCell* cell)
{
    // A spare is passed over by ToCells and may have missed changes, so a cell that gets an item
    // is told the whole state here. To a cell, the list being enabled in an active window is one
    // state: window active.
    cell->SetState(HasFlags(kEnabled | kWindowActive) ? kOpWindowActive : kOpWindowInactive);
    cell->SetState((mFlags & (kInactive | kInactiveByContainer)) ? kOpInactiveByContainer
                                                                 : kOpActiveByContainer);
    cell->SetState((mFlags & kWindowKey) ? kOpWindowKey : kOpWindowNotKey);
}

void LCellListPane::PlaceCell(Record& record, const CLPoint& item)
{
    // Hidden first, so the cell is filled, moved and coloured out of sight, and a refused item or
    // one outside the grid leaves a hidden spare.
    Hide(record);
    LListCell* cell = record.mCell;
    if (!cell || !InGrid(item) || !FillCell(cell, item))
        return;
    MoveCell(cell, item);
    SetCellSelected(cell, item, IsSelected(item));
    ApplyListState(cell);
    if (HasFlags(kShown | kWindowShown))
        cell->SetState(kOpWindowShown);
    // Set last: until then LiveRecord does not find the half-made cell.
    record.mItem = item;
}

void LCellListPane::MakeCurrent(const CLPoint& item)
{
    // The caller has checked that the focused record does not hold the item; this method does not
    // look there and would give it a second cell.
    if (mCurrent.mItem == item)
        return;
    const i32 live = FindOther(item);
    // The item has a cell in the array already: the two records change places and nothing is
    // filled again.
    if (live >= 0) {
        const Record old = mCurrent;
        mCurrent = TakeOther(u32(live));
        InsertSorted(old);
        return;
    }
    // The front is taken before the old record goes in, so the cell just left is not the one used
    // again. Without kept cells two cells take turns: with A current and B asked for, a cell is
    // made and A goes into the array; asking for C then reuses A's cell and puts B there.
    EnsureSpare();
    const Record old = mCurrent;
    mCurrent = mOthers.Count() ? TakeOther(0) : Record{};
    if (old.mCell) {
        InsertSorted(old);
        old.mCell->SetState(kOpUnfocus);
    }
    if (!mCurrent.mCell)
        mCurrent.mCell = MakeCell();
    else if (IsValid(mCurrent.mItem))
        Hide(mCurrent);
    // With kNoItem this only leaves a hidden spare as the current record, while the old one lives
    // on in the array.
    PlaceCell(mCurrent, item);
}

void LCellListPane::UnfocusCell()
{
    if (!mFocused.mCell || !IsValid(mFocused.mItem))
        return;
    // The cell loses the focus but goes on showing its item from the array. The focused record
    // gets another cell, taken before the old one goes in for the same reason as in MakeCurrent.
    mFocused.mCell->SetState(kOpUnfocus);
    EnsureSpare();
    const Record old = mFocused;
    mFocused = mOthers.Count() ? TakeOther(0) : Record{};
    InsertSorted(old);
    if (IsValid(mFocused.mItem))
        Hide(mFocused);
}

void LCellListPane::ToCells(u32 op)
{
    LCellBatch batch(*this);
    // Spares hear nothing; PlaceCell brings them up to date when they get an item.
    if (mCurrent.mCell && IsValid(mCurrent.mItem))
        mCurrent.mCell->SetState(op);
    if (mFocused.mCell && IsValid(mFocused.mItem))
        mFocused.mCell->SetState(op);
    for (u32 i = 0; i < mOthers.Count(); ++i) {
        if (IsValid(mOthers[i].mItem))
            mOthers[i].mCell->SetState(op);
    }
}

void LCellListPane::MoveAllCells()
{
    LCellBatch batch(*this);
    if (mCurrent.mCell && IsValid(mCurrent.mItem))
        MoveCell(mCurrent.mCell, mCurrent.mItem);
    if (mFocused.mCell && IsValid(mFocused.mItem))
        MoveCell(mFocused.mCell, mFocused.mItem);
    for (u32 i = 0; i < mOthers.Count(); ++i) {
        if (IsValid(mOthers[i].mItem))
            MoveCell(mOthers[i].mCell, mOthers[i].mItem);
    }
}

void LCellListPane::ReshowLiveCells()
{
    if (!HasFlags(kShown | kWindowShown))
        return;
    LCellBatch batch(*this);
    auto reshow = [&](Record& record) {
        if (record.mCell && IsValid(record.mItem) && !record.mCell->HasFlags(kWindowShown))
            PlaceCell(record, record.mItem);
    };
    reshow(mCurrent);
    reshow(mFocused);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        reshow(mOthers[i]);
}

void LCellListPane::InvalidateUnlessKept()
{
    // Without kept cells many items are just pictures drawn by the prototype and cannot react to a
    // new state, so the list repaints them. Kept cells have been told by ToCells.
    if (!mKeepCells)
        InvalidateRegion(LRegion::FromRect(mRect));
}

u32 LCellListPane::CellCount() const
{
    // Spares count, the prototype does not.
    return (mCurrent.mCell ? 1 : 0) + (mFocused.mCell ? 1 : 0) + mOthers.Count();
}

u32 LCellListPane::LiveCellCount() const
{
    u32 n = (mCurrent.mCell && IsValid(mCurrent.mItem) ? 1 : 0) +
            (mFocused.mCell && IsValid(mFocused.mItem) ? 1 : 0);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        n += IsValid(mOthers[i].mItem) ? 1 : 0;
    return n;
}

// ---- interfaces ----

LListCell* LCellListPane::FindCell(const CLPoint& item, bool lookupOnly)
{
    if (IsValid(item)) {
        if (mCurrent.mItem == item)
            return mCurrent.mCell;
        if (mFocused.mItem == item)
            return mFocused.mCell;
    }
    const i32 live = FindOther(item);
    if (live >= 0)
        return mOthers[u32(live)].mCell;
    if (lookupOnly || !InGrid(item))
        return nullptr;
    // MakeCurrent does the making, and the current record is then put back, so asking for a cell
    // does not change which one is current. With A current and B asked for, A ends as current
    // again and B in the array.
    LListCell* const before = mCurrent.mCell;
    MakeCurrent(item);
    const Record made = mCurrent;
    mCurrent = Record{};
    // The previous current record went into the array; it comes back.
    for (u32 i = 0; before && i < mOthers.Count(); ++i) {
        // Compared by cell, because the previous current record may have been a spare, and spares
        // all have the same item.
        if (mOthers[i].mCell == before) {
            mCurrent = TakeOther(i);
            break;
        }
    }
    InsertSorted(made);
    // Null when the item was refused; its cell then waits in the array as a spare. A cell returned
    // here still belongs to the list and can be given another item later.
    return made.mCell && made.mItem == item ? made.mCell : nullptr;
}

LListCell* LCellListPane::GetPrototypeCell()
{
    if (mPrototype)
        return mPrototype;
    // Stored before it is measured, so a call that comes back here during the sizing gets this
    // cell and does not make a second one.
    mPrototype = MakeCell();
    if (!mPrototype)
        return nullptr;
    LDrawContext drawContext;
    LDrawContext::ForPane(drawContext, this);
    LPaneGC context(drawContext);
    // The first call therefore changes the item size of the whole list, and rectangles worked out
    // before it may no longer hold.
    SetItemSize(mPrototype->PrefWidth(context, 0), mPrototype->PrefHeight(context, 0));
    MoveTo(mPrototype, ItemRect({0, 0}));
    return mPrototype;
}

void LCellListPane::RefreshItem(const CLPoint& item)
{
    if (!InGrid(item))
        return;
    if (Record* record = LiveRecord(item)) {
        // When the refill succeeds nothing is invalidated here; the cell has taken the new content
        // itself.
        if (!FillCell(record->mCell, item)) {
            // An item shown empty holds no focus.
            if (record == &mFocused)
                record->mCell->SetState(kOpUnfocus);
            Hide(*record);
            // The record may lie in the array and has just become a spare, which belongs in front.
            SortOthers();
            InvalidateRegion(LRegion::FromRect(ItemRect(item)));
        }
        return;
    }
    InvalidateRegion(LRegion::FromRect(ItemRect(item)));
}

void LCellListPane::RefreshAll()
{
    RefreshFrom(kRows, 0);
}

void LCellListPane::RefreshFrom(u32 axis, i32 index)
{
    LCellBatch batch(*this);
    // Items out of sight have nothing to redraw; only their live cells are refilled.
    const bool cols = axis == kColumns;
    // The part of the range that is in sight. With row 10 first, 5 rows at least partly visible
    // and 12 rows in all, lastRow is min(12, 15) = 12, so index 3 refreshes rows 10 and 11 and
    // index 11 only row 11. The sums are 64 bits wide so that they cannot overflow.
    const CLPoint first = First();
    const i32 lastCol = std::min<i64>(Cols(), i64(first.mX) + PartlyVisibleCols());
    const i32 lastRow = std::min<i64>(Rows(), i64(first.mY) + PartlyVisibleRows());
    const i32 fromCol = std::max({first.mX, cols ? index : 0, 0});
    const i32 fromRow = std::max({first.mY, cols ? 0 : index, 0});
    for (i32 row = fromRow; row < lastRow; ++row) {
        for (i32 col = fromCol; col < lastCol; ++col)
            RefreshItem({col, row});
    }
    auto outOfSight = [&](const CLPoint& item) {
        return IsValid(item) && (cols ? item.mX : item.mY) >= index &&
               !(item.mX >= first.mX && item.mX < lastCol && item.mY >= first.mY && item.mY < lastRow);
    };
    // Taken first: a refused refill clears the record's item.
    CLPoint refill[2] = {kNoItem, kNoItem};
    u32 n = 0;
    if (outOfSight(mCurrent.mItem))
        refill[n++] = mCurrent.mItem;
    if (outOfSight(mFocused.mItem))
        refill[n++] = mFocused.mItem;
    for (u32 i = 0; i < n; ++i)
        RefreshItem(refill[i]);
    for (u32 i = 0; i < mOthers.Count(); ++i) {
        if (outOfSight(mOthers[i].mItem))
            RefreshItem(mOthers[i].mItem);
    }
}

bool LCellListPane::GetFocusedItem(CLPoint& item) const
{
    if (!mFocused.mCell || !IsValid(mFocused.mItem))
        return false;
    item = mFocused.mItem;
    return true;
}

LListCell* LCellListPane::FindItemOfPane(LHandler* pane, CLPoint& item) const
{
    // The pane may be the cell itself or lie at any depth inside it; the handler chain is followed
    // up to this list. The item is written only when a cell is found.
    auto holds = [&](const Record& record) {
        return record.mCell && IsValid(record.mItem) &&
               LHandler::ChainContains(this, pane, record.mCell);
    };
    const Record* found = nullptr;
    if (holds(mCurrent))
        found = &mCurrent;
    else if (holds(mFocused))
        found = &mFocused;
    for (u32 i = 0; !found && i < mOthers.Count(); ++i) {
        if (holds(mOthers[i]))
            found = &mOthers[i];
    }
    if (!found)
        return nullptr;
    item = found->mItem;
    return found->mCell;
}

void LCellListPane::SetBackColor(const LThemeColorRef& colour)
{
    if (SameColor(colour, mBackground))
        return;
    mBackground = colour;
    auto restate = [&](const Record& record) {
        if (record.mCell && IsValid(record.mItem))
            SetCellSelected(record.mCell, record.mItem, IsSelected(record.mItem));
    };
    LCellBatch batch(*this);
    restate(mCurrent);
    restate(mFocused);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        restate(mOthers[i]);
    // Items drawn by the prototype have no cell to recolour, so the whole list is redrawn and
    // erased as well.
    const LRegionRef all = LRegion::FromRect(mRect);
    Invalidate(all, all);
}

bool LCellListPane::FocusCellAt(const CLPoint& target, const CLPoint& offset)
{
    if (!InGrid(target))
        return false;
    ToCells(kOpWindowHidden);
    // As little scrolling as shows the target.
    CLPoint first = First();
    // With 4 rows visible and row 10 first, target 15 gives max(10, 12) = 12, target 12 leaves 10,
    // and target 7 gives 7. The outer minimum also holds when nothing fits: with 0 visible the
    // inner term is one past the target.
    first.mX = std::min(std::max<i64>(first.mX, i64(target.mX) - VisibleCols() + 1), i64(target.mX));
    first.mY = std::min(std::max<i64>(first.mY, i64(target.mY) - VisibleRows() + 1), i64(target.mY));
    ScrollTo(first);
    // The focused item keeps its own cell: a second one would show the item twice.
    Record* record = &mFocused;
    if (!(mFocused.mCell && mFocused.mItem == target)) {
        MakeCurrent(target);
        record = &mCurrent;
    }
    // Live cells hidden above that are still live show again where they now belong.
    ReshowLiveCells();
    if (!record->mCell || record->mItem != target)
        return false;
    LListCell* cell = record->mCell;
    const CLPoint corner = TopLeft(cell->Rect());
    // The offset counts from the cell's corner and is turned into the list's coordinates. Unsigned
    // sums wrap round where signed ones would be undefined on overflow.
    return cell->FocusNearest({i32(u32(corner.mX) + u32(offset.mX)), i32(u32(corner.mY) + u32(offset.mY))});
}

// ---- keys, focus and clicks ----

u32 LCellListPane::NavigateKey()
{
    // The result is 0 when the key is not used, 1 when it has been dealt with, and the key class
    // plus 1 when no item further on took the focus.
    if (!mFocused.mCell || !IsValid(mFocused.mItem))
        return 0;
    const u32 key = KeyClass(gKeyboard->Unicode(), gKeyboard->Char());
    if (key < kLeft || key > kDown)
        return 0;
    const bool across = key == kLeft || key == kRight;
    const bool backward = key == kLeft || key == kUp;
    // With one column the sideways arrows have no item to go to and move the focus inside the cell
    // instead, unless the items are higher than wide; then the key is left unused. A single row
    // treats up and down the same way with the sides exchanged.
    if (across && Cols() == 1) {
        if (ItemWidth() < ItemHeight())
            return 0;
        mFocused.mCell->RequestFocus(backward, false);
        return 1;
    }
    if (!across && Rows() == 1) {
        if (ItemHeight() < ItemWidth())
            return 0;
        mFocused.mCell->RequestFocus(backward, false);
        return 1;
    }
    const CLPoint from = mFocused.mItem;
    // Clamped to the grid, so at the edge the step returns the item it was given, which is how the
    // code below knows that it is at the end.
    auto step = [&](const CLPoint& item) {
        CLPoint next = item;
        if (across)
            next.mX = std::clamp(i32(item.mX + (backward ? -1 : 1)), 0, std::max(Cols() - 1, 0));
        else
            next.mY = std::clamp(i32(item.mY + (backward ? -1 : 1)), 0, std::max(Rows() - 1, 0));
        return next;
    };
    const u32 edge = key + 1;
    CLPoint target = step(from);
    if (target == from)
        return edge;

    // Aimed at the centre of the focused pane, relative to its cell.
    LListCell* cell = mFocused.mCell;
    LHandler* holder = cell->GetTarget();
    // The cell names no pane of its own to aim from: the key is used up without a move.
    if (!holder || holder == cell || !LHandler::ChainContains(this, holder, cell))
        return 1;
    auto* pane = static_cast<LPane*>(holder);
    const CLPoint paneCorner = pane->LocalToWindow(nullptr);
    const CLPoint cellCorner = cell->LocalToWindow(nullptr);
    // A pane 40 wide at window x 120 in a cell at 100 gives 20 + 20 = 40, so going down a form
    // stays in about the same column of panes.
    const CLPoint offset{i32(i64(paneCorner.mX) - cellCorner.mX + pane->Rect().Width() / 2),
                         i32(i64(paneCorner.mY) - cellCorner.mY + pane->Rect().Height() / 2)};

    if (FocusCellAt(target, offset))
        return 1;
    // Items that cannot take the focus are skipped in the direction of the key until one does or
    // the grid ends.
    for (;;) {
        const CLPoint next = step(target);
        if (next == target)
            break;
        target = next;
        if (FocusCellAt(target, offset))
            return 1;
    }
    FocusCellAt(from, offset);
    return edge;
}

LEvent LCellListPane::FocusRequest(LEvent event)
{
    auto* sender = static_cast<LPane*>(event.mSender);
    // A pane in another native window keeps its focus to itself: the request passes by without
    // touching the cells or the selection.
    if (sender->GetNativeWindow() != GetNativeWindow())
        return LEvent::Forward(event, LHandler::mNext);
    // The usual case after a click, since pointing made the cell current. The former focused cell
    // becomes the current one and keeps its item.
    if (mCurrent.mCell && sender == mCurrent.mCell) {
        if (mFocused.mCell)
            mFocused.mCell->SetState(kOpUnfocus);
        std::swap(mCurrent, mFocused);
    } else if (sender != mFocused.mCell || !mFocused.mCell) {
        u32 i = 0;
        while (i < mOthers.Count() && mOthers[i].mCell != sender)
            ++i;
        // The sender is no cell of this list, for instance the prototype, so the base decides.
        if (i == mOthers.Count())
            return LListPane::HandleEvent(event);
        if (mFocused.mCell)
            mFocused.mCell->SetState(kOpUnfocus);
        const Record taken = TakeOther(i);
        const Record old = mFocused;
        mFocused = taken;
        InsertSorted(old);
    }
    // The focused record already holds the sender, so the test asks about the item that is getting
    // the focus.
    if (!(mKeepSelection && IsSelected(mFocused.mItem)))
        ClearSelection();
    // If the list has the focus already it may get no new focus op, so the cell is told here;
    // otherwise OnStateChange tells it once the request below is granted.
    if ((mFlags & kFocused) && mFocused.mCell)
        mFocused.mCell->SetState(kOpFocus);
    UpdateFocusRing();
    return LEvent::Make(LPane_ReqFocus, this, LHandler::mNext);
}

LEvent LCellListPane::HandleEvent(LEvent event)
{
    // Any result but 0 uses up the key, also the one that means the edge was reached.
    if (event.Is(LKeyboard_Down) && gKeyboard && event.mSender == gKeyboard && NavigateKey() != 0)
        return LEvent{};
    if (event.Is(LPane_Constructing) || event.Is(LPane_Destructing)) {
        // Cells are no frame's children.
        if (event.mSender && static_cast<LPane*>(event.mSender)->Container() == this)
            return LEvent{};
    }
    if (event.Is(LPane_ReqFocus) && event.mSender && event.mSender != this)
        return FocusRequest(event);
    // A click beside the items, such as in the space below a short list, takes the focus away
    // before the base handles the click.
    if (gMouse && event.mSender == gMouse && event.Is(LMouse_Click) &&
        !InGrid(ItemAt(ScreenToLocal(gMouse->Location()))))
        SetState(kOpUnfocus);
    return LListPane::HandleEvent(event);
}

// ---- LPane ----

void LCellListPane::GetDrawContext(LDrawContext& context)
{
    if (mPending)
        context = mPending->mContext;
    else
        LListPane::GetDrawContext(context);
    // Laid over either context. The origin goes with it, so the background is aligned to the list
    // and not to what lies behind it.
    if (mBackground) {
        context.mBackColor = mBackground;
        context.mBackOrigin = context.mOrigin;
    }
}

void LCellListPane::Invalidate(const LRegionRef& redraw, const LRegionRef& erase)
{
    // Nothing is gathered for a list that is out of sight, not even inside a batch.
    if (!HasFlags(kShown | kWindowShown))
        return;
    if (mPending) {
        LRegion::Union(mPending->mRedraw, redraw);
        LRegion::Union(mPending->mErase, erase);
        return;
    }
    LPane::Invalidate(redraw, erase);
}

void LCellListPane::OnStateChange(u32 op)
{
    // The base goes first: the cases below read the flags as they are after the change.
    LListPane::OnStateChange(op);
    switch (op) {
    case kOpShow:
    case kOpWindowShown:
        if (HasFlags(kShown | kWindowShown))
            ToCells(kOpWindowShown);
        break;
    case kOpHide:
        if (mFlags & kWindowShown)
            ToCells(kOpWindowHidden);
        break;
    case kOpWindowHidden:
        if (mFlags & kShown)
            ToCells(kOpWindowHidden);
        break;
    case kOpEnable:
    case kOpWindowActive:
        if (HasFlags(kEnabled | kWindowActive)) {
            ToCells(kOpWindowActive);
            InvalidateUnlessKept();
        }
        break;
    // Cells have one state, window active, where the list has two, enabled and window active. It
    // is passed on only when the pair changes: disabling the list in an inactive window sends
    // nothing, as the cells are inactive already.
    case kOpDisable:
        if (mFlags & kWindowActive) {
            ToCells(kOpWindowInactive);
            InvalidateUnlessKept();
        }
        break;
    case kOpWindowInactive:
        if (mFlags & kEnabled) {
            ToCells(kOpWindowInactive);
            InvalidateUnlessKept();
        }
        break;
    case kOpContainerChanged:
        ToCells(kOpContainerChanged);
        break;
    case kOpBackgroundChanged:
        // With a background of its own the list hides what lies behind it, so the cells need not
        // know.
        if (!mBackground)
            ToCells(kOpBackgroundChanged);
        break;
    case kOpFocus:
        if (mFocused.mCell && IsValid(mFocused.mItem))
            mFocused.mCell->SetState(kOpFocus);
        break;
    case kOpUnfocus:
        // The cell is told, and its record moves into the array, so a later focus op does not
        // return to that item by itself.
        UnfocusCell();
        break;
    case kOpInactive:
        if (!(mFlags & kInactiveByContainer)) {
            ToCells(kOpInactiveByContainer);
            InvalidateUnlessKept();
        }
        break;
    case kOpActive:
    case kOpActiveByContainer:
        if (!(mFlags & (kInactive | kInactiveByContainer))) {
            ToCells(kOpActiveByContainer);
            InvalidateUnlessKept();
        }
        break;
    case kOpInactiveByContainer:
        if (!(mFlags & kInactive)) {
            ToCells(kOpInactiveByContainer);
            InvalidateUnlessKept();
        }
        break;
    case kOpWindowKey:
    case kOpWindowNotKey:
        ToCells(op);
        InvalidateUnlessKept();
        break;
    case kOpLayOutAgain:
        LayOutAgain();
        break;
    default:
        break;
    }
}

void LCellListPane::LayOutAgain()
{
    LCellBatch batch(*this);
    auto each = [&](auto&& visit) {
        if (mCurrent.mCell)
            visit(mCurrent);
        if (mFocused.mCell)
            visit(mFocused);
        for (u32 i = 0; i < mOthers.Count(); ++i)
            visit(mOthers[i]);
    };
    // Spares and the prototype are included here, unlike in ToCells, because they will show items
    // later with the same layout.
    if (mPrototype)
        mPrototype->SetState(kOpLayOutAgain);
    each([](Record& record) { record.mCell->SetState(kOpLayOutAgain); });
    // Before the records are cleared below, as a cell without an item must not keep the focus.
    if (mFocused.mCell && IsValid(mFocused.mItem))
        mFocused.mCell->SetState(kOpUnfocus);
    // Every record becomes a spare. The items get their cells again, filled afresh, when they are
    // next drawn, pointed at or asked for.
    each([&](Record& record) { Hide(record); });
    each([&](Record& record) { PrepareCell(record.mCell); });
    if (mPrototype)
        PrepareCell(mPrototype);
    InvalidateRegion(LRegion::FromRect(mRect));

    CLPoint size{ItemWidth(), ItemHeight()};
    const i32 sizing = ItemSizing(size);
    if (sizing >= 0 && sizing <= 4) {
        LDrawContext drawContext;
        LDrawContext::ForPane(drawContext, this);
        LPaneGC context(drawContext);
        // Without a prototype these return the present item size.
        const i32 width = PrefWidth(context, 0);
        const i32 height = PrefHeight(context, 0);
        const i32 paneWidth = mRect.Width();
        const i32 paneHeight = mRect.Height();
        switch (sizing) {
        case 0:
            // A single column that fills the pane keeps its width, and a single row that fills it
            // keeps its height; otherwise the preferred size counts.
            if (!(Cols() == 1 && size.mX == paneWidth))
                size.mX = width;
            if (!(Rows() == 1 && size.mY == paneHeight))
                size.mY = height;
            break;
        case 1:
            size = {paneWidth, height};
            break;
        case 2:
            size = {width, paneHeight};
            break;
        case 3:
            // The preferred height is a lower limit: in a pane 300 wide, items 20 high that prefer
            // 24 become 300 by 24, and items 30 high stay at 30. The last case does the same for
            // the width.
            size = {paneWidth, std::max(size.mY, height)};
            break;
        default:
            size = {std::max(size.mX, width), paneHeight};
            break;
        }
    }
    SetItemSize(size.mX, size.mY);
}

void LCellListPane::OnRectChanged(const CLRect& old)
{
    LCellBatch batch(*this);
    // With the corner unmoved the cells stay where they are and only learn that their container
    // changed.
    if (TopLeft(old) == TopLeft(mRect))
        ToCells(kOpContainerChanged);
    else
        MoveAllCells();
    LListPane::OnRectChanged(old);
}

LHandler* LCellListPane::GetTarget()
{
    if (!IsLive())
        return nullptr;
    if (mFocused.mCell && IsValid(mFocused.mItem)) {
        if (LHandler* target = mFocused.mCell->GetTarget())
            return target;
    }
    return this;
}

LPane* LCellListPane::FindPaneAt(const CLPoint& point)
{
    if (!LPane::FindPaneAt(point))
        return nullptr;
    const CLPoint item = ItemAt(point);
    if (!InGrid(item))
        return this;
    // While a pane inside a cell has captured the mouse, that cell must not be given another item,
    // or the capture would end up in the wrong one.
    LHandler* capture = gMouse ? gMouse->CaptureHandler() : nullptr;
    auto holdsCapture = [&](const Record& record) {
        return capture && record.mCell && LHandler::ChainContains(this, capture, record.mCell);
    };
    const bool inCurrent = holdsCapture(mCurrent);
    const bool onFocused = mFocused.mCell && mFocused.mItem == item;
    if (!inCurrent && !holdsCapture(mFocused) && !onFocused)
        MakeCurrent(item);
    auto ask = [&](LListCell* cell) -> LPane* {
        // A point on an item but on none of its panes belongs to the list.
        LPane* hit = cell->FindPaneAt(point);
        return hit ? hit : this;
    };
    if (onFocused) {
        LPane* hit = ask(mFocused.mCell);
        // The pointer is on the focused cell, so no other item is current any more.
        if (!inCurrent)
            MakeCurrent(kNoItem);
        return hit;
    }
    if (Record* record = LiveRecord(item))
        return ask(record->mCell);
    // The capture's cell stays current; the item's cell goes into the array.
    MakeCurrent(item);
    if (mOthers.Count()) {
        const Record front = TakeOther(0);
        const Record made = mCurrent;
        mCurrent = front;
        InsertSorted(made);
    }
    if (Record* record = LiveRecord(item))
        return ask(record->mCell);
    return this;
}

i32 LCellListPane::PrefWidth(LPort& context, i32 code)
{
    // Measuring does not make the prototype; until something else has, the present item size is
    // the answer.
    if (!mPrototype)
        return ItemWidth();
    PrepareCell(mPrototype);
    return mPrototype->PrefWidth(context, code);
}

i32 LCellListPane::PrefHeight(LPort& context, i32 code)
{
    if (!mPrototype)
        return ItemHeight();
    PrepareCell(mPrototype);
    return mPrototype->PrefHeight(context, code);
}

void LCellListPane::Draw(LPort& port)
{
    // Cells may invalidate themselves while they draw; that is sent when the whole list has been
    // painted.
    LCellBatch batch(*this);
    LListPane::Draw(port);
}

// ---- LListPane ----

void LCellListPane::DrawItem(LPort& port, const CLPoint& item, const CLRect& rect)
{
    if (InGrid(item)) {
        if (Record* live = LiveRecord(item)) {
            // A live cell that is hidden does not draw; its place gets the background below.
            if (live->mCell->HasFlags(kShown | kWindowShown)) {
                live->mCell->Draw(port);
                return;
            }
        } else if (!mKeepCells) {
            LListCell* prototype = GetPrototypeCell();
            if (prototype && FillCell(prototype, item)) {
                SetCellSelected(prototype, item, IsSelected(item));
                // The rectangle is the one being painted, not a fresh ItemRect, since making the
                // prototype may just have changed the item size.
                MoveTo(prototype, rect);
                prototype->BeginCapture();
                ApplyListState(prototype);
                prototype->SetState(kOpWindowShown);
                prototype->Draw(port);
                LRegionRef redraw;
                LRegionRef erase;
                prototype->TakeCaptured(redraw, erase);
                if (redraw || erase)
                    prototype->LFrame::Invalidate(redraw, erase);
                // Still capturing: what its panes invalidate as they leave the window is not
                // the window's business.
                prototype->SetState(kOpWindowHidden);
                prototype->EndCapture(redraw, erase);
                return;
            }
        } else {
            MakeCurrent(item);
            if (mCurrent.mCell && mCurrent.mItem == item &&
                mCurrent.mCell->HasFlags(kShown | kWindowShown)) {
                // The cell just made moves into the array and stays with its item. The spare that
                // takes its place is then there for the next item drawn.
                EnsureSpare();
                const Record made = mCurrent;
                mCurrent = mOthers.Count() ? TakeOther(0) : Record{};
                InsertSorted(made);
                made.mCell->Draw(port);
                return;
            }
            Hide(mCurrent);
        }
    }
    // Reached by items that are outside the grid, refused or hidden. Without a background nothing
    // is painted, and what lies behind shows.
    if (mBackground) {
        LRectFill fill;
        fill.mRect = rect;
        fill.mColor = mBackground;
        fill.Paint(port);
    }
}

void LCellListPane::OnSelectionChanged(const LRegionRef& changed, const LRegionRef&)
{
    // Focus and selection exclude each other unless the selection is kept and includes the focused
    // item. An empty selection leaves the focus alone, which FocusRequest relies on when it clears
    // the selection for a cell that is getting the focus.
    if (Selection() && !(mKeepSelection && IsSelected(mFocused.mItem)))
        UnfocusCell();
    auto restate = [&](const Record& record) {
        if (record.mCell && IsValid(record.mItem) && LRegion::ContainsPoint(changed, record.mItem))
            SetCellSelected(record.mCell, record.mItem, IsSelected(record.mItem));
    };
    restate(mCurrent);
    restate(mFocused);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        restate(mOthers[i]);
}

void LCellListPane::OnItemsShifted(u32 axis, i32 index, i32 count)
{
    LCellBatch batch(*this);
    const bool cols = axis == kColumns;
    auto shift = [&](Record& record) {
        if (!record.mCell || !IsValid(record.mItem))
            return;
        i32& at = cols ? record.mItem.mX : record.mItem.mY;
        if (at < index)
            return;
        // A negative count removes. With 2 rows removed at index 3, row 4 would move to 2, below
        // the index, so it is gone, while row 5 becomes row 3. With 2 rows inserted there, row 4
        // becomes row 6.
        const i64 moved = i64(at) + count;
        if (moved < index) {
            // Its row or column went.
            record.mCell->SetState(kOpUnfocus);
            record.mCell->SetState(kOpWindowHidden);
            record.mItem = kNoItem;
            return;
        }
        at = SatI32(moved);
        MoveCell(record.mCell, record.mItem);
    };
    shift(mCurrent);
    shift(mFocused);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        shift(mOthers[i]);
    // Records that lost their item must come to the front before the spares are counted off below.
    SortOthers();
    // At most one spare stays, at the front.
    while (mOthers.Count() >= 2 && !IsValid(mOthers[1].mItem)) {
        Record spare = TakeOther(1);
        delete spare.mCell;
    }

    // Everything from index on shows other items now.
    RefreshFrom(axis, index);
}

bool LCellListPane::IsOpaque()
{
    return mBackground && !mKeepCells;
}

void LCellListPane::OnScrolled()
{
    MoveAllCells();
}

void LCellListPane::InvalidateRegion(const LRegionRef& region)
{
    LRegionRef cut = region;
    LRegion::Intersect(cut, LRegion::FromRect(mRect));
    if (!cut)
        return;
    // Without a background DrawItem puts nothing behind an item, so the old picture has to be
    // erased as well.
    Invalidate(cut, mBackground ? LRegionRef() : cut);
}

void LCellListPane::InvalidateAll()
{
    LCellBatch batch(*this);
    if (mPrototype)
        MoveTo(mPrototype, ItemRect({0, 0}));
    // Before the regions are cut below, because those use the rectangles the cells have now.
    MoveAllCells();
    if (mKeepCells)
        return;
    LRegionRef area = LRegion::FromRect(mRect);
    auto cut = [&](const Record& record) {
        // Cells in sight were told by MoveTo just now, so the list invalidates only what lies
        // between and beyond them.
        if (record.mCell && IsValid(record.mItem) && record.mCell->HasFlags(kShown | kWindowShown))
            LRegion::Subtract(area, LRegion::FromRect(record.mCell->Rect()));
    };
    cut(mCurrent);
    cut(mFocused);
    for (u32 i = 0; i < mOthers.Count(); ++i)
        cut(mOthers[i]);
    InvalidateRegion(area);
}

// ---- LCellRef ----

LCellRef::LCellRef(LCellListPane* list, const CLPoint& item, bool lookupOnly) : mList(list)
{
    if (!list)
        return;
    mCell = list->FindCell(item, lookupOnly);
    if (mCell) {
        mLive = true;
        return;
    }
    // No cell of its own: the prototype stands in for measuring. It is not filled with this item,
    // and mLive tells the two cases apart.
    mCell = list->GetPrototypeCell();
    if (!mCell)
        return;
    const CLRect rect = list->ItemRect(item);
    // What to add to a position in the prototype to get the same position in the item: with the
    // prototype at (0, 0) and the item at (100, 40) it is (100, 40).
    mOffset = {i32(i64(rect.mLeft) - mCell->Rect().mLeft), i32(i64(rect.mTop) - mCell->Rect().mTop)};
}
