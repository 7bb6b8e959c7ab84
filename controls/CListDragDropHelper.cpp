/*
 * Runs both sides of dragging items in a list and answers the owner with codes that say what to do
 * next. On the source side a press starts a timer, its expiry makes the dragger (kDragStarted),
 * and the dragger's first notice asks for data (kNeedsPayload), which SetDragPayload supplies. On
 * the target side the tracker's states move a mark over the list, and the drop is judged by where
 * that mark last stood. mPressed, mPressedSelected and the timer together tell a click from a
 * drag.
 */
#include "controls/CListDragDropHelper.h"

#include "controls/LListPane.h"
#include "controls/LSelIterator.h"
#include "foundation/SatInt.h"
#include "framework/CDragger.h"
#include "framework/LDrawContext.h"
#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LScrapData.h"

#include <algorithm>
#include <climits>

namespace {

constexpr u32 kAnyModifier = LMouse::kShift | LMouse::kControl | LMouse::kOption | LMouse::kCommand;

bool IsDropEvent(const LEvent& event)
{
    return event.Is(LDrop_Sense) || event.Is(LDrop_Enter) || event.Is(LDrop_Drag) ||
           event.Is(LDrop_Leave) || event.Is(LDrop_Drop);
}

// How many of the lines (rows when rows, else columns) before limit meet the region.
i32 LinesBefore(const LRegionRef& region, i32 limit, bool rows)
{
    // Each rectangle is reduced to its span of lines, one unit wide, so the union counts a shared
    // line once: rectangles over rows 1 to 2 and over row 2 alone give 2 rows, not 3.
    LRegionRef lines;
    LRegion::ForEachRect(region, [&](const CLRect& r) {
        LRegion::Union(lines, LRegion::FromRect(rows ? CLRect{0, r.mTop, 1, r.mBottom}
                                                     : CLRect{0, r.mLeft, 1, r.mRight}));
        return true;
    });
    LRegion::Intersect(lines, LRegion::FromRect({0, INT32_MIN, 1, limit}));
    i64 count = 0;
    LRegion::ForEachRect(lines, [&](const CLRect& r) {
        count += i64(r.mBottom) - r.mTop;
        return true;
    });
    // Summed in 64 bits and saturated, as the spans together may exceed 32 bits.
    return SatI32(count);
}

}  // namespace

CListDragDropHelper::CListDragDropHelper(LListPane* list, u32 axis, u32 flags)
    : CDragDropHelper(list), mPressTimer(list), mFlags(flags), mAxis(axis)
{
}

CListDragDropHelper::~CListDragDropHelper()
{
    // The leave of a drag still over the list reaches the owner while this object is whole.
    if (LDrop* drop = Drop())
        drop->ClearTarget(Pane());
    mPressTimer.Stop();
    DeleteDragger();
}

u32 CListDragDropHelper::HandleEvent(const LEvent& event)
{
    const bool dropEvent = IsDropEvent(event);
    const u32 state = Track(event);
    // The tracker's states; Answer has names of its own.
    switch (state) {
    case LDropTracker::kEntered:
        // Worked out on entry and again in DroppedOn, since the modifier keys may change in
        // between.
        mOperation = DropOperation();
        return kDragEntered;
    case LDropTracker::kLeft:
        return kNotDrag;
    case LDropTracker::kDragged:
        return DraggedOver();
    case LDropTracker::kDropped:
        return DroppedOn();
    case LDropTracker::kSensed:
        return kConsumed;
    default:
        // A drag over the list that was not accepted, or its drop, is taken and ends here.
        return dropEvent && Drop() ? kConsumed : NotDropEvent(event);
    }
}

