/*
 * Runs a pane that holds other panes and, when its spec has a style, owns a window. HandleEvent
 * sorts what arrives by sender: the window, the frame itself or anything else. Mouse events from
 * the window are sent on, with gMouse as sender, to the pane that FindPaneAt finds. State changes
 * go down to the children through SetState and OnStateChange, while redraw requests climb through
 * Invalidate to the window or the container. A layout pass measures first, which may resize a
 * window, and then places the children in the resulting mRect.
 */
#include "framework/LFrame.h"

#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LLayoutEngine.h"
#include "framework/LLayoutInterp.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LMouse.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LStdCmds.h"
#include "framework/LWinGC.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowPlacer.h"
#include "platform/PlatformContentView.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {

// The pane under the mouse, for all frames.
LPane* gHovered = nullptr;

// Strings of a layout template.
constexpr u32 kDeclarations = 0;
constexpr u32 kSizeScript = 1;
constexpr u32 kPlacement = 2;

// The empty event, returned once a handler has dealt with an event and nothing further should see
// it.
LEvent Consumed()
{
    return LEvent{};
}

i32 Max(i32 a, i32 b)
{
    return a > b ? a : b;
}

i32 Min(i32 a, i32 b)
{
    return a < b ? a : b;
}

// Limited to [minimum, maximum]; the minimum wins when it exceeds the maximum.
i32 Clamp(i32 value, i32 minimum, i32 maximum)
{
    // The order of the two calls lets the minimum win: value 50 with minimum 80 and maximum 60
    // gives Min 50, then Max 80.
    return Max(Min(value, maximum), minimum);
}

CLPoint TopLeft(const CLRect& rect)
{
    return {rect.mLeft, rect.mTop};
}

// Where the coordinates of the pane's container begin on screen.
CLPoint ContainerOnScreen(LPane* pane)
{
    LDrawContext context;
    LDrawContext::ForContainer(context, pane);
    CLPoint corner = context.mOrigin;
    if (context.mContentView) {
        const PlatformPoint view = context.mContentView->OriginOnScreen();
        // Added as u32 so that an extreme coordinate wraps round instead of overflowing a signed
        // integer, which is undefined.
        corner = {i32(u32(corner.mX) + u32(view.mX)), i32(u32(corner.mY) + u32(view.mY))};
    }
    return corner;
}

// The region of rect moved by (dx, dy) and clipped to clip.
void OffsetAndClip(LRegionRef& region, i32 dx, i32 dy, const CLRect& clip)
{
    if (!region)
        return;
    // Moved before clipping because clip is in the destination's coordinates. For a frame at
    // {10,10,50,50}, the local region {0,0,100,20} becomes {10,10,110,30} and is cut to
    // {10,10,50,30}.
    LRegion::Offset(region, dx, dy);
    LRegion::Intersect(region, LRegion::FromRect(clip));
}

}  // namespace

// One layout pass of a frame over its template, through a layout interpreter made for the
// pass (mode 0) or the frame's compiled engine (mode 1). Making it runs the declarations and
// the Begin hook.
class LFrameLayoutPass {
public:
    LFrameLayoutPass(LFrame& frame, LPort& context) : mFrame(frame), mContext(context)
    {
        // With an engine, mInterp stays empty for the whole pass, and Engine() relies on that to
        // know which way the pass began.
        if (LLayoutEngine* engine = frame.mEngine) {
            frame.EngineBegin(context, *engine);
            return;
        }
        mInterp.emplace(&context, &frame.mChildren);
        // Run before the hook, so that an override of LayoutBegin works on an interpreter that
        // already has the declarations.
        mInterp->RunScript(String(kDeclarations));
        frame.LayoutBegin(context, *mInterp);
    }

    // The size script; false when it did not run (a compiled template that failed to compile
    // or to finish).
    bool Measure(CLRect& preferred)
    {
        if (LLayoutEngine* engine = Engine()) {
            // Cleared so that the result does not carry over the rectangle of an earlier run.
            // preferred is written even when the run fails, so callers read it after a true
            // result.
            engine->SetLayoutRect({});
            const bool ran = engine->RunPref(&mContext);
            preferred = engine->LayoutRect();
            return ran;
        }
        // Reached without an interpreter when the pass began with an engine and the engine has
        // been dropped since.
        if (!mInterp)
            return false;
        mInterp->RunScript(String(kSizeScript));
        preferred = mInterp->LayoutRect();
        return true;
    }

    // The compiled template's "PREFH" for the width; false when it has none.
    bool MeasureHeight(i32 width, i32& height)
    {
        LLayoutEngine* engine = Engine();
        return engine && engine->RunPrefHeight(&mContext, width, height);
    }

