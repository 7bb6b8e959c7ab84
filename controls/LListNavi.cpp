/*
 * Arranges a main list, optional headers, a corner pane and up to two scroll bars inside a
 * list-box border and keeps their scroll positions in step. Bar events and the wheel go through
 * ScrollRowsTo or ScrollColsTo to the list, and FollowMain then moves the headers. A list's own
 * change arrives in HandleEvent, which refreshes the bars or, for a header, moves the main list.
 * With no main list, a header stands in for it. Layout works in the navigator's own coordinates,
 * the border in its container's.
 */
#include "controls/LListNavi.h"

#include "controls/LListPane.h"
#include "controls/LScrollBar.h"
#include "framework/LAdorner.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LWinGC.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Adorner flags of the border ring: shown, active and focused; active and focused.
constexpr u32 kRingAll = kAdornShown | kAdornActive | kAdornFocused;
constexpr u32 kRingFocus = kAdornActive | kAdornFocused;

LEvent Consumed()
{
    return LEvent{};
}

// Takes 64-bit values so that callers can add a step or page to a position without overflow. A
// high below low is raised to low, because std::clamp requires ordered bounds.
i32 Clamp64(i64 value, i32 low, i32 high)
{
    return i32(std::clamp<i64>(value, low, std::max(low, high)));
}

// Items per arrow click for an item size: small items step 16 pixels' worth.
i32 StepFor(i32 itemSize)
{
    // A size of 5 gives 3 items, 8 gives 2, and 9 or more gives 1. Zero or a negative size counts
    // as 1 and gives 16, which avoids a division by zero.
    return itemSize < 9 ? 16 / std::max(itemSize, 1) : 1;
}

// A missing pane and a negative preferred size both count as 0, so PrefAlong can add the results
// without further tests.
i32 PrefOf(LPane* pane, LPort& context, bool width)
{
    if (!pane)
        return 0;
    return std::max(0, width ? pane->PrefWidth(context, 0) : pane->PrefHeight(context, 0));
}

}  // namespace

LListNavi::LListNavi(LPane* owner, u32 flags, bool showsFocus)
    : LFrame(owner, owner), mNaviFlags(flags), mShowsFocus(showsFocus ? 1 : 0)
{
    if (flags & kHorzBar)
        mHorzBar = new (std::nothrow) LScrollBar(this, 0, 1);
    if (flags & kVertBar)
        mVertBar = new (std::nothrow) LScrollBar(this, LScrollBar::kVertical, 1);
    // The bars are created after the navigator may already be shown or active, so those states are
    // replayed to them here. A bar that was not asked for or could not be allocated is null and
    // skipped.
    for (LScrollBar* bar : {mHorzBar, mVertBar}) {
        if (!bar)
            continue;
        if (HasFlags(kShown | kWindowShown))
            bar->SetState(kOpWindowShown);
        if (HasFlags(kEnabled | kWindowActive))
            bar->SetState(kOpWindowActive);
    }
}

// Only the bars are deleted here; the lists, headers and corner are left alone.
LListNavi::~LListNavi()
{
    delete mHorzBar;
    mHorzBar = nullptr;
    delete mVertBar;
    mVertBar = nullptr;
}

// ---- geometry ----

CLRect LListNavi::BorderRect() const
{
    CLRect rect = mRect;
    rect.Inset(1, 1);
    return rect;
}

// The area the border covers for these adorner flags, in the container's coordinates because
// BorderRect starts from mRect. The second region AddRegion fills is not needed.
LRegionRef LListNavi::BorderRing(u32 flags) const
{
    LRegionRef ring;
    LRegionRef same;
    LListBoxBorder().AddRegion(BorderRect(), flags, ring, same);
    return ring;
}

// The list that decides the columns: the main list, or the column header alone when there is none.
// It is null when both are missing, so callers test it.
LListPane* LListNavi::ColList() const
{
    return mMain ? mMain : mColHeader;
}

