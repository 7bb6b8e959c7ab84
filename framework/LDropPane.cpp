/*
 * Follows a drag from sensing to leave or drop and passes each stage on to the owner. Sensing
 * makes the pane the target, and the enter event stores the LDrop in mDrop. The owner answers by
 * calling SetFeedback while the pane's event is being dispatched; that value decides both the
 * operation shown and whether the ring is drawn.
 */
#include "framework/LDropPane.h"

#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LFrameSpec.h"
#include "framework/LPainters.h"
#include "framework/LThemeColor.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"

namespace {

constexpr i32 kRingThemeColour = 4;  // the keyboard-focus indicator

LEvent Consumed()
{
    return LEvent{};
}

}  // namespace

LDropPane::LDropPane(LHandler* next, LPane* container, u8 highlightWidth)
    : LPane(next, container), mHighlightWidth(highlightWidth), mWindow(GetNativeWindow())
{
    RegisterDropWindow(mWindow);
}

LDropPane::~LDropPane()
{
    // Nothing is drawn any more: hiding the pane (LPane's destructor) repaints its area.
    mHighlighted = 0;
    // This has to come before unregistering, which may delete the LDrop that mDrop points to.
    LoseDrag();
    UnregisterDropWindow(mWindow);
}

LRegionRef LDropPane::HighlightRing(const CLRect& rect, u8 width)
{
    LRegionRef ring = LRegion::FromRect(rect);
    LRegionRef inside = LRegion::FromRect(rect);
    // The ring's thickness: width 1 gives 2, width 2 gives 6. The exclusive or with the inset
    // rectangle leaves just the border; a width of 0 would make the inset negative.
    const i32 inset = 4 * i32(width) - 2;
    LRegion::Inset(inside, inset, inset);
    LRegion::Xor(ring, inside);
    return ring;
}

void LDropPane::LoseDrag()
{
    if (mDrop)
        mDrop->ClearTarget(this);
}

LEvent LDropPane::HandleEvent(LEvent event)
{
    if (!IsShownEnabled() || !event.mSender)
        return LPane::HandleEvent(event);
    if (event.Is(LDrop_Sense)) {
        // A modal dialog in front takes every drop but its own.
        LWindow* modal =
            gWindowMgr ? gWindowMgr->FindFrontWindowOfKind(LFrameSpec::kModalDialog) : nullptr;
        if (!modal || modal->Native() == GetNativeWindow())
            static_cast<LDrop*>(event.mSender)->SetTarget(this);
        return Consumed();
    }
    if (event.Is(LDrop_Enter)) {
        mFeedback = 0;
        // Set before the owner hears of the drag, since SetFeedback ignores calls while mDrop is
        // null.
        mDrop = static_cast<LDrop*>(event.mSender);
        DispatchEvent(LEvent::Make(LDropPane_Enter, this, LHandler::mNext));
        SetHighlighted(mFeedback != 0);
        return Consumed();
    }
    if (event.Is(LDrop_Drag)) {
        if (mDrop) {
            DispatchEvent(LEvent::Make(LDropPane_Drag, this, LHandler::mNext));
            // Passed on even when the owner set nothing this time: the LDrop's feedback starts at
            // 0 in each callback, while mFeedback keeps its last value.
            mDrop->SetFeedback(mFeedback);
            SetHighlighted(mFeedback != 0);
        }
        return Consumed();
    }
    if (event.Is(LDrop_Leave)) {
        mFeedback = 0;
        mDrop = nullptr;
        SetHighlighted(false);
        return LEvent::Make(LDropPane_Leave, this, LHandler::mNext);
    }
    if (event.Is(LDrop_Drop)) {
        SetHighlighted(false);
        if (mFeedback == 0 || !mDrop)
            return Consumed();
        // Zeroed so that the old feedback does not pass for the result of the drop. mDrop stays,
        // as the owner needs it to read the data and to report what it did.
        mFeedback = 0;
        return LEvent::Make(LDropPane_Drop, this, LHandler::mNext);
    }
    return LPane::HandleEvent(event);
}

void LDropPane::SetFeedback(u32 feedback)
{
    if (!mDrop)
        return;
    mFeedback = feedback;
    mDrop->SetFeedback(feedback);
}

void LDropPane::SetHighlighted(bool highlighted)
{
    const u8 value = highlighted ? 1 : 0;
    // Drag events arrive on every move, so an unchanged state must not repaint.
    if (mHighlighted == value)
        return;
    mHighlighted = value;
    const LRegionRef ring = HighlightRing(mRect, mHighlightWidth);
    InvalidateInContainer(ring, ring);
    UpdateNow();
}

void LDropPane::Draw(LPort& port)
{
    if (!mHighlighted)
        return;
    LRegionFill fill;
    fill.mRegion = HighlightRing(mRect, mHighlightWidth);
    SetThemeColor(fill.mColor, kRingThemeColour);
    fill.Paint(port);
}

bool LDropPane::Intersects(const LRegionRef&)
{
    return (mFlags & kShown) && mHighlighted;
}

void LDropPane::OnStateChange(u32 op)
{
    if (op == kOpHide || op == kOpWindowHidden || op == kOpContainerChanged)
        LoseDrag();
    LPane::OnStateChange(op);
}

void LDropPane::OnRectChanged(const CLRect& old)
{
    // The mouse may no longer be over the pane; the next update senses again and can make it the
    // target anew.
    LoseDrag();
    LPane::OnRectChanged(old);
}