    // The placement script with the layout rectangle rect, then the End hook.
    void Place(const CLRect& rect)
    {
        if (LLayoutEngine* engine = Engine()) {
            engine->SetLayoutRect(rect);
            engine->RunLayout(&mContext);
            // Asked for again because running the placement reaches the children's code, which may
            // have replaced or dropped the engine.
            if (LLayoutEngine* still = Engine())
                mFrame.EngineEnd(mContext, *still);
            return;
        }
        if (!mInterp)
            return;
        mInterp->SetLayoutRect(rect);
        mInterp->RunScript(String(kPlacement));
        mFrame.LayoutEnd(mContext, *mInterp);
    }

private:
    // The engine while the pass began with one (a hook may have dropped it since).
    LLayoutEngine* Engine() const { return mInterp ? nullptr : mFrame.mEngine; }
    LStr String(u32 n) const { return GetStrListString(mFrame.mLayout, n); }

    LFrame& mFrame;
    // Held by reference, so the drawing context must outlive the pass.
    LPort& mContext;
    std::optional<LLayoutInterp> mInterp;
};

// A spec with a style gives the frame its own window and no container; without a style it is an
// ordinary pane inside the container.
LFrame::LFrame(LHandler* next, LPane* container, const LFrameSpec& spec)
    : LPane(next, spec.mStyle ? nullptr : container)
{
    if (!spec.mStyle)
        return;
    mWindow = new (std::nothrow) LWindow(spec, this);
    // Sent after mWindow is set, because the receiving frame takes the sender into its list of
    // child frames on the strength of Window().
    SendToNext(LFrame_Constructing);
}

// The order matters: the enclosing frame is told while the window still exists, then the engine,
// the children and finally the window go.
LFrame::~LFrame()
{
    if (gHovered == this)
        gHovered = nullptr;
    if (mWindow)
        SendToNext(LFrame_Destructing);
    // The engine was made with a pointer to mChildren, so it goes before that list is emptied.
    delete mEngine;
    mEngine = nullptr;
    // Done here, while the object is still an LFrame, so that HandleChildEvent can still answer
    // what the children send as they are destroyed.
    DeleteChildren();
    mFocusHolder = nullptr;
    if (LWindow* window = mWindow) {
        // Cleared before the window goes, so that code run by its closing finds a frame without a
        // window.
        mWindow = nullptr;
        if (gWindowMgr)
            gWindowMgr->HideAndDelete(window);
        else
            delete window;
    }
}

void LFrame::DeleteChildren()
{
    // Each frame leaves the list before its destructor runs and the front is read afresh, so a
    // deletion that removes further entries leaves no stale pointer here.
    while (LFrame* frame = mChildFrames.PopFront())
        delete frame;
    while (LPane* pane = mChildren.PopFront())
        delete pane;
}

void LFrame::SetLayout(const LRefOf<LStrListHolder>& layout, u32 mode)
{
    mLayout = layout;
    delete mEngine;
    mEngine = nullptr;
    if (mode != kCompiled)
        return;
    // If the engine cannot be allocated, mEngine stays null and later passes interpret the same
    // template instead.
    mEngine = new (std::nothrow) LLayoutEngine(&mChildren);
    if (mEngine)
        mEngine->Load(mLayout);
}

bool LFrame::HasLayout() const
{
    // Two strings are enough: the declarations and the size script. The placement string is not
    // asked for here.
    return GetStrListCount(mLayout) >= 2;
}

void LFrame::Layout()
{
    LayOut(false);
}

void LFrame::FitWindow()
{
    if (mWindow)
        LayOut(true);
}

// Without fit the window grows but does not shrink; with fit it takes the preferred size. Content
// of 300 by 200 with a preferred size of 400 by 150 becomes 400 by 200 from Layout and 400 by 150
// from FitWindow, before the limits in SetWindowBounds apply.
void LFrame::LayOut(bool fit)
{
    if (!HasLayout())
        return;
    LDrawContext drawContext;
    LDrawContext::ForPane(drawContext, this);
    LPaneGC context(drawContext);
    LFrameLayoutPass pass(*this, context);
    CLRect preferred;
    // A frame without a window does not measure here, since its rectangle is set from outside.
    if (mWindow && pass.Measure(preferred)) {
        // An empty rectangle means the window has no size yet, so the position in the size
        // script's result counts too, not just its width and height.
        if (mRect.IsEmpty()) {
            SetWindowBounds(preferred, mContainer);
        } else {
            const CLRect content = GetWindowRect();
            i32 width = preferred.Width();
            i32 height = preferred.Height();
            // Worked out before the maxima below, which would hide whether either side has to
            // grow.
            const bool grows = content.Width() < width || content.Height() < height;
            if (!fit) {
                width = Max(content.Width(), width);
                height = Max(content.Height(), height);
            }
            if (fit || grows)
                SetWindowBounds({content.mLeft, content.mTop, i32(u32(content.mLeft) + u32(width)),
                                 i32(u32(content.mTop) + u32(height))},
                                nullptr);
        }
    }
    // Uses mRect rather than preferred, because the limits or the window may have settled on
    // another size.
    pass.Place(mRect);
}

// Places the children in the present rectangle without measuring. As it does not resize the
// window, OnRectChanged can call it without starting another round of sizing. The caller checks
// HasLayout.
void LFrame::Replace()
{
    LDrawContext drawContext;
    LDrawContext::ForPane(drawContext, this);
    LPaneGC context(drawContext);
    LFrameLayoutPass pass(*this, context);
    pass.Place(mRect);
}