LListPane* LListNavi::RowList() const
{
    return mMain ? mMain : mRowHeader;
}

// Takes headers and bars off the inner rectangle; what is left goes to the main list. For a 200 by
// 100 pane with a 20 high column header on top, a 30 wide row header at the left and bars 15 thick
// at the right and bottom, inner becomes 31, 21, 184, 84. The horizontal bar then gets 31, 84,
// 184, 99 and the corner 1, 1, 31, 21.
void LListNavi::Layout()
{
    CLRect inner{1, 1, mRect.Width() - 1, mRect.Height() - 1};
    const bool headerBelow = mNaviFlags & kColHeaderBelow;
    const bool headerRight = mNaviFlags & kRowHeaderRight;
    const bool horzTop = mNaviFlags & kHorzBarTop;
    const bool vertLeft = mNaviFlags & kVertBarLeft;

    // A header keeps the thickness it already has and gets only its position and length from here,
    // so its height, or width for a row header, must be set before it is handed over.
    const i32 headerHeight = mColHeader ? mColHeader->Rect().Height() : 0;
    (headerBelow ? inner.mBottom : inner.mTop) += headerBelow ? -headerHeight : headerHeight;
    const i32 headerWidth = mRowHeader ? mRowHeader->Rect().Width() : 0;
    (headerRight ? inner.mRight : inner.mLeft) += headerRight ? -headerWidth : headerWidth;

    LDrawContext drawContext;
    LDrawContext::ForPane(drawContext, this);
    LPaneGC context(drawContext);
    const i32 barHeight = mHorzBar ? mHorzBar->PrefHeight(context, 0) : 0;
    (horzTop ? inner.mTop : inner.mBottom) += horzTop ? barHeight : -barHeight;
    const i32 barWidth = mVertBar ? mVertBar->PrefWidth(context, 0) : 0;
    (vertLeft ? inner.mLeft : inner.mRight) += vertLeft ? barWidth : -barWidth;

    // The bars lie along the outer edges, one pixel inside the rectangle.
    const i32 width = mRect.Width();
    const i32 height = mRect.Height();
    CLRect horz = horzTop ? CLRect{inner.mLeft, 1, inner.mRight, 1 + barHeight}
                          : CLRect{inner.mLeft, height - 1 - barHeight, inner.mRight, height - 1};
    CLRect vert = vertLeft ? CLRect{1, inner.mTop, 1 + barWidth, inner.mBottom}
                           : CLRect{width - 1 - barWidth, inner.mTop, width - 1, inner.mBottom};
    // Comes after both bar rectangles are known and before they are set; the list and headers keep
    // the full inner rectangle.
    FitBarsToGrowBox(horz, vert, inner);
    if (mHorzBar)
        mHorzBar->SetRect(horz);
    if (mVertBar)
        mVertBar->SetRect(vert);

    const CLRect colHeader = headerBelow
        ? CLRect{inner.mLeft, inner.mBottom, inner.mRight, inner.mBottom + headerHeight}
        : CLRect{inner.mLeft, inner.mTop - headerHeight, inner.mRight, inner.mTop};
    const CLRect rowHeader = headerRight
        ? CLRect{inner.mRight, inner.mTop, inner.mRight + headerWidth, inner.mBottom}
        : CLRect{inner.mLeft - headerWidth, inner.mTop, inner.mLeft, inner.mBottom};
    if (mColHeader)
        mColHeader->SetRect(colHeader);
    if (mRowHeader)
        mRowHeader->SetRect(rowHeader);
    if (mMain)
        mMain->SetRect(inner);
    if (mCorner && mColHeader && mRowHeader)
        mCorner->SetRect({rowHeader.mLeft, colHeader.mTop, rowHeader.mRight, colHeader.mBottom});
}