u32 CListDragDropHelper::NotDropEvent(const LEvent& event)
{
    if (!mList)
        return kNotDrag;
    if (gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Bkgnd))
            return kConsumed;
        if (event.Is(LMouse_Click)) {
            // A press with a modifier starts no drag and is left to the list's own handling.
            if (gMouse->Modifiers() & kAnyModifier)
                return kNotDrag;
            mPressed = mList->ItemAt(mList->ScreenToLocal(gMouse->Location()));
            mPressedSelected = 0;
            // In single selection there is no sweep over several items to wait for, so the timer
            // gets no delay; the list still handles the click itself.
            if (mList->Tracker().Mode() == CCellSelection::kSingle) {
                mPressTimer.Start(0, 0);
                return kNotDrag;
            }
            // On an unselected item the delay leaves time for an ordinary selecting drag: a move
            // before it ends stops the timer below.
            if (!LRegion::ContainsPoint(mList->Selection(), mPressed)) {
                mPressTimer.Start(kPressDelayMs, 0);
                return kNotDrag;
            }
            // The owner keeps the selection; the list holds the mouse so that a release before
            // the drag starts ends the press as a click.
            mPressedSelected = 1;
            mPressTimer.Start(0, 0);
            DispatchEvent(
                LEvent::Make(LPane_ReqCapture, mList, static_cast<LHandler*>(mList)->Next()));
            return kConsumed;
        }
        if (event.Is(LMouse_Move)) {
            // A press on a selected item drags once its timer comes, however the mouse moves.
            if (mPressedSelected && mPressTimer.IsRunning())
                return kConsumed;
            mPressTimer.Stop();
            return kNotDrag;
        }
        if (event.Is(LMouse_Release)) {
            // Brings the expiry forward, so that the branch below settles the press as a click
            // without waiting out the delay.
            if (mPressTimer.IsRunning())
                mPressTimer.Start(0, 0);
            return kNotDrag;
        }
        return kNotDrag;
    }
    if (event.mSender == &mPressTimer && event.Is(LTimer_Expire)) {
        // The capture tells whether the button is still down for this list; without it the press
        // is over and no drag may start.
        const bool held = gMouse && gMouse->CaptureHandler() == mList;
        if (!held) {
            // Released before the drag could start: a click on a selected item still makes it
            // the only selection.
            if (mPressedSelected) {
                mPressedSelected = 0;
                SelectPressed();
            }
            return kClickEnded;
        }
        // A press beyond the last item, or before the first, has nothing to drag.
        if (mPressed.mX < 0 || mPressed.mX >= mList->Cols() || mPressed.mY < 0 ||
            mPressed.mY >= mList->Rows())
            return kConsumed;
        DeleteDragger();
        mSource = mPressed;
        // Cleared for each new drag; SetDragPayload sets it again if the owner asks.
        mKeepOwnPlace = 0;
        mDragger = new CDragger(mList);
        return kDragStarted;
    }
    if (mDragger && event.mSender == mDragger) {
        if (event.Is(CDragger_Drag)) {
            // The selected items shown, in the window's coordinates.
            LRegionRef selection = mList->Selection();
            const CLPoint first = mList->First();
            // Clipping to the items in view bounds the walk below, however large the selection is.
            LRegion::Intersect(selection,
                               LRegion::FromRect({first.mX, first.mY,
                                                  SatAdd(first.mX, mList->PartlyVisibleCols()),
                                                  SatAdd(first.mY, mList->PartlyVisibleRows())}));
            LRegionRef region;
            LSelIterator walk;
            walk.Init(selection, mAxis == LListPane::kColumns, false);
            while (walk.Next())
                LRegion::Union(region, LRegion::FromRect(mList->ItemRect(walk.Item())));
            LDrawContext context;
            LDrawContext::ForPane(context, mList);
            // ItemRect answers in the list's coordinates, so the list's origin is added.
            LRegion::Offset(region, context.mOrigin.mX, context.mOrigin.mY);
            context.Release();
            mDragger->SetRegion(region);
            // The drag is now under way, so its end must not be taken for a click in DraggerEnded.
            mPressedSelected = 0;
            return kNeedsPayload;
        }
        if (event.Is(CDragger_End))
            return DraggerEnded();
        return kNotDrag;
    }
    return kNotDrag;
}

u32 CListDragDropHelper::DraggerEnded()
{
    // Read before DeleteDragger, which takes the result away. The flag is still set only if the
    // dragger never reported a drag.
    const bool click = mPressedSelected && mDragger->GetResult() != CDragger::kEndedWith;
    mPressedSelected = 0;
    mSource = {-1, -1};
    DeleteDragger();
    if (!click)
        return kConsumed;
    SelectPressed();
    return kClickEnded;
}

void CListDragDropHelper::SelectPressed()
{
    mList->SelectItem(mPressed);
    DispatchEvent(LEvent::Make(LPane_ReqFocus, mList, static_cast<LHandler*>(mList)->Next()));
}

void CListDragDropHelper::DeleteDragger()
{
    CDragger* dragger = mDragger;
    // The member is cleared first, so that an event arriving while the dragger is deleted finds no
    // dragger.
    mDragger = nullptr;
    delete dragger;
}

bool CListDragDropHelper::LinkRequested() const
{
    return (mFlags & kLinkWithShift) && Drop() && Drop()->IsShiftDown();
}

