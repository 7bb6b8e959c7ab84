/*
 * Keeps a scrollable, selectable grid and turns mouse input into selections and scrolls. Selection
 * changes end in SetSelection, which cuts the region to the grid, and first-item changes end in
 * ScrollTo; both store the new state, invalidate what it affects and then notify. A click, a drag
 * or a timer step passes through ItemAt and the tracker to SetSelectionIfChanged, which reaches
 * SetSelection through a virtual hook. Geometry is worked out in 64 bits and saturated to 32, and
 * it divides by the item size, which must therefore stay at least 1.
 */
#include "controls/LListPane.h"

#include "controls/ScreenToPane.h"
#include "foundation/SatInt.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMouse.h"
#include "framework/LPort.h"
#include "framework/LTimer.h"

#include <algorithm>

namespace {

// The items at or after index along the axis (item coordinates are never negative).
LRegionRef FromIndexOn(u32 axis, i32 index)
{
    return LRegion::FromRect(axis == LListPane::kColumns ? CLRect{index, 0, INT32_MAX, INT32_MAX}
                                                         : CLRect{0, index, INT32_MAX, INT32_MAX});
}

// How many items of size fit in extent pixels whole, and how many at least in part.
i32 WholeItems(i32 extent, i32 size)
{
    // Rounds down: 50 pixels hold 2 whole items of 20. A negative extent counts as 0.
    return std::max(extent, 0) / size;
}

i32 PartItems(i32 extent, i32 size)
{
    // Rounds up: 50 pixels show (50 + 19) / 20 = 3 items of 20 at least in part. The sum is made
    // in 64 bits because a large extent plus size would overflow 32.
    return SatI32((i64(std::max(extent, 0)) + size - 1) / size);
}

}  // namespace

LListPane::LListPane(LPane* owner, u32 mode) : LPane(owner, owner)
{
    mTracker.Init(mode);
}

LListPane::~LListPane()
{
    delete mTimer;
    mTimer = nullptr;
    mSelection.Release();
}

// ---- LPane ----

LEvent LListPane::HandleEvent(LEvent event)
{
    // The sender is compared as well as the name, so a mouse event from another sender goes to
    // LPane. Moves and releases are consumed, while a click is answered with the event that Click
    // returns.
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Click))
            return Click(event);
        if (event.Is(LMouse_Move)) {
            Dragged();
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LMouse_Release)) {
            StopAutoscroll();
            LEvent::Consume(event);
            return event;
        }
    }
    if (mTimer && event.mSender == mTimer && event.Is(LTimer_Expire)) {
        AutoscrollStep();
        LEvent::Consume(event);
        return event;
    }
    return LPane::HandleEvent(event);
}

void LListPane::GetDrawContext(LDrawContext& context)
{
    LPane::GetDrawContext(context);
    // The rectangle is shifted by the context's origin first, because the visible region it is cut
    // with does not use the pane's own coordinates.
    CLRect inWindow = mRect;
    inWindow.OffsetSaturated(context.mOrigin.mX, context.mOrigin.mY);
    LRegion::Intersect(context.mVisible, LRegion::FromRect(inWindow));
}

void LListPane::OnRectChanged(const CLRect& old)
{
    if (!HasFlags(kShown | kWindowShown) || !mContainer)
        return;
    // Items are placed from the top-left corner, so while that stays put a resize moves none of
    // them: growing from 100 to 120 wide exposes only a 20 pixel strip. If the corner moves, every
    // item moves with it.
    LRegionRef changed = LRegion::FromRect(old);
    if (old.mLeft == mRect.mLeft && old.mTop == mRect.mTop)
        LRegion::Xor(changed, LRegion::FromRect(mRect));
    else
        LRegion::Union(changed, LRegion::FromRect(mRect));
    // The focus ring lies along the edges, inside the strips or not: both rings are redrawn.
    if (mFlags & kRingShown) {
        LRegion::Union(changed, RingRegion(old));
        LRegion::Union(changed, RingRegion(mRect));
    }
    Invalidate(changed, changed);
}

i32 LListPane::PrefWidth(LPort&, i32)
{
    return mItemWidth;
}

i32 LListPane::PrefHeight(LPort&, i32)
{
    return mItemHeight;
}