// Shortens a bar that would run into the window's grow box. With a 200 by 100 pane filling its
// window, an inset of 15 and no vertical bar, the horizontal bar's right edge moves from 199 to
// 185. With a vertical bar 15 wide it already ends at 184, and the minimum leaves it there.
void LListNavi::FitBarsToGrowBox(CLRect& horz, CLRect& vert, const CLRect& inner)
{
    PlatformWindow* window = GetNativeWindow();
    const i32 inset = GrowBoxInset(window);
    if (inset <= 0 || !window)
        return;
    // The window's right and bottom edges in the navigator's coordinates.
    const PlatformRect content = window->ContentRect();
    const CLPoint corner = LocalToWindow(nullptr);
    const i32 windowRight = content.mRight - content.mLeft - corner.mX;
    const i32 windowBottom = content.mBottom - content.mTop - corner.mY;
    const i32 right = mRect.Width();
    const i32 bottom = mRect.Height();
    // Only a bar along an edge within the inset of the window's edge is affected. The maximum lets
    // the pane's own edge count when the pane reaches beyond the window.
    if (!(mNaviFlags & kHorzBarTop) && bottom >= windowBottom - inset)
        horz.mRight = std::min(inner.mRight, std::max(windowRight, right - 1) - inset);
    if (!(mNaviFlags & kVertBarLeft) && right >= windowRight - inset)
        vert.mBottom = std::min(inner.mBottom, std::max(windowBottom, bottom - 1) - inset);
}

// ---- lists ----

void LListNavi::SetMainPane(LListPane* list)
{
    // The previous list is hidden, not deleted. Null is allowed and leaves the headers to drive
    // the bars.
    if (mMain)
        mMain->SetState(kOpHide);
    mMain = list;
    if (mMain)
        mMain->SetState(kOpShow);
    Layout();
    auto applyBars = [this] {
        if (mHorzBar)
            ScrollColsTo(mHorzBar->GetValue());
        if (mVertBar)
            ScrollRowsTo(mVertBar->GetValue());
    };
    // The new list first takes over the position the bars show, then the bars take their ranges
    // from it, and the second pass makes the list agree with the values the bars ended up with.
    // With the vertical bar at 40 and a new list at row 0 whose MaxFirstRow is 25, the list is
    // sent to 25.
    applyBars();
    UpdateScrollBars();
    applyBars();
}

void LListNavi::SetColumnHeader(LListPane* header)
{
    // Unlike the main list, a header is neither shown nor hidden here. Null removes it, and Layout
    // gives its space back to the list.
    mColHeader = header;
    Layout();
    FollowMain();
    UpdateScrollBars();
}

void LListNavi::SetRowHeader(LListPane* header)
{
    mRowHeader = header;
    Layout();
    FollowMain();
    UpdateScrollBars();
}

void LListNavi::SetCorner(LPane* corner)
{
    mCorner = corner;
    Layout();
}

void LListNavi::UpdateScrollBars()
{
    if (mHorzBar) {
        if (LListPane* list = ColList()) {
            mColStep = StepFor(list->ItemWidth());
            const i32 first = list->First().mX;
            // The maximum is never below the current first column, so the value stays inside the
            // range even when the list stands past MaxFirstCol. The page is one less than the
            // visible columns and at least 1: 10 visible give 9, and 0 or 1 give 1.
            mHorzBar->SetRange(first, 0, std::max(list->MaxFirstCol(), first),
                               std::max(list->VisibleCols(), 2) - 1);
        } else {
            mHorzBar->SetRange(0, 0, 0, 1);
        }
    }
    if (mVertBar) {
        if (LListPane* list = RowList()) {
            mRowStep = StepFor(list->ItemHeight());
            const i32 first = list->First().mY;
            mVertBar->SetRange(first, 0, std::max(list->MaxFirstRow(), first),
                               std::max(list->VisibleRows(), 2) - 1);
        } else {
            mVertBar->SetRange(0, 0, 0, 1);
        }
    }
}

