/*
 * Follows a drag over a list, scrolls the list near its edges and maintains the insertion mark.
 * Track passes each event to the base tracker first and then adjusts the state it answers, by
 * whether the mark shows. After an entry the owner calls BeginMark to accept the drag, then
 * UpdateMark as the target item changes; a leave or drop takes the mark away. Scroll ticks come
 * separately, through the sink.
 */
#include "controls/CDragDropHelper.h"

#include "controls/LListPane.h"
#include "foundation/SatInt.h"
#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LPainters.h"
#include "framework/LThemeColor.h"

#include <algorithm>

namespace {

constexpr i32 kMarkThemeColour = 4;  // the keyboard-focus indicator

// The band between outer and outer shrunk by width.
LRegionRef Ring(const CLRect& outer, i32 width)
{
    LRegionRef ring = LRegion::FromRect(outer);
    CLRect inner = outer;
    inner.mLeft = SatAdd(inner.mLeft, width);
    inner.mTop = SatAdd(inner.mTop, width);
    inner.mRight = SatAdd(inner.mRight, -width);
    inner.mBottom = SatAdd(inner.mBottom, -width);
    // A rectangle too small for a hole stays solid: one 4 high with width 2 shrinks to height 0,
    // so nothing is subtracted.
    if (!inner.IsEmpty())
        LRegion::Subtract(ring, LRegion::FromRect(inner));
    return ring;
}

}  // namespace

CDragDropHelper::CDragDropHelper(LListPane* list)
    : LDropTracker(list), mList(list)
{
}

CDragDropHelper::~CDragDropHelper()
{
    // The leave of a drag still over the list reaches the owner while this object is whole.
    if (LDrop* drop = Drop())
        drop->ClearTarget(Pane());
    mScroller.Stop();
}

u32 CDragDropHelper::Track(const LEvent& event)
{
    const u32 state = LDropTracker::Track(event);
    switch (state) {
    case kEntered:
        // The mark stays off until the owner calls BeginMark, so a drag it does not accept is
        // answered with kNotDrop.
        mMarkShown = 0;
        return kEntered;
    case kLeft:
        mScroller.Stop();
        HideMark();
        return kLeft;
    case kDragged: {
        if (mList && Drop()) {
            const CLPoint at = mList->ScreenToLocal(Drop()->Location());
            const CLRect& r = mList->Rect();
            // A list 20 wide gets a horizontal margin of 5, one 400 wide the full 8.
            mScroller.Track(at, r, std::min(r.Width() / 4, kMaxScrollMargin),
                            std::min(r.Height() / 4, kMaxScrollMargin));
        }
        return mMarkShown ? kDragged : kNotDrop;
    }
    case kDropped:
        mScroller.Stop();
        // Tested before HideMark, which clears the flag.
        if (!mMarkShown)
            return kNotDrop;
        HideMark();
        return kDropped;
    default:
        return state;
    }
}

void CDragDropHelper::SetDropMode(u32 mode)
{
    // Mode 1 is resolved before it is stored, so mFeedback never holds 1 from here. Without a
    // current drop it becomes move.
    u32 feedback = mode;
    if (mode == 1)
        feedback = Drop() && Drop()->IsCopyOnly() ? LDrop::kFeedbackCopy : LDrop::kFeedbackMove;
    LDropTracker::SetFeedback(feedback);
    mFeedback = feedback;
}

void CDragDropHelper::BeginMark(u32 mode)
{
    mMarkShown = 1;
    // A negative position yields no region, so nothing is drawn until UpdateMark names an item.
    mMarkPos = {-1, -1};
    SetDropMode(mode);
}

void CDragDropHelper::UpdateMark(u32 mode, const CLPoint& item, u32 kind)
{
    if (!mMarkShown)
        return;
    SetDropMode(mode);
    if (item == mMarkPos && kind == mMarkKind) {
        if (mList)
            mList->UpdateNow();
        return;
    }
    // Called twice on purpose: first with the old position and kind to erase the mark there, then
    // with the new ones to draw it.
    InvalidateMark();
    mMarkPos = item;
    mMarkKind = kind;
    InvalidateMark();
    if (mList)
        mList->UpdateNow();
}

LRegionRef CDragDropHelper::MarkRegion() const
{
    if (!mList || mMarkPos.mX < 0 || mMarkPos.mY < 0)
        return LRegionRef();
    const CLRect ir = mList->ItemRect(mMarkPos);
    const CLRect& lr = mList->Rect();
    constexpr i32 w = kMarkHalfWidth;
    LRegionRef region;
    switch (mMarkKind) {
    case kLineAbove:
        // The line straddles the item's edge: a top of 20 gives 18 to 22. Clipping to the list
        // leaves only the inner half at the list's own edge.
        region = LRegion::FromRect({ir.mLeft, SatAdd(ir.mTop, -w), ir.mRight, SatAdd(ir.mTop, w)});
        LRegion::Intersect(region, LRegion::FromRect(lr));
        break;
    case kLineLeft:
        region =
            LRegion::FromRect({SatAdd(ir.mLeft, -w), ir.mTop, SatAdd(ir.mLeft, w), ir.mBottom});
        LRegion::Intersect(region, LRegion::FromRect(lr));
        break;
    case kItemFrame:
        region = Ring(ir, w);
        break;
    case kRowFrame:
        // Takes its sides from the list and its top and bottom from the item, so it spans the row
        // whatever the item's width.
        region = Ring({lr.mLeft, ir.mTop, lr.mRight, ir.mBottom}, w);
        break;
    case kColumnFrame:
        region = Ring({ir.mLeft, lr.mTop, ir.mRight, lr.mBottom}, w);
        break;
    default:
        break;
    }
    return region;
}

void CDragDropHelper::DrawMark(LPort& port)
{
    if (!mMarkShown)
        return;
    LRegionFill fill;
    fill.mRegion = MarkRegion();
    if (!fill.mRegion)
        return;
    SetThemeColor(fill.mColor, kMarkThemeColour);
    fill.Paint(port);
}

void CDragDropHelper::InvalidateMark()
{
    const LRegionRef region = MarkRegion();
    if (mList && region)
        mList->InvalidateRegion(region);
}

void CDragDropHelper::HideMark()
{
    if (!mMarkShown)
        return;
    InvalidateMark();
    // Cleared before UpdateNow, as DrawMark tests this flag and would otherwise paint the mark
    // again.
    mMarkShown = 0;
    if (mList)
        mList->UpdateNow();
}

LEvent CDragDropHelper::ScrollSink::HandleEvent(LEvent event)
{
    if (event.mSender == &mHelper->mScroller && event.Is(CScrollHelper_Scroll)) {
        if (LListPane* list = mHelper->mList) {
            const CScrollHelper& scroller = mHelper->mScroller;
            CLPoint delta{scroller.Dx(), scroller.Dy()};
            list->ClampScrollDelta(delta);
            // A list that can scroll no further that way has its delta clamped to zero and is left
            // alone; the tick is consumed all the same.
            if (delta != CLPoint{}) {
                const CLPoint first = list->First();
                list->ScrollTo({first.mX + delta.mX, first.mY + delta.mY});
            }
        }
        LEvent::Consume(event);
        return event;
    }
    return LHandler::HandleEvent(event);
}