void LListPane::Draw(LPort& port)
{
    LPortClipSaver saver(port.IntersectClip(LRegion::FromRect(mRect)));
    const LRegionRef clip = port.Clip();
    const CLRect bounds = LRegion::Bounds(clip);
    if (bounds.IsEmpty())
        return;
    // The loops start at the item under the clip's top-left corner and run until an item begins
    // past the clip, not until the grid ends. With width 20, the pane at 0, first column 2 and a
    // clip from 30 to 70, they start at 30 / 20 + 2 = 3 and draw columns 3 to 5; column 6 begins
    // at 80. The INT32_MAX tests stop the counters before they overflow.
    const CLPoint start = ItemAt({bounds.mLeft, bounds.mTop});
    for (i32 row = start.mY;; ++row) {
        const CLRect rowRect = ItemRect({start.mX, row});
        if (rowRect.mTop >= bounds.mBottom || row == INT32_MAX)
            break;
        for (i32 col = start.mX; col != INT32_MAX; ++col) {
            const CLRect rect = ItemRect({col, row});
            if (rect.mLeft >= bounds.mRight)
                break;
            // The bounds may span gaps in the clip; items lying wholly in a gap are skipped.
            if (LRegion::IntersectsRect(clip, rect))
                DrawItem(port, {col, row}, rect);
        }
    }
}

// ---- hooks ----

void LListPane::SetSelectionVirtual(const LRegionRef& region)
{
    SetSelection(region);
}

void LListPane::OnSelectionChanged(const LRegionRef&, const LRegionRef&)
{
}

void LListPane::OnItemsShifted(u32, i32, i32)
{
}

bool LListPane::IsOpaque()
{
    return true;
}

void LListPane::OnScrolled()
{
}

void LListPane::InvalidateRegion(const LRegionRef& region)
{
    if (region)
        Invalidate(region, region);
}

void LListPane::InvalidateAll()
{
    InvalidateRegion(LRegion::FromRect(mRect));
}

// ---- the grid ----

void LListPane::InsertCols(i32 index, i32 count)
{
    InsertItems(kColumns, index, count);
}

void LListPane::InsertRows(i32 index, i32 count)
{
    InsertItems(kRows, index, count);
}

void LListPane::InsertItems(u32 axis, i32 index, i32 count)
{
    if (count < 1)
        return;
    const bool cols = axis == kColumns;
    i32& length = cols ? mCols : mRows;
    const i32 old = length;
    // Inserting 2 rows at 8 into a grid of 5 gives max(5, 8) + 2 = 10 rows. OnItemsShifted is then
    // told 5, the real growth, not 2.
    length = SatI32(i64(std::max(old, index)) + count);

    // The old selection is split at index: the part before stays, the rest moves by count. With
    // rows 1 to 3 selected, inserting 2 at row 2 leaves row 1 and moves rows 2 and 3 to 4 and 5.
    const LRegionRef after = FromIndexOn(axis, index);
    LRegionRef moved = mSelection;
    LRegion::Intersect(moved, after);
    LRegion::Offset(moved, cols ? count : 0, cols ? 0 : count);
    LRegionRef selection = mSelection;
    LRegion::Subtract(selection, after);
    LRegion::Union(selection, moved);

    // The hook runs when the grid already has its new length but mSelection still holds the old
    // items; RemoveRows keeps the same order.
    OnItemsShifted(axis, index, length - old);

    CLRect area = mRect;
    // Items before index keep their place, so redrawing starts at index: 60 pixels in for index 5,
    // first column 2 and width 20. An index before the first item shown redraws from the pane's
    // edge.
    if (cols)
        area.mLeft = SatI32(mRect.mLeft + std::max<i64>(0, i64(index) - mFirst.mX) * mItemWidth);
    else
        area.mTop = SatI32(mRect.mTop + std::max<i64>(0, i64(index) - mFirst.mY) * mItemHeight);
    if (!area.IsEmpty())
        InvalidateRegion(LRegion::FromRect(area));
    // This must follow the change of length, since SetSelection cuts to the current grid and would
    // otherwise lose items moved past the old end.
    SetSelection(selection);
    Send(LListPane_Change);
}