bool LFrame::PreferredRect(LPort& context, CLRect& preferred)
{
    if (!HasLayout())
        return false;
    // This pass ends without Place, so the Begin hook runs here with no matching End hook.
    LFrameLayoutPass pass(*this, context);
    return pass.Measure(preferred);
}

void LFrame::Show()
{
    if (!mWindow)
        return;
    if (gWindowMgr)
        gWindowMgr->Select(mWindow);
    // Selected first, then marked as shown: this state change invalidates the whole frame and may
    // give a child the focus.
    SetState(kOpWindowShown);
}

void LFrame::Hide()
{
    if (!mWindow)
        return;
    SetState(kOpWindowHidden);
    // mWindow is tested again because the state change has run the children's code in between.
    if (gWindowMgr && mWindow)
        gWindowMgr->Hide(mWindow);
}

void LFrame::SetTitle(const char* utf8)
{
    if (mWindow)
        mWindow->SetTitle(utf8);
}

CLRect LFrame::GetWindowRect() const
{
    return mWindow ? mWindow->ContentRect() : CLRect{};
}

// The rectangle counts from the container's corner when there is a container, and is otherwise
// already in screen coordinates.
void LFrame::PlaceWindow(const CLRect& rect)
{
    if (!mWindow)
        return;
    CLRect onScreen = rect;
    if (mContainer) {
        const CLPoint corner = ContainerOnScreen(this);
        onScreen.Offset(corner.mX, corner.mY);
    }
    MoveWindow(onScreen);
}

// The caller makes sure that mWindow is set.
void LFrame::MoveWindow(const CLRect& content)
{
    if (gWindowMgr)
        gWindowMgr->SetWindowContentRect(mWindow, content);
    else
        mWindow->SetContentRect(content);
    // Read back because the window may end up with a rectangle other than the one asked for. A
    // window frame's own rectangle starts at (0, 0), so only the size is taken over.
    const CLRect given = mWindow->ContentRect();
    SetRect({0, 0, given.Width(), given.Height()});
}

// Settles the size in three steps: the Grow event collects the limits, the wanted size is clamped
// to them, and the Sizing event lets a handler adjust the outcome. The size is read from the
// placer afterwards, not from rect.
void LFrame::SetWindowBounds(const CLRect& rect, LPane* relativeTo)
{
    if (!mWindow)
        return;
    LWindowPlacer placer(mWindow, false);
    // The frame's own request: the limits are those of its layout, not the pin that keeps the
    // user from resizing a frame without one.
    mSettingBounds = true;
    DispatchEvent(LEvent::Make(LWindowPlacer_Grow, &placer, this));
    mSettingBounds = false;
    placer.SetSize(Clamp(rect.Width(), placer.MinWidth(), placer.MaxWidth()),
                   Clamp(rect.Height(), placer.MinHeight(), placer.MaxHeight()));
    DispatchEvent(LEvent::Make(LWindowPlacer_Sizing, &placer, this));
    // The handlers of the two events may have taken the window away.
    if (!mWindow)
        return;
    CLRect content{rect.mLeft, rect.mTop, i32(u32(rect.mLeft) + u32(placer.Width())),
                   i32(u32(rect.mTop) + u32(placer.Height()))};
    if (relativeTo) {
        // ContainerOnScreen gives the corner of the coordinates that relativeTo lies in, so the
        // pane's own left and top are added to reach its corner.
        const CLPoint corner = ContainerOnScreen(relativeTo);
        content.Offset(i32(u32(corner.mX) + u32(relativeTo->Rect().mLeft)),
                       i32(u32(corner.mY) + u32(relativeTo->Rect().mTop)));
    }
    MoveWindow(content);
}

void LFrame::SetBackColor(const LThemeColorRef& colour)
{
    if (SameColor(colour, mBackground))
        return;
    mBackground = colour;
    // This area was kept from an erase in the previous background, so it must not hold back the
    // first fill with the new one.
    mPendingNoErase.Release();
    if (mBackground)
        mFlags |= kOwnBackground;
    else
        mFlags &= ~kOwnBackground;
    SetChildState(kOpBackgroundChanged);
}

void LFrame::SetChildState(u32 op)
{
    // A state change may take a child out of the list (a pane that deletes itself); the next
    // one is taken before.
    for (LPane* child = mChildren.Front(); child;) {
        LPane* next = SSListOf<LPane>::Next(child);
        child->SetState(op);
        child = next;
    }
}

void LFrame::MouseLeave()
{
    LPane* hovered = gHovered;
    if (!hovered)
        return;
    // Cleared before the event goes out, so that a handler asking HoveredPane gets none.
    gHovered = nullptr;
    if (gMouse)
        DispatchEvent(LEvent::Make(LMouse_Leave, gMouse, hovered));
}

LPane* LFrame::HoveredPane()
{
    return gHovered;
}

LMenuSet* LFrame::WindowMenuSet() const
{
    LWindowOwned* owned = mWindow ? mWindow->Owned() : nullptr;
    return owned ? owned->MenuSet() : nullptr;
}

