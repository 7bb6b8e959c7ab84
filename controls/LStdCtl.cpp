/*
 * Keeps one native control in step with its pane. Changes of rectangle, visibility and container
 * lead to PlaceView, which works out the placement afresh from the draw context, while changes of
 * enabling end in UpdateEnabled. A press goes from HandleEvent to TrackMouseDown, and moves and
 * the release follow while the control is tracking; its action comes back through CtlTarget to
 * SendSelected. A view without a target is placed and drawn, but has no title, font or enabled
 * state here.
 */
#include "controls/LStdCtl.h"

#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LMouse.h"
#include "framework/LPort.h"
#include "framework/LTextBox.h"
#include "platform/PlatformContentView.h"
#include "platform/PlatformPainter.h"

#include <cmath>
#include <string>

namespace {

PlatformRect ToPlatform(const CLRect& rect)
{
    return {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
}

}  // namespace

void CtlTarget::ControlAction()
{
    // The handler may delete the owner and this target with it, so nothing may follow this call.
    mOwner->SendSelected(mOwner->View());
}

LStdCtl::LStdCtl(LPane* parent, const LCtlSpec& spec) : LPane(parent, parent), mPlaceTimer(this)
{
    mFont = spec.mFont;
    if (!parent || spec.mMode != LCtlSpec::kAdoptView || !spec.mView)
        return;
    LDrawContext context;
    LDrawContext::ForPane(context, this);
    mHostView = context.mContentView;
    mView = static_cast<PlatformControl*>(spec.mView);
    // A progress bar gets no target, which makes IsControl false and keeps the later title, font
    // and enabling calls away from it.
    if (mView->Kind() != PlatformControlKind::kProgressBar) {
        mView->SetEnabled(WantsEnabled());
        ApplyFont();
        mTarget = new CtlTarget(this);
        mView->SetDelegate(mTarget);
    }
    // The state the container gave the pane while it was being built came before the view.
    PlaceView();
}

LStdCtl::~LStdCtl()
{
    mPlaceTimer.Stop();
    if (mView) {
        // Detached first, so that the control cannot report to the target deleted below.
        mView->SetDelegate(nullptr);
        mView->Dispose();
        mView = nullptr;
    }
    delete mTarget;
    mTarget = nullptr;
    DropClipView();
}

LCtlSpec LStdCtl::Adopt(const LCtlSpec& spec, PlatformControlKind kind)
{
    // Static because derived constructors call it for the base's argument, before the pane itself
    // exists.
    if (spec.mMode != LCtlSpec::kOwnView)
        return spec;
    LCtlSpec adopting;
    PlatformControl* control = PlatformControl::Create(kind);
    if (control)
        adopting.InitAdopt(control, spec.mValue, spec.mFont);
    else
        adopting.Init(spec.mValue, spec.mFont);
    return adopting;
}

void LStdCtl::ApplyFont()
{
    // Qt has no control sizes: the font alone makes a control small.
    if (mView && !mFont.IsNull() && mFont.NativeFont())
        mView->SetFont(*mFont.NativeFont());
}

void LStdCtl::UpdateEnabled()
{
    if (!IsControl())
        return;
    const bool enabled = WantsEnabled();
    if (mView->IsEnabled() != enabled)
        mView->SetEnabled(enabled);
}

LEvent LStdCtl::HandleEvent(LEvent event)
{
    if (event.Is(LMouse_Click) && mView && IsLive()) {
        // A placement may still be waiting for its timer; the control has to be in the window
        // before it gets the press.
        if (!mView->IsInWindow())
            PlaceView();
        ClickFocus();
        return TrackMouseDown();
    }
    if (event.Is(LTimer_Expire) && event.mSender == &mPlaceTimer) {
        PlaceView();
        LEvent::Consume(event);
        return event;
    }
    // Without a running track, mouse events fall through to LPane.
    if (gMouse && event.mSender == gMouse && mView && mView->IsTracking()) {
        if (event.Is(LMouse_Move)) {
            mView->TrackMove(gMouse->Event()); // the answer is the same either way
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(LMouse_Release)) {
            // The control may go while it reports its action: nothing of it is touched after.
            const CLPoint at = gMouse->Location();
            mView->TrackRelease(at.mX, at.mY);
            LEvent::Consume(event);
            return event;
        }
    }
    return LPane::HandleEvent(event);
}

LEvent LStdCtl::TrackMouseDown()
{
    LEvent consumed;
    // A press the control refuses still consumes the click, but takes no capture.
    if (!gMouse || !mView->TrackPress(gMouse->Event()))
        return consumed;
    DispatchEvent(LEvent::Make(LPane_ReqCapture, this, LHandler::mNext));
    return consumed;
}

void LStdCtl::SendSelected(PlatformControl*)
{
    DispatchEvent(LEvent::Make(LStdCtl_Selected, this, LHandler::mNext));
}

bool LStdCtl::ChangesEnabling(u32 op)
{
    switch (op) {
    case kOpEnable:
    case kOpDisable:
    case kOpWindowActive:
    case kOpWindowInactive:
    case kOpInactive:
    case kOpActive:
    case kOpInactiveByContainer:
    case kOpActiveByContainer:
        return true;
    default:
        return false;
    }
}

void LStdCtl::OnStateChange(u32 op)
{
    if (!mView)
        return;
    // These operations stop here; of the ones handled below, only the focus pair goes on to LPane.
    if (ChangesEnabling(op)) {
        UpdateEnabled();
        return;
    }
    switch (op) {
    case kOpShow:
    case kOpWindowShown:
        if (HasFlags(kShown | kWindowShown))
            PlaceView();
        break;
    case kOpHide:
    case kOpWindowHidden:
        // Gone from sight while the other half of being on screen still holds.
        if (mFlags & (op == kOpHide ? kWindowShown : kShown)) {
            PlaceView();
            const LRegionRef area = ControlRegion(mRect);
            InvalidateInContainer(area, area);
        }
        break;
    case kOpContainerChanged:
        PlaceView();
        break;
    case kOpFocus:
    case kOpUnfocus:
        LPane::OnStateChange(op);
        break;
    case kOpLayOutAgain:
        if (IsControl())
            ApplyFont();
        break;
    default:
        break;
    }
}

void LStdCtl::OnRectChanged(const CLRect& old)
{
    PlaceView();
    LPane::OnRectChanged(old);
}

bool LStdCtl::Intersects(const LRegionRef& region)
{
    if (!(mFlags & kShown))
        return false;
    // Tests the bounds of ControlRegion, so an override with a larger or smaller region also
    // changes what is hit.
    return LRegion::IntersectsRect(region, LRegion::Bounds(ControlRegion(mRect)));
}

LRegionRef LStdCtl::ControlRegion(const CLRect& rect)
{
    return LRegion::FromRect(rect);
}

CLRect LStdCtl::ViewRect()
{
    return mRect;
}

void LStdCtl::DropClipView()
{
    if (mClipView) {
        mClipView->Dispose();
        mClipView = nullptr;
    }
}

void LStdCtl::PlaceView()
{
    if (!mView)
        return;
    const CLRect rect = ViewRect();
    LDrawContext context;
    LDrawContext::ForPane(context, this);
    // Looked up again only while still null, for a pane built before its window had a content
    // view.
    if (!mHostView)
        mHostView = context.mContentView;
    if (!HasFlags(kShown | kWindowShown) || rect.IsEmpty() || !mHostView || context.mStandIn) {
        mView->RemoveFromWindow();
        DropClipView();
        return;
    }
    if (mHostView->CurrentPainter()) {
        // The widget tree must not change while the window paints: only the size now.
        mView->SetSize(rect.Width(), rect.Height());
        // The expiry comes back through HandleEvent, which calls PlaceView again and recomputes
        // everything from the state at that time.
        mPlaceTimer.Start(0, 0);
        return;
    }
    // The pane's rectangle is moved by the context's origin into the coordinates of the content
    // view, where the visible region can be compared with it.
    CLRect inWindow = rect;
    inWindow.Offset(context.mOrigin.mX, context.mOrigin.mY);
    CLRect visible = LRegion::Bounds(context.mVisible);
    visible.Intersect(inWindow);
    if (visible == inWindow) {
        // The control moves to the content view before the clip view it may have been sitting in
        // is disposed of.
        mView->PlaceIn(mHostView, ToPlatform(inWindow));
        DropClipView();
        return;
    }
    if (visible.IsEmpty()) {
        // Out of sight altogether: out of the window, not in it whole.
        mView->RemoveFromWindow();
        DropClipView();
        return;
    }
    if (!mClipView)
        mClipView = PlatformClipView::Create();
    // With no clip view to be had, the control is placed whole rather than left out.
    if (!mClipView) {
        mView->PlaceIn(mHostView, ToPlatform(inWindow));
        return;
    }
    mClipView->PlaceIn(mHostView, ToPlatform(visible));
    // Relative to the clip view's corner. A control at 60,30 to 160,50 of which 80,30 to 160,50 is
    // visible goes to -20,0 to 80,20, so its left 20 pixels are cut off.
    CLRect inClip = inWindow;
    inClip.Offset(-visible.mLeft, -visible.mTop);
    mView->PlaceInClip(mClipView, ToPlatform(inClip));
}

void LStdCtl::Draw(LPort& port)
{
    // A control in a window paints itself, and drawing it here too would paint it twice.
    if (!mView || mView->IsInWindow() || !port.IsDrawing() || !port.Context())
        return;
    // The control's clip lasts only for its own image: panes drawn after it get theirs.
    LPortState state(port);
    mView->SetSize(mRect.Width(), mRect.Height());
    mView->RenderInto(*port.Context(), mRect.mLeft, mRect.mTop);
}

void LStdCtl::SetTitle(const LStr& title)
{
    if (!IsControl())
        return;
    // An unchanged title is not set again.
    if (mView->Title() != title.CStr())
        mView->SetTitle(title.CStr());
}

LStr LStdCtl::GetTitle() const
{
    if (!IsControl())
        return LStr();
    const std::string title = mView->Title();
    return LStr(title.data(), u32(title.size()));
}

CLRect LStdCtl::NaturalRect() const
{
    if (!IsControl())
        return {};
    const PlatformSize size = mView->NaturalSize();
    return {0, 0, size.mWidth, size.mHeight};
}

i32 LStdCtl::BaselineFor(LPort&, i32 height) const
{
    const PlatformFont* font = mFont.NativeFont();
    if (!font)
        return 0;
    // The platform's descent is positive; the formula takes it below zero.
    const f64 ascender = font->Ascent();
    const f64 descender = -font->Descent();
    // Half of the spare height goes above the text. Ascent 12, descent 4 and height 20 give 12 +
    // (20 - 16) * 0.5 = 14; a fraction is cut off toward zero.
    return i32(std::trunc(ascender + (f64(height) - (ascender - descender)) * 0.5));
}

bool LStdCtl::BaselineQuery(LPort& port, i32 query, i32& answer)
{
    if (query == -12) {
        answer = BaselineFor(port, mRect.Height());
        return true;
    }
    if (query == -10) {
        // Overrides of PrefHeight call BaselineQuery themselves. Query 0 is answered false here,
        // so the nested call ends; passing -10 on would never return.
        answer = BaselineFor(port, PrefHeight(port, 0));
        return true;
    }
    return false;
}

i32 LStdCtl::TextWidth(const char* text) const
{
    // A temporary box does the measuring, so this works without a native control as well.
    LTextBox box;
    box.SetFont(mFont);
    box.SetText(LStr(text));
    return box.TextWidth();
}

i32 LStdCtl::LineHeight() const
{
    LTextBox box;
    box.SetFont(mFont);
    return box.LineHeight();
}

i32 LStdCtl::Ascent() const
{
    LTextBox box;
    box.SetFont(mFont);
    return box.Ascent();
}