void LListPane::RemoveRows(i32 index, i32 count)
{
    if (count < 1 || index < 0 || index >= mRows)
        return;
    // A count reaching past the end is cut: with 10 rows, removing 5 at row 8 removes 2.
    const i32 removed = std::min(mRows - index, count);

    // Rows after the removed ones move up; the removed ones' selection goes.
    LRegionRef below = mSelection;
    LRegion::Intersect(below, FromIndexOn(kRows, index + removed));
    LRegion::Offset(below, 0, -removed);
    LRegionRef selection = mSelection;
    LRegion::Subtract(selection, FromIndexOn(kRows, index));
    LRegion::Union(selection, below);

    mRows -= removed;
    OnItemsShifted(kRows, index, -removed);

    CLPoint first = mFirst;
    // The first row shown no longer exists, so the last remaining row becomes first, or row 0 in
    // an empty grid: with 30 rows and first row 25, removing 10 leaves 20 and scrolls to 19. The
    // whole pane is invalidated here because ScrollTo works with the reduced row count and would
    // find no old area to redraw.
    if (mRows <= mFirst.mY) {
        first.mY = std::max(mRows, 1) - 1;
        InvalidateAll();
    } else {
        CLRect area = mRect;
        area.mTop = SatI32(mRect.mTop + std::max<i64>(0, i64(index) - mFirst.mY) * mItemHeight);
        if (!area.IsEmpty())
            InvalidateRegion(LRegion::FromRect(area));
    }
    SetSelection(selection);
    // ScrollTo sends the change event itself, so either branch sends it once.
    if (first == mFirst)
        Send(LListPane_Change);
    else
        ScrollTo(first);
}

void LListPane::SetItemSize(i32 width, i32 height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == mItemWidth && height == mItemHeight)
        return;
    mItemWidth = width;
    mItemHeight = height;
    InvalidateAll();
    Send(LListPane_Change);
}

void LListPane::ScrollTo(const CLPoint& first)
{
    if (first == mFirst)
        return;
    // Both areas are needed because the grid may end inside the pane. With 10 rows of 20 in a 100
    // pixel pane, going from first row 5 to 8 shrinks the grid's area from 100 to 40 pixels, and
    // the 60 vacated ones must be redrawn.
    LRegionRef area = LRegion::FromRect(GridArea(mFirst));
    LRegion::Union(area, LRegion::FromRect(GridArea(first)));
    mFirst = first;
    InvalidateRegion(area);
    OnScrolled();
    Send(LListPane_Change);
}

// ---- geometry ----

CLPoint LListPane::ItemAt(const CLPoint& point) const
{
    // With the pane at 0, width 20 and first column 3, x = 25 gives column 4. Truncation makes x =
    // -5 give column 3, not 2; only from -20 on does the result drop below the first item.
    return {SatI32((i64(point.mX) - mRect.mLeft) / mItemWidth + mFirst.mX),
            SatI32((i64(point.mY) - mRect.mTop) / mItemHeight + mFirst.mY)};
}

CLPoint LListPane::NearestBoundary(const CLPoint& point) const
{
    // Half an item is added before dividing: with width 20, x = 9 gives the boundary before the
    // first item shown and x = 12 the one after it.
    return {SatI32((i64(point.mX) - mRect.mLeft + mItemWidth / 2) / mItemWidth + mFirst.mX),
            SatI32((i64(point.mY) - mRect.mTop + mItemHeight / 2) / mItemHeight + mFirst.mY)};
}

CLRect LListPane::ItemsToPane(const CLRect& items, const CLPoint& first) const
{
    // Exclusive right and bottom edges convert like the others, so neighbouring items share an
    // edge without gap or overlap.
    auto x = [&](i32 col) { return SatI32(mRect.mLeft + (i64(col) - first.mX) * mItemWidth); };
    auto y = [&](i32 row) { return SatI32(mRect.mTop + (i64(row) - first.mY) * mItemHeight); };
    return {x(items.mLeft), y(items.mTop), x(items.mRight), y(items.mBottom)};
}

CLRect LListPane::ItemRect(const CLPoint& item) const
{
    return ItemsToPane(CCellSelection::Span(item, item), mFirst);
}

CLRect LListPane::GridArea(const CLPoint& first) const
{
    CLRect grid = ItemsToPane({0, 0, mCols, mRows}, first);
    grid.Intersect(mRect);
    return grid;
}

CLPoint LListPane::ScreenToLocal(const CLPoint& point)
{
    return ScreenToPane(*this, point);
}

i32 LListPane::VisibleCols() const
{
    return WholeItems(mRect.Width(), mItemWidth);
}