// A window frame counts as focused while it is enabled, whether or not its window is key; a nested
// frame needs the focus passed down to it.
bool LFrame::IsFocusedFrame() const
{
    return mWindow ? (mFlags & kEnabled) != 0 : (mFlags & kFocused) != 0;
}

// Gives the old holder kOpUnfocus but does not give the new one kOpFocus; that is left to the
// caller, as in the handling of LPane_ReqFocus.
void LFrame::SetFocusHolder(LPane* pane)
{
    LPane* old = mFocusHolder;
    if (old == pane)
        return;
    // Null while the old pane reacts, so that code it runs does not find it still holding the
    // focus.
    mFocusHolder = nullptr;
    if (old)
        old->SetState(kOpUnfocus);
    mFocusHolder = pane;
}

// Sends no kOpUnfocus: it serves panes that are already giving up the focus or being destroyed.
void LFrame::ForgetFocusHolder(LPane* pane)
{
    if (mFocusHolder == pane)
        mFocusHolder = nullptr;
}

// The result of Step is turned round: callers take true to mean that the focus found a place
// inside the frame. On false a nested frame lets Tab go on.
bool LFrame::StepFocus(bool backward)
{
    return !LFocusChain::Step(mFocusOrder, mChildren, mFocusHolder, backward);
}

void LFrame::GetDrawContext(LDrawContext& context)
{
    if (mWindow) {
        context.mNativeWindow = mWindow->Native();
        context.mContentView = mWindow->ContentView();
        context.mVisible = LRegion::FromRect(mRect);
        context.mOrigin = {};
        context.mWindowColor = mBackground;
    } else {
        LPane::GetDrawContext(context);
        // mRect is in the container's coordinates, so it is shifted by the container's origin
        // before that origin moves. With origin (20, 30) and mRect {5,5,105,55}, the visible part
        // is {25,35,125,85} and the new origin (25, 35).
        CLRect visible = mRect;
        visible.Offset(context.mOrigin.mX, context.mOrigin.mY);
        LRegion::Intersect(context.mVisible, LRegion::FromRect(visible));
        context.mOrigin = {i32(u32(context.mOrigin.mX) + u32(mRect.mLeft)),
                           i32(u32(context.mOrigin.mY) + u32(mRect.mTop))};
    }
    // Without a background of its own, a nested frame keeps the colour and origin that its
    // container supplied.
    if (mBackground) {
        context.mBackColor = mBackground;
        context.mBackOrigin = context.mOrigin;
    }
}

// Both regions arrive in the frame's coordinates and leave in those of its container; for a window
// frame the two are the same.
void LFrame::Invalidate(const LRegionRef& redraw, const LRegionRef& erase)
{
    if (!HasFlags(kShown | kWindowShown))
        return;
    LRegionRef up = redraw;
    LRegionRef upErase = erase;
    if (mBackground) {
        // The frame erases its own area when it draws; what only needs redrawing is kept from
        // that erase.
        LRegion::Union(up, erase);
        LRegion::Union(mPendingNoErase, redraw);
        // Subtracted last, so that an erase wins over an earlier request to keep the same spot.
        // Redraw {0,0,100,50} with erase {0,0,100,20} leaves {0,20,100,50} out of the next fill.
        LRegion::Subtract(mPendingNoErase, erase);
        // Nothing above needs to erase, since this frame's own fill covers the area.
        upErase.Release();
    } else {
        OffsetAndClip(upErase, mRect.mLeft, mRect.mTop, mRect);
    }
    OffsetAndClip(up, mRect.mLeft, mRect.mTop, mRect);
    if (!up && !upErase)
        return;
    if (mWindow) {
        // The window takes a single region, so the two are merged.
        LRegionRef both = up;
        LRegion::Union(both, upErase);
        mWindow->InvalidateRegion(both);
    } else {
        InvalidateInContainer(up, upErase);
    }
}