// Changes the column and keeps the row. The limit includes the current first column, so a list
// already past MaxFirstCol is not pulled back by a request to stay. The bars are not set here;
// that happens when the list's change reaches HandleEvent.
void LListNavi::ScrollColsTo(i32 col)
{
    LListPane* list = ColList();
    if (!list)
        return;
    const CLPoint first = list->First();
    list->ScrollTo({Clamp64(col, 0, std::max(list->MaxFirstCol(), first.mX)), first.mY});
    FollowMain();
}

void LListNavi::ScrollRowsTo(i32 row)
{
    LListPane* list = RowList();
    if (!list)
        return;
    const CLPoint first = list->First();
    list->ScrollTo({first.mX, Clamp64(row, 0, std::max(list->MaxFirstRow(), first.mY))});
    FollowMain();
}

// Each header follows in its shared direction and keeps its own position in the other. The
// comparisons matter: a header's change makes HandleEvent scroll the main list, so scrolling a
// header that already agrees could send the two round in circles.
void LListNavi::FollowMain()
{
    if (!mMain)
        return;
    const CLPoint first = mMain->First();
    if (mColHeader && mColHeader->First().mX != first.mX)
        mColHeader->ScrollTo({first.mX, mColHeader->First().mY});
    if (mRowHeader && mRowHeader->First().mY != first.mY)
        mRowHeader->ScrollTo({mRowHeader->First().mX, first.mY});
}

// Dispatched at once, before the caller returns its own event. HandleEvent still uses the
// navigator afterwards, so a handler of this notice must not delete it.
void LListNavi::SendNavi()
{
    DispatchEvent(LEvent::Make(LListNavi_Navi, this, LHandler::mNext));
}

// ---- events ----

bool LListNavi::ScrollByPart(LEvent& event, bool vertical)
{
    // The list and the bar are used without a test, so the caller must have checked both. False
    // means the event was not a scrolling one and nothing moved.
    LListPane* list = vertical ? RowList() : ColList();
    LScrollBar* bar = vertical ? mVertBar : mHorzBar;
    const i32 step = std::max(vertical ? mRowStep : mColStep, 1);
    const i32 visible = vertical ? list->VisibleRows() : list->VisibleCols();
    const i64 first = vertical ? list->First().mY : list->First().mX;
    // A page leaves one step of items in view. With rows 5 high the step is 3, so 20 visible rows
    // give a page of 17, and paging down from row 40 goes to 57.
    const i64 page = std::max(visible - step, 1);
    i64 to = 0;
    if (event.Is(LScrollBar_Thumb))
        to = bar->GetValue();
    else if (event.Is(LScrollBar_Up))
        to = first - step;
    else if (event.Is(LScrollBar_Dw))
        to = first + step;
    else if (event.Is(LScrollBar_PgUp))
        to = first - page;
    else if (event.Is(LScrollBar_PgDw))
        to = first + page;
    else
        return false;
    // This only brings the sum back into 32 bits; ScrollRowsTo and ScrollColsTo apply the list's
    // real limits.
    const i32 clamped = Clamp64(to, INT32_MIN, INT32_MAX);
    if (vertical)
        ScrollRowsTo(clamped);
    else
        ScrollColsTo(clamped);
    return true;
}