i32 LListPane::VisibleRows() const
{
    return WholeItems(mRect.Height(), mItemHeight);
}

i32 LListPane::PartlyVisibleCols() const
{
    return PartItems(mRect.Width(), mItemWidth);
}

i32 LListPane::PartlyVisibleRows() const
{
    return PartItems(mRect.Height(), mItemHeight);
}

CLRect LListPane::PartlyVisibleItems() const
{
    // This is not cut to the grid: a short list in a tall pane yields rows past its end.
    return {mFirst.mX, mFirst.mY, SatI32(i64(mFirst.mX) + PartlyVisibleCols()),
            SatI32(i64(mFirst.mY) + PartlyVisibleRows())};
}

i32 LListPane::MaxFirstCol() const
{
    return std::max(0, mCols - VisibleCols());
}

i32 LListPane::MaxFirstRow() const
{
    return std::max(0, mRows - VisibleRows());
}

void LListPane::ClampScrollDelta(CLPoint& delta) const
{
    // The last column (row) may become the first when one item is larger than the pane.
    const i32 colLimit = mItemWidth <= mRect.Width() ? MaxFirstCol() : std::max(mCols, 1) - 1;
    // With an item larger than the pane no whole item fits, so MaxFirstRow would equal the row
    // count and allow scrolling past the last row. For 10 rows the limit is therefore 9.
    const i32 rowLimit = mItemHeight <= mRect.Height() ? MaxFirstRow() : std::max(mRows, 1) - 1;
    // The lower bound is at most 0 and the upper at least 0, so a zero step stays zero even when
    // the list is already past its range. With first column 8 and limit 6, a step of +1 becomes 0
    // while -1 is kept.
    delta.mX = SatI32(std::clamp<i64>(delta.mX, -std::max<i64>(mFirst.mX, 0),
                                      std::max<i64>(i64(colLimit) - mFirst.mX, 0)));
    delta.mY = SatI32(std::clamp<i64>(delta.mY, -std::max<i64>(mFirst.mY, 0),
                                      std::max<i64>(i64(rowLimit) - mFirst.mY, 0)));
}

CLPoint LListPane::AutoscrollDirection(const CLPoint& point) const
{
    CLPoint d;
    d.mX = point.mX < mRect.mLeft ? -1 : point.mX >= mRect.mRight ? 1 : 0;
    d.mY = point.mY < mRect.mTop ? -1 : point.mY >= mRect.mBottom ? 1 : 0;
    // A direction that cannot scroll further becomes 0, which Dragged takes as the sign to stop
    // the timer.
    ClampScrollDelta(d);
    return d;
}

// ---- the selection ----

LRegionRef LListPane::CutToGrid(const LRegionRef& region) const
{
    LRegionRef cut = region;
    LRegion::Intersect(cut, LRegion::FromRect({0, 0, mCols, mRows}));
    return cut;
}

void LListPane::SetSelection(const LRegionRef& region)
{
    const LRegionRef selection = CutToGrid(region);
    // The XOR holds only items whose state flips: going from rows 1 and 2 to rows 2 and 3 gives
    // rows 1 and 3. If it is empty, nothing is redrawn or sent.
    LRegionRef changed = selection;
    LRegion::Xor(changed, mSelection);
    if (!changed)
        return;
    const LRegionRef old = mSelection;
    mSelection = selection;
    OnSelectionChanged(changed, old);

    // Only the items shown whose state changed are drawn again.
    LRegion::Intersect(changed, LRegion::FromRect(PartlyVisibleItems()));
    LRegionRef area;
    LRegion::ForEachRect(changed, [&](const CLRect& items) {
        LRegion::Union(area, LRegion::FromRect(ItemsToPane(items, mFirst)));
        return true;
    });
    // The last items shown may stick out of the pane, so their area is cut to it.
    LRegion::Intersect(area, LRegion::FromRect(mRect));
    InvalidateRegion(area);
    Send(LListPane_SelChange);
}

void LListPane::ClearSelection()
{
    SetSelection(LRegionRef());
}

void LListPane::SelectItem(const CLPoint& item)
{
    // An item outside the grid is cut away by SetSelection, so passing one clears the selection.
    SetSelection(LRegion::FromRect(CCellSelection::Span(item, item)));
}

void LListPane::AddToSelection(const CLPoint& item)
{
    LRegionRef selection = mSelection;
    LRegion::Union(selection, LRegion::FromRect(CCellSelection::Span(item, item)));
    SetSelection(selection);
}