void LFrame::OnStateChange(u32 op)
{
    switch (op) {
    case kOpShow:
    case kOpWindowShown:
        if (op == kOpWindowShown && mWindow) {
            const LRegionRef all = LRegion::FromRect(LocalRect());
            Invalidate(all, all);
        }
        // Children hear of it when both conditions hold, the frame's own showing and its window's.
        // A hidden frame in a shown window tells them nothing until it is shown itself.
        if (HasFlags(kShown | kWindowShown)) {
            mPendingNoErase.Release();
            SetChildState(kOpWindowShown);
            if (mWindow && (mFlags & kEnabled)) {
                // The remembered holder gets the focus back; with none, the first stop in the
                // focus order is tried.
                if (mFocusHolder)
                    mFocusHolder->SetState(kOpFocus);
                else
                    StepFocus(false);
            }
        }
        if (op == kOpWindowShown && mWindow)
            return;
        break;
    case kOpHide:
    case kOpWindowHidden:
        // Tests the other of the two flags: if that one was already off, the children have been
        // told before.
        if (mFlags & (op == kOpHide ? kWindowShown : kShown))
            SetChildState(kOpWindowHidden);
        break;
    case kOpEnable:
    case kOpWindowActive:
        if (HasFlags(kEnabled | kWindowActive))
            SetChildState(kOpWindowActive);
        break;
    case kOpDisable:
        if (mFlags & kWindowActive)
            SetChildState(kOpWindowInactive);
        break;
    case kOpWindowInactive:
        if (mFlags & kEnabled)
            SetChildState(kOpWindowInactive);
        break;
    case kOpContainerChanged:
        SetChildState(kOpContainerChanged);
        if (mWindow)
            return;
        break;
    case kOpBackgroundChanged:
        // A frame with its own background shields its children from a change further out.
        if (!mBackground)
            SetChildState(kOpBackgroundChanged);
        break;
    case kOpFocus:
        // A holder that is hidden cannot take the focus back, so the chain is stepped instead.
        if (mFocusHolder && mFocusHolder->HasFlags(kShown | kWindowShown))
            mFocusHolder->SetState(kOpFocus);
        else
            StepFocus(false);
        break;
    case kOpUnfocus:
        if (mFocusHolder)
            mFocusHolder->SetState(kOpUnfocus);
        break;
    case kOpInactive:
    case kOpActive:
        // The children's state joins two causes. If the frame is inactive both by itself and
        // through its container, kOpActive alone leaves them inactive until kOpActiveByContainer
        // arrives.
        if (!(mFlags & kInactiveByContainer))
            SetChildState(op == kOpInactive ? kOpInactiveByContainer : kOpActiveByContainer);
        break;
    case kOpInactiveByContainer:
    case kOpActiveByContainer:
        if (!(mFlags & kInactive))
            SetChildState(op);
        break;
    case kOpWindowKey:
    case kOpWindowNotKey:
        SetChildState(op);
        break;
    case kOpLayOutAgain:
        // Children go first, so that nested frames have laid out again before this frame measures
        // them.
        SetChildState(kOpLayOutAgain);
        // A window that cannot be resized is fitted exactly, which may shrink it; a resizable one
        // is enlarged at most.
        if (mWindow && !mWindow->IsResizable())
            FitWindow();
        else
            Layout();
        break;
    default:
        break;
    }
    LPane::OnStateChange(op);
}

void LFrame::OnRectChanged(const CLRect& old)
{
    if (HasFlags(kShown | kWindowShown)) {
        LRegionRef changed = LRegion::FromRect(old);
        // With the corner unmoved, what both rectangles cover can stay on screen. Going from
        // {0,0,100,50} to {0,0,120,50} redraws just {100,0,120,50}.
        if (TopLeft(old) == TopLeft(mRect))
            LRegion::Xor(changed, LRegion::FromRect(mRect));
        else
            LRegion::Union(changed, LRegion::FromRect(mRect));
        if (mWindow) {
            Invalidate(changed, changed);
        } else {
            LRegionRef erase = changed;
            if (mBackground)
                LRegion::Subtract(erase, LRegion::FromRect(mRect));
            // The regions are in the container's coordinates here, so they bypass the frame's own
            // Invalidate, which would shift them by mRect once more.
            LPane::Invalidate(changed, erase);
        }
    }
    SetChildState(kOpContainerChanged);
    // A mere move leaves the children's places valid. Replace is used rather than Layout so that
    // the window is not resized in answer to its own resizing.
    if (!old.SameSize(mRect) && HasLayout())
        Replace();
}

// Follows the focus holders downwards and falls back to the frame itself. When LPane::GetTarget
// gives none, the children are not asked.
LHandler* LFrame::GetTarget()
{
    if (!LPane::GetTarget())
        return nullptr;
    if (mFocusHolder) {
        if (LHandler* target = mFocusHolder->GetTarget())
            return target;
    }
    return this;
}

LPane* LFrame::FindPaneAt(const CLPoint& point)
{
    if (!LPane::FindPaneAt(point))
        return nullptr;
    const CLPoint local{i32(u32(point.mX) - u32(mRect.mLeft)), i32(u32(point.mY) - u32(mRect.mTop))};
    LPane* found = nullptr;
    for (LPane* child = mChildren.Front(); child; child = SSListOf<LPane>::Next(child)) {
        // The search goes on after a hit: Draw paints in list order, so the last child hit is the
        // one lying on top.
        if (LPane* hit = child->FindPaneAt(local))
            found = hit;
    }
    return found ? found : this;
}

i32 LFrame::PrefWidth(LPort& context, i32 code)
{
    CLRect preferred;
    return PreferredRect(context, preferred) ? preferred.Width() : LPane::PrefWidth(context, code);
}

// With a layout, code is the width for which the compiled template is asked its height. If it has
// no answer, the size script's height is used, from the same pass.
i32 LFrame::PrefHeight(LPort& context, i32 code)
{
    if (!HasLayout())
        return LPane::PrefHeight(context, code);
    LFrameLayoutPass pass(*this, context);
    i32 height = 0;
    if (pass.MeasureHeight(code, height))
        return height;
    CLRect preferred;
    return pass.Measure(preferred) ? preferred.Height() : LPane::PrefHeight(context, code);
}