LEvent LListNavi::Wheel(LEvent event)
{
    // The larger movement picks the axis and a tie goes to the vertical. Widening before std::abs
    // keeps the most negative 32-bit value from overflowing.
    const bool vertical = std::abs(i64(gMouse->WheelY())) >= std::abs(i64(gMouse->WheelX()));
    LListPane* list = vertical ? RowList() : ColList();
    LScrollBar* bar = vertical ? mVertBar : mHorzBar;
    // Without a bar, a list or at least two items on that axis, the event goes on before any wheel
    // movement is taken, so an outer pane can still use it.
    if (!bar || !list || (vertical ? list->Rows() : list->Cols()) < 2)
        return LFrame::HandleEvent(event);
    const i32 step = vertical ? mRowStep : mColStep;
    const i32 visible = vertical ? list->VisibleRows() : list->VisibleCols();
    const i32 page = std::max(visible - step, 1);
    const i32 half = (vertical ? list->ItemHeight() : list->ItemWidth()) / 2;
    const i32 items = vertical ? gMouse->TakeWheelY(page, half) : gMouse->TakeWheelX(page, half);
    // Movement too small for an item is still consumed, so nothing further up scrolls in its
    // place.
    if (items == 0)
        return Consumed();
    const i64 first = vertical ? list->First().mY : list->First().mX;
    // Positive wheel items move towards the start: 3 items at row 30 give row 27.
    const i32 to = Clamp64(first - items, INT32_MIN, INT32_MAX);
    if (vertical)
        ScrollRowsTo(to);
    else
        ScrollColsTo(to);
    SendNavi();
    return Consumed();
}

LEvent LListNavi::HandleEvent(LEvent event)
{
    LHandler* sender = event.mSender;
    if (event.Is(LListPane_Change) && sender) {
        if (sender == mMain) {
            UpdateScrollBars();
            FollowMain();
            return Consumed();
        }
        if (sender == mColHeader) {
            // The main list takes only the column from its header and keeps its row. Without a
            // main list the header is what the bars show, so they are updated directly.
            if (mMain)
                mMain->ScrollTo({mColHeader->First().mX, mMain->First().mY});
            else
                UpdateScrollBars();
            return Consumed();
        }
        if (sender == mRowHeader) {
            if (mMain)
                mMain->ScrollTo({mMain->First().mX, mRowHeader->First().mY});
            else
                UpdateScrollBars();
            return Consumed();
        }
        return LFrame::HandleEvent(event);
    }
    if (sender && (sender == mHorzBar || sender == mVertBar)) {
        const bool vertical = sender == mVertBar;
        // The list is tested first because ScrollByPart uses it at once. A handled bar event is
        // replaced by a focus request whether or not mShowsFocus is set, while a plain click asks
        // only when it is.
        if ((vertical ? RowList() : ColList()) && ScrollByPart(event, vertical)) {
            SendNavi();
            return LEvent::Make(LPane_ReqFocus, this, LHandler::mNext);
        }
        return LFrame::HandleEvent(event);
    }
    if (event.Is(LMouse_Wheel) && gMouse && sender == gMouse)
        return Wheel(event);
    if (event.Is(LMouse_Click) && mShowsFocus)
        return LEvent::Make(LPane_ReqFocus, this, LHandler::mNext);
    // Only pointers are compared, as the sender is being destroyed. The tests are separate so that
    // a pane in two roles is dropped from both, and the event still goes on to the frame.
    if (event.Is(LPane_Destructing) && sender) {
        // A list, a header or the corner going first is forgotten.
        if (sender == mMain)
            mMain = nullptr;
        if (sender == mColHeader)
            mColHeader = nullptr;
        if (sender == mRowHeader)
            mRowHeader = nullptr;
        if (sender == mCorner)
            mCorner = nullptr;
    }
    return LFrame::HandleEvent(event);
}

// ---- pane ----

void LListNavi::Invalidate(const LRegionRef& redraw, const LRegionRef& erase)
{
    // Wherever a redraw touches the border, that part is erased as well. The ring is moved from
    // the container's coordinates to the navigator's first, so that it can be intersected with
    // redraw.
    LRegionRef ring = BorderRing(kRingFocus);
    LRegion::Offset(ring, -mRect.mLeft, -mRect.mTop);
    LRegion::Intersect(ring, redraw);
    LRegionRef both = erase;
    LRegion::Union(both, ring);
    LFrame::Invalidate(redraw, both);
}