void LListPane::RemoveFromSelection(const CLPoint& item)
{
    LRegionRef selection = mSelection;
    LRegion::Subtract(selection, LRegion::FromRect(CCellSelection::Span(item, item)));
    SetSelection(selection);
}

void LListPane::SetSelectionIfChanged(const LRegionRef& region)
{
    // Comparing after the cut keeps the virtual hook quiet when a drag changes only items beyond
    // the grid or stays on the same item.
    const LRegionRef selection = CutToGrid(region);
    if (!LRegion::Equals(selection, mSelection))
        SetSelectionVirtual(selection);
}

bool LListPane::IsMultiSelection() const
{
    return mSelection && !LRegion::IsSingleCell(mSelection);
}

CLPoint LListPane::SingleSelectedItem() const
{
    if (!LRegion::IsSingleCell(mSelection))
        return {-1, -1};
    const CLRect bounds = LRegion::Bounds(mSelection);
    return {bounds.mLeft, bounds.mTop};
}

CLPoint LListPane::SelectionEnd() const
{
    if (!mSelection)
        return {mCols, mRows};
    const CLRect bounds = LRegion::Bounds(mSelection);
    return {bounds.mRight, bounds.mBottom};
}

// ---- the mouse ----

void LListPane::Send(const char* name)
{
    DispatchEvent(LEvent::Make(name, this, LHandler::mNext));
}

LEvent LListPane::Click(LEvent)
{
    const CLPoint item = ItemAt(ScreenToLocal(gMouse->Location()));
    // The item is stored uncut, so it may lie beyond the last column or row. It is set before the
    // selection changes, so that handlers of the selection event already see it.
    mClicked = item;
    SetSelectionIfChanged(mTracker.Click(mSelection, item, gMouse->IsShift(), gMouse->IsCommand()));
    Send(LPane_ReqFocus);
    Send(LPane_ReqCapture);
    return LEvent::Make(LListPane_Clicked, this, LHandler::mNext);
}

void LListPane::TrackTo(const CLPoint& point)
{
    // The item is limited to those shown: with rows 3 to 7 shown, a mouse over row 12 selects up
    // to row 7. Each autoscroll step shifts that range, so the selection grows along with it.
    const CLPoint under = ItemAt(point);
    const CLRect shown = PartlyVisibleItems();
    // max after min: with nothing shown the first item wins.
    const CLPoint item{std::max(shown.mLeft, std::min(under.mX, SatI32(i64(shown.mRight) - 1))),
                       std::max(shown.mTop, std::min(under.mY, SatI32(i64(shown.mBottom) - 1)))};
    SetSelectionIfChanged(mTracker.Drag(mSelection, item));
}

void LListPane::Dragged()
{
    const CLPoint point = ScreenToLocal(gMouse->Location());
    const CLPoint d = AutoscrollDirection(point);
    if (d == CLPoint{}) {
        // The mouse is back inside, or the list cannot scroll further that way.
        StopAutoscroll();
    } else if (!mTimer) {
        // The first move outside scrolls at once and starts the timer with the longer-term repeat
        // delay; later moves leave a running timer alone, so moving the mouse does not speed up
        // scrolling. TrackTo comes last because it limits the item by the new scroll position.
        ScrollTo({SatI32(i64(mFirst.mX) + d.mX), SatI32(i64(mFirst.mY) + d.mY)});
        mTimer = new LTimer(this);
        mTimer->Start(KeyRepeatDelay(), 0);
    }
    TrackTo(point);
}

void LListPane::AutoscrollStep()
{
    // The timer is restarted before the direction is checked, so it keeps running at the end of
    // the range until a move or the release stops it.
    mTimer->Start(KeyRepeatInterval(), 0);
    const CLPoint point = ScreenToLocal(gMouse ? gMouse->Location() : CLPoint{});
    const CLPoint d = AutoscrollDirection(point);
    if (d == CLPoint{})
        return;
    ScrollTo({SatI32(i64(mFirst.mX) + d.mX), SatI32(i64(mFirst.mY) + d.mY)});
    TrackTo(point);
}

void LListPane::StopAutoscroll()
{
    delete mTimer;
    // Clearing the pointer lets the next drag outside start a new timer. Calling this without a
    // timer does nothing.
    mTimer = nullptr;
}