void LFrame::Draw(LPort& port)
{
    // Clipped before the origin moves, because mRect is in the container's coordinates. The three
    // savers put the port back on return.
    LPortClipSaver clip(port.IntersectClip(LRegion::FromRect(mRect)));
    LPortOriginSaver origin(port.MoveOrigin(mRect.mLeft, mRect.mTop));
    LPortColorSaver colour(port.SetBackground(mBackground ? mBackground : port.Background()));
    if (mBackground) {
        LRegionFill fill;
        fill.mRegion = port.Clip();
        LRegion::Subtract(fill.mRegion, mPendingNoErase);
        fill.mColor = mBackground;
        fill.Paint(port);
        // The kept area holds for one drawing; left in place it would punch holes in later fills.
        mPendingNoErase.Release();
    }
    for (LPane* child = mChildren.Front(); child; child = SSListOf<LPane>::Next(child)) {
        if (child->Intersects(port.Clip()))
            child->Draw(port);
        // Outside the clip test, so that a pane missing the clip can still have its focus ring
        // drawn.
        child->DrawFocusRing(port);
    }
}

bool LFrame::FocusNearest(const CLPoint& point)
{
    const CLPoint local{i32(u32(point.mX) - u32(mRect.mLeft)), i32(u32(point.mY) - u32(mRect.mTop))};
    struct Candidate {
        LPane* mPane;
        i64 mDistance;
    };
    LArrayOf<Candidate> candidates;
    for (LPane* child = mChildren.Front(); child; child = SSListOf<LPane>::Next(child)) {
        if (!child->IsShownEnabled())
            continue;
        const CLRect& r = child->Rect();
        // The larger of the gaps across and down, or 0 inside. For {10,10,50,30} and point (60,
        // 35) the gaps are 10 and 5, giving 10. In i64 the differences cannot overflow.
        const i64 distance = std::max({i64(r.mLeft) - local.mX, i64(local.mX) - r.mRight,
                                       i64(r.mTop) - local.mY, i64(local.mY) - r.mBottom, i64(0)});
        // Running out of memory ends the search before the present focus has been touched.
        if (!candidates.AppendOne(Candidate{child, distance}))
            return false;
    }
    Candidate* begin = candidates.Count() ? &candidates[0] : nullptr;
    // Stable, so that panes at equal distance keep their order in the child list.
    std::stable_sort(begin, begin + candidates.Count(),
                     [](const Candidate& a, const Candidate& b) { return a.mDistance < b.mDistance; });
    // Cleared first, so that a holder found in the loop below must be a new one.
    SetFocusHolder(nullptr);
    for (u32 i = 0; i < candidates.Count(); ++i) {
        LPane* pane = candidates[i].mPane;
        if (pane->FocusNearest(local))
            return true;
        // The answer comes back by way of the LPane_ReqFocus event, whose handler sets
        // mFocusHolder; hence the test that follows.
        pane->RequestFocus(false, true);
        if (mFocusHolder)
            return true;
    }
    return false;
}

bool LFrame::RequestFocus(bool backward, bool fromEdge)
{
    if (!fromEdge) {
        if (mFocusHolder && mFocusHolder->RequestFocus(backward, false))
            return true;
    } else {
        // Coming in from outside, the step must not continue from an earlier holder.
        SetFocusHolder(nullptr);
    }
    return StepFocus(backward);
}

// Runs for measuring passes too, so an override must not count on a placement following.
void LFrame::LayoutBegin(LPort&, LLayoutInterp&)
{
}

void LFrame::LayoutEnd(LPort&, LLayoutInterp&)
{
}

// An override may replace or drop the frame's engine; the pass looks it up again before using it.
void LFrame::EngineBegin(LPort&, LLayoutEngine&)
{
}

void LFrame::EngineEnd(LPort&, LLayoutEngine&)
{
}

// Counts from the window's content corner, which matches a window frame's mRect starting at (0,
// 0), so the result can go straight to FindPaneAt.
CLPoint LFrame::MouseInFrame() const
{
    const CLPoint mouse = gMouse ? gMouse->Location() : CLPoint{};
    const CLRect content = GetWindowRect();
    return {i32(u32(mouse.mX) - u32(content.mLeft)), i32(u32(mouse.mY) - u32(content.mTop))};
}

LPane* LFrame::PaneUnderMouse()
{
    LPane* pane = FindPaneAt(MouseInFrame());
    return pane ? pane : this;
}

void LFrame::SendFromMouse(const char* name, LPane* pane)
{
    if (gMouse)
        DispatchEvent(LEvent::Make(name, gMouse, pane));
}

void LFrame::SendToNext(const char* name)
{
    DispatchEvent(LEvent::Make(name, this, LHandler::mNext));
}