// A link aims at an item and marks its frame; other drags aim at a boundary between lines. In each
// case mTarget is set before the sense event is dispatched, and the mark is drawn from it
// afterwards.
u32 CListDragDropHelper::DraggedOver()
{
    const CLPoint at = mList->ScreenToLocal(Drop()->Location());
    // Counted as at least one line, so that an empty list gives 0 and the clamps below keep a
    // valid range.
    const i32 lastCol = std::max(mList->Cols(), 1) - 1;
    const i32 lastRow = std::max(mList->Rows(), 1) - 1;
    const u32 lineMode = IsFromThisList() ? mDropMode : LDrop::kFeedbackCopy;
    const CLPoint under = mList->ItemAt(at);
    if (LinkRequested()) {
        const bool inGrid = under.mX >= 0 && under.mX < mList->Cols() && under.mY >= 0 &&
                            under.mY < mList->Rows();
        if (!inGrid) {
            // The position {-1, -1} also makes DroppedOn refuse a drop here.
            UpdateMark(LDrop::kFeedbackNone, {-1, -1}, kItemFrame);
            return kConsumed;
        }
        mTarget = under;
        DispatchEvent(LEvent::Make(CListDragDropHelper_Sense, mList, mList));
        UpdateMark(LDrop::kFeedbackCopyPlus, mTarget, kItemFrame);
        return kConsumed;
    }
    const CLPoint boundary = mList->NearestBoundary(at);
    if (mAxis == LListPane::kRows) {
        // Boundaries run one past the last row: 10 rows have positions 0 to 10, where 10 means
        // after the last. The column must be a real one, so 7 in a list of 4 columns becomes 3.
        mTarget = {std::clamp(under.mX, 0, lastCol), std::clamp(boundary.mY, 0, mList->Rows())};
        DispatchEvent(LEvent::Make(CListDragDropHelper_Sense, mList, mList));
        UpdateMark(lineMode, mTarget, kLineAbove);
    } else {
        mTarget = {std::clamp(boundary.mX, 0, mList->Cols()), std::clamp(under.mY, 0, lastRow)};
        DispatchEvent(LEvent::Make(CListDragDropHelper_Sense, mList, mList));
        UpdateMark(lineMode, mTarget, kLineLeft);
    }
    return kConsumed;
}

u32 CListDragDropHelper::DroppedOn()
{
    // The drop goes where the mark was shown, not where the mouse is now.
    const CLPoint pos = mMarkPos;
    const i32 lastCol = std::max(mList->Cols(), 1) - 1;
    const i32 lastRow = std::max(mList->Rows(), 1) - 1;
    // Rows: a column of the grid and a row boundary; columns the other way round.
    const bool inGrid =
        mAxis == LListPane::kRows
            ? pos.mX >= 0 && pos.mX <= lastCol && pos.mY >= 0 && pos.mY <= mList->Rows()
            : pos.mY >= 0 && pos.mY <= lastRow && pos.mX >= 0 && pos.mX <= mList->Cols();
    if (!inGrid)
        return kConsumed;
    LDrop* drop = Drop();
    const bool moveHere = IsFromThisList() && drop && !drop->IsCopyOnly() && !drop->IsShiftDown() &&
                          !mKeepOwnPlace;
    if (moveHere) {
        const i32 own = mAxis == LListPane::kRows ? mSource.mY : mSource.mX;
        const i32 at = mAxis == LListPane::kRows ? pos.mY : pos.mX;
        // An item has a boundary on either side: for a source row 4, positions 4 and 5 would both
        // leave it in place. Copies, Shift drags and drags with mKeepOwnPlace set skip this test
        // and are reported.
        if (at == own || at == own + 1)
            return kConsumed;
    }
    mOperation = DropOperation();
    return kDropped;
}

void CListDragDropHelper::SetDropMode(u32 mode)
{
    mDropMode = mode;
    BeginMark(mode);
}

void CListDragDropHelper::SetDragPayload(LScrapData* data, bool keepOwnPlace)
{
    if (!mDragger) {
        // No dragger is there to take the data, so the reference handed in is released here; null
        // is accepted.
        if (data)
            data->Release();
        return;
    }
    mDragger->SetData(data);
    mKeepOwnPlace = keepOwnPlace ? 1 : 0;
}

u32 CListDragDropHelper::DropOperation() const
{
    // The link test comes first, so it also wins for a drag from elsewhere or one that only allows
    // copying.
    if (LinkRequested())
        return 4;
    if (!IsFromThisList() || (Drop() && Drop()->IsCopyOnly()))
        return 3;
    return 2;
}

CLPoint CListDragDropHelper::MoveTarget(const CLPoint& position, const LRegionRef& selection)
{
    // A position names the boundary before an item, so the neighbours to the left and above are
    // tested too; touching the selection means there is nowhere to move.
    if (LRegion::ContainsPoint(selection, position) ||
        LRegion::ContainsPoint(selection, {position.mX - 1, position.mY}) ||
        LRegion::ContainsPoint(selection, {position.mX, position.mY - 1}))
        return {-1, -1};
    // Converts to the position after the selected lines are taken out: with rows 1 and 2 selected,
    // a move to row 5 becomes row 3.
    return {position.mX - LinesBefore(selection, position.mX, false),
            position.mY - LinesBefore(selection, position.mY, true)};
}