void LListNavi::OnStateChange(u32 op)
{
    LFrame::OnStateChange(op);
    switch (op) {
    case kOpFocus:
    case kOpUnfocus:
    case kOpWindowKey:
    case kOpWindowNotKey:
        if (mShowsFocus) {
            const LRegionRef ring = BorderRing(kRingFocus);
            LPane::Invalidate(ring, ring);
        }
        break;
    case kOpShow:
    case kOpHide:
        // The pane's own kShown is not tested, so the border's area is invalidated on hiding as
        // well as on showing.
        if ((mFlags & kWindowShown) && mContainer) {
            const LRegionRef ring = BorderRing(kRingAll);
            InvalidateInContainer(ring, ring);
        }
        break;
    case kOpLayOutAgain:
        // Header thickness is read from the headers' rectangles, so a change in it takes effect
        // only through another Layout.
        if (mColHeader || mRowHeader) {
            Layout();
            UpdateScrollBars();
        }
        break;
    default:
        break;
    }
}

void LListNavi::OnRectChanged(const CLRect& old)
{
    LRegionRef rings;
    LRegionRef same;
    // Inset as in BorderRect, so that the border's old place is invalidated together with its new
    // one.
    CLRect before = old;
    before.Inset(1, 1);
    LListBoxBorder().AddRegion(before, kAdornShown, rings, same);
    LListBoxBorder().AddRegion(BorderRect(), kAdornShown, rings, same);
    LPane::Invalidate(rings, rings);
    // The lists get their new rectangles first, so the bars' ranges are then read from lists of
    // the right size.
    Layout();
    UpdateScrollBars();
    LFrame::OnRectChanged(old);
}

bool LListNavi::Intersects(const LRegionRef& region)
{
    if (!(mFlags & kShown))
        return false;
    return HitTestBorder(LListBoxBorder(), region, BorderRect());
}

i32 LListNavi::PrefWidth(LPort& context, i32 code)
{
    return PrefAlong(context, code, true);
}

i32 LListNavi::PrefHeight(LPort& context, i32 code)
{
    return PrefAlong(context, code, false);
}

// Serves both axes by swapping the roles of bars and headers. For a width with a list of 200, a
// vertical bar of 15, a row header of 30 and a horizontal bar preferring 48, code 1 gives 247,
// codes -1 and 3 give 47 for all but the list, code 2 gives 95 and code -2 gives 65.
i32 LListNavi::PrefAlong(LPort& context, i32 code, bool width)
{
    // Across the axis: the bar beside the list and the header before it; along it: the bar
    // that runs with the list and the header that shares its items.
    LScrollBar* acrossBar = width ? mVertBar : mHorzBar;
    const i32 across = PrefOf(acrossBar, context, width);
    const i32 along = PrefOf(width ? mHorzBar : mVertBar, context, width);
    const i32 before = std::max(PrefOf(width ? mRowHeader : mColHeader, context, width),
                                PrefOf(mCorner, context, width));
    const i32 list = std::max(PrefOf(mMain, context, width),
                              PrefOf(width ? mColHeader : mRowHeader, context, width));
    switch (code) {
    case -3:
        return 1;
    case -2:
        // Without a bar across the axis, room for the grow box is counted instead, matching the
        // shortening in FitBarsToGrowBox.
        return along + 2 + (acrossBar ? across : GrowBoxInset(GetNativeWindow()));
    case -1:
    case 3:
        return across + 2 + before;
    case 1:
        return list + across + before + 2;
    case 2:
        return along + 2 + across + before;
    default:
        return list;
    }
}

void LListNavi::Draw(LPort& port)
{
    // The focused look needs mShowsFocus as well as focus in the key window. The border is drawn
    // before the frame's own drawing.
    const bool focusLook = mShowsFocus && HasFlags(kFocused | kWindowKey);
    LListBoxBorder().Draw(port, BorderRect(), focusLook ? kRingAll : kAdornShown | kAdornActive);
    LFrame::Draw(port);
}