LEvent LFrame::HandleEvent(LEvent event)
{
    // The first two are seen by every window frame on the menu target's chain, whoever sent
    // them; the event then goes on.
    if (mWindow && mWindow->IsClosable()) {
        if (event.Is(LMenuBar_Ready) && event.mSender) {
            static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Close, "");
        } else if (event.Is(LMenuItem_Selected) && event.mSender &&
                   static_cast<LMenuItem*>(event.mSender)->HasCommand(LStdCmd_Close)) {
            SendToNext(LFrame_Close);
            return Consumed();
        }
    }
    // The window manager asks a window's frame so before its first show, as a change of the
    // view preferences does.
    if (event.Is(CViewPrefs_Changed)) {
        SetState(kOpLayOutAgain);
        return Consumed();
    }
    if (mWindow && event.mSender == mWindow)
        return HandleWindowEvent(event);
    // Told apart from a child's events, because LPane_Pref and LPane_ReqFocus from the frame
    // itself must not be treated as a child's request.
    if (event.mSender == this)
        return HandleOwnEvent(event);
    return HandleChildEvent(event);
}

LEvent LFrame::HandleChildEvent(LEvent event)
{
    if (event.Is(LPane_Pref)) {
        if (!HasLayout())
            return mContainer ? LEvent::Forward(event, mContainer) : Default(event);
        if (mContainer)
            DispatchEvent(LEvent::Forward(event, mContainer));
        // The layout is put off: it runs when LPane_Deferred reaches HandleOwnEvent.
        SendToNext(LPane_Defer);
        return Consumed();
    }
    if (event.Is(LPane_UpdateNow)) {
        if (!mWindow)
            return Default(event);
        mWindow->DisplayNow();
        return Consumed();
    }
    if (event.Is(LPane_Unfocus)) {
        ForgetFocusHolder(static_cast<LPane*>(event.mSender));
        return Default(event);
    }
    if (event.Is(LPane_Constructing)) {
        auto* pane = static_cast<LPane*>(event.mSender);
        if (pane->Container() != this)
            return Default(event);
        // Added at the end, which puts the newest pane on top in drawing and in hit testing.
        mChildren.PushBack(pane);
        // Brings the new pane up to the states its siblings were given earlier, under the same
        // conditions as in OnStateChange.
        if (HasFlags(kEnabled | kWindowActive))
            pane->SetState(kOpWindowActive);
        if (HasFlags(kShown | kWindowShown))
            pane->SetState(kOpWindowShown);
        if (mFlags & kWindowKey)
            pane->SetState(kOpWindowKey);
        if (mFlags & (kInactive | kInactiveByContainer))
            pane->SetState(kOpInactiveByContainer);
        // Consumed either way: the pane is this frame's child, not an enclosing frame's.
        if (HasLayout())
            SendToNext(LPane_Defer);
        return Consumed();
    }
    if (event.Is(LPane_Destructing)) {
        auto* pane = static_cast<LPane*>(event.mSender);
        if (gHovered == pane)
            gHovered = nullptr;
        ForgetFocusHolder(pane);
        mChildren.Remove(pane);
        return Default(event);
    }
    if (event.Is(LFrame_Constructing)) {
        auto* frame = static_cast<LFrame*>(event.mSender);
        // A frame whose window could not be made is left out: its destructor would send no
        // LFrame_Destructing, and the list would keep a dead pointer.
        if (frame->Window())
            mChildFrames.PushFront(frame);
        return Consumed();
    }
    if (event.Is(LFrame_Destructing)) {
        mChildFrames.Remove(static_cast<LFrame*>(event.mSender));
        return Default(event);
    }
    if (event.Is(LPane_ReqFocus)) {
        auto* pane = static_cast<LPane*>(event.mSender);
        // A pane in another native window is not this frame's to focus, so the request moves on.
        if (pane->GetNativeWindow() != GetNativeWindow())
            return LEvent::Forward(event, LHandler::mNext);
        SetFocusHolder(pane);
        if (mWindow)
            mWindow->MakeKeyIfPanel();
        // Checked again because unfocusing the old holder and making the window key run other
        // code. In a nested frame without the focus, the pane gets kOpFocus later, through the
        // enclosing frame.
        if (IsFocusedFrame() && mFocusHolder == pane)
            pane->SetState(kOpFocus);
        // The enclosing frame then makes this frame its holder, which links the holders from the
        // window down to the pane.
        SendToNext(LPane_ReqFocus);
        return Consumed();
    }
    if (event.Is(LWindowPlacer_Grow)) {
        if (!mWindow)
            return Default(event);
        auto* placer = static_cast<LWindowPlacer*>(event.mSender);
        if (!HasLayout()) {
            if (!mSettingBounds) {
                // Capped so that the pinned size does not exceed the placer's maximum.
                const i32 width = Min(mRect.Width(), placer->MaxWidth());
                const i32 height = Min(mRect.Height(), placer->MaxHeight());
                placer->SetLimits(width, height, width, height);
            }
            return Consumed();
        }
        LDrawContext drawContext;
        LDrawContext::ForPane(drawContext, this);
        LPaneGC context(drawContext);
        CLRect preferred;
        if (PreferredRect(context, preferred))
            placer->SetMinSize(Min(preferred.Width(), placer->MaxWidth()),
                               Min(preferred.Height(), placer->MaxHeight()));
        return Consumed();
    }
    if (event.Is(LKeyboard_Down) && gKeyboard && event.mSender == gKeyboard &&
        gKeyboard->Char() == LKeyboard::kTab && !gKeyboard->IsControl()) {
        // A window frame keeps Tab even when there is nowhere to go; a nested one passes it on, so
        // that the focus can leave it.
        if (StepFocus(gKeyboard->IsShift()) || mWindow)
            return Consumed();
        return Default(event);
    }
    if (mWindow && gMouse && event.mSender == gMouse) {
        if (event.Is(LMouse_Click)) {
            // A click that no pane has taken drops the focus.
            SetFocusHolder(nullptr);
            return Consumed();
        }
        if (event.Is(LMouse_Cursor)) {
            SetCursorShape(kArrowCursor);
            return Consumed();
        }
    }
    return Default(event);
}

LEvent LFrame::HandleOwnEvent(LEvent event)
{
    if (event.Is(LPane_Pref) || event.Is(LPane_ReqFocus))
        return Consumed();
    if (event.Is(LFrame_Close)) {
        Hide();
        return Consumed();
    }
    if (event.Is(LPane_Deferred)) {
        if (!mWindow && mContainer) {
            LDrawContext drawContext;
            LDrawContext::ForPane(drawContext, this);
            LPaneGC context(drawContext);
            // Too small for its content, the frame asks the container for room instead of laying
            // out now. If it is given a new size, OnRectChanged places the children.
            if (mRect.Width() < PrefWidth(context, 0) || mRect.Height() < PrefHeight(context, 0)) {
                DispatchEvent(LEvent::Make(LPane_Pref, this, mContainer));
                return Consumed();
            }
        }
        Layout();
        return Consumed();
    }
    return Default(event);
}

LEvent LFrame::HandleWindowEvent(LEvent event)
{
    if (event.Is(LWindow_Update)) {
        DrawWindow();
    } else if (event.Is(LWindow_Cursor)) {
        LPane* pane = PaneUnderMouse();
        if (pane != gHovered) {
            LPane* old = gHovered;
            // Updated before the old pane hears of the leaving, so that its handler already sees
            // the new pane as hovered.
            gHovered = pane;
            if (old)
                SendFromMouse(LMouse_Leave, old);
        }
        SendFromMouse(LMouse_Cursor, pane);
    } else if (event.Is(LWindow_Click)) {
        SendFromMouse(LMouse_Click, PaneUnderMouse());
    } else if (event.Is(LWindow_Bkgnd)) {
        SendFromMouse(LMouse_Bkgnd, PaneUnderMouse());
    } else if (event.Is(LWindow_Wheel)) {
        SendFromMouse(LMouse_Wheel, PaneUnderMouse());
    } else if (event.Is(LWindow_Context)) {
        SendFromMouse(LMouse_Context, PaneUnderMouse());
    } else if (event.Is(LWindow_Activate)) {
        if (LMenuSet* set = WindowMenuSet())
            set->Install();
        SetState(kOpWindowActive);
        SendToNext(LFrame_Activate);
    } else if (event.Is(LWindow_Deativate)) {
        SetState(kOpWindowInactive);
        if (LMenuSet* set = WindowMenuSet()) {
            // While a modal dialog is in front, the menu set stays installed although this window
            // is no longer active.
            if (!gWindowMgr || !gWindowMgr->FindFrontWindowOfKind(LFrameSpec::kModalDialog))
                set->Remove();
        }
        SendToNext(LFrame_Deactivate);
    } else if (event.Is(LWindow_Focus)) {
        SetState(kOpWindowKey);
    } else if (event.Is(LWindow_Unfocus)) {
        SetState(kOpWindowNotKey);
    } else if (event.Is(LWindow_Place)) {
        const CLRect content = GetWindowRect();
        SetRect({0, 0, content.Width(), content.Height()});
        // A move on screen leaves mRect unchanged, so the children are told of it separately.
        SetState(kOpContainerChanged);
        SendToNext(LFrame_Place);
    } else if (event.Is(LWindow_Close)) {
        // The window is not hidden here; that happens when HandleOwnEvent receives LFrame_Close.
        SendToNext(LFrame_Close);
    } else {
        return Default(event);
    }
    return Consumed();
}

void LFrame::DrawWindow()
{
    if (!mWindow || !HasFlags(kShown | kWindowShown))
        return;
    LWinGC port(mWindow->ContentView(), LWinGC::kDrawing);
    LPortColorSaver colour(port.SetBackground(mBackground));
    Draw(port);
}

// What a floating panel without a container does not handle goes to the frame of the front
// ordinary window. The test against this keeps an event from being forwarded to the frame it came
// from.
LEvent LFrame::Default(LEvent event)
{
    if (mWindow && !mContainer && mWindow->Kind() == LFrameSpec::kFloatingPanel && gWindowMgr) {
        if (LWindow* front = gWindowMgr->FindFrontWindowOfKind(LFrameSpec::kOrdinaryWindow)) {
            if (front->Frame() && front->Frame() != this)
                return LEvent::Forward(event, front->Frame());
        }
    }
    return LPane::HandleEvent(event);
}
