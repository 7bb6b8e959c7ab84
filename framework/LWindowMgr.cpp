/*
 * Carries requests about windows to the native layer and keeps the cached front-to-back order in
 * step with them. Showing a window sends events to its frame, and a handler may close the window
 * meanwhile, so Select and ShowBehind look the pointer up again in the framework's window list
 * before going on. Both drop the cached order after the native call and then wait for the window
 * to be listed. Placement asks for a rectangle, reads back what the system gave and corrects the
 * difference once.
 */
#include "framework/LWindowMgr.h"

#include "foundation/SatInt.h"
#include "framework/CMacMainLoop.h"
#include "framework/LDrop.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LFrameSpec.h"
#include "framework/LPane.h"
#include "framework/LWindow.h"
#include "framework/LWindowOrderCache.h"
#include "platform/PlatformDrag.h"
#include "platform/PlatformWindow.h"

LWindowMgr* gWindowMgr = nullptr;

namespace {

void SendFromWindow(const char* name, LWindow& window)
{
    DispatchEvent(LEvent::Make(name, &window, window.Frame()));
}

i64 Max(i64 a, i64 b)
{
    return a > b ? a : b;
}

}  // namespace

LWindowMgr::LWindowMgr()
{
    gWindowMgr = this;
}

LWindowMgr::~LWindowMgr()
{
    // Another manager may have taken the global over since; only the one still registered clears
    // it.
    if (gWindowMgr == this)
        gWindowMgr = nullptr;
}

void LWindowMgr::CreateNative(LWindow& window, const LFrameSpec& spec)
{
    LWindowOrderCache::Invalidate();
    window.mStyle = spec.mStyle;
    // The native window can stay null, so the other methods test Native() before they use it.
    window.mNative = spec.mStyle ? spec.mStyle->CreateWindow() : nullptr;
    if (window.mNative && window.mKind == LFrameSpec::kModalDialog)
        window.mNative->SetModal(true);
}

void LWindowMgr::DestroyNative(LWindow& window)
{
    // The modal session ends while the native window still exists.
    if (gMainLoop)
        gMainLoop->EndModalSession(&window);
    if (window.mNative) {
        // A window without a close procedure of its own gets the default. Clearing the field
        // afterwards makes a second call find nothing to close.
        const LWindowCloseProc close = window.mCloseProc ? window.mCloseProc : DefaultCloseProc;
        close(window.mNative);
        window.mNative = nullptr;
    }
    LWindowOrderCache::Invalidate();
}

void LWindowMgr::PrepareFirstShow(LWindow& window)
{
    // The test is visibility, not a first-time flag: a window that was hidden and is shown again
    // gets the event again.
    if (!window.IsVisible())
        SendFromWindow(CViewPrefs_Changed, window);
}

void LWindowMgr::Select(LWindow* window)
{
    if (!window || !window->Native())
        return;
    PrepareFirstShow(*window);
    // The frame may have closed its window meanwhile.
    if (!IsWindow(window) || !window->Native())
        return;
    PlatformWindow* native = window->Native();
    if (window->Kind() == LFrameSpec::kFloatingPanel) {
        native->OrderFront();
        LWindowOrderCache::Invalidate();
        SendFromWindow(LWindow_Activate, *window);
        // The activation handlers may have deleted the window, and it is dereferenced below. If
        // only its native window is gone, WaitUntilListed gets null and returns.
        if (!IsWindow(window))
            return;
    } else {
        if (native->IsKey() && native->IsVisible())
            return;
        native->MakeKey();
        LWindowOrderCache::Invalidate();
    }
    WaitUntilListed(window->Native());
}

void LWindowMgr::ShowBehind(LWindow* window)
{
    if (!window || !window->Native() || window->Native()->IsVisible())
        return;
    PrepareFirstShow(*window);
    // Handlers of the event may have closed the window. A minimized one is left where it is.
    if (!IsWindow(window) || !window->Native() || window->Native()->IsMinimized())
        return;
    LWindow* front = FindFrontWindowOfKind(window->Kind());
    // The handlers may also have shown the window, which can then be the front one of its kind; it
    // must not be ordered behind itself.
    window->Native()->OrderBehind(front && front != window ? front->Native() : nullptr);
    LWindowOrderCache::Invalidate();
    if (window->Kind() == LFrameSpec::kFloatingPanel) {
        SendFromWindow(LWindow_Activate, *window);
        if (!IsWindow(window))
            return;
    }
    WaitUntilListed(window->Native());
}

void LWindowMgr::Hide(LWindow* window)
{
    if (!window)
        return;
    if (gMainLoop)
        gMainLoop->EndModalSession(window);
    if (window->Native())
        window->Native()->OrderOut();
    LWindowOrderCache::Invalidate();
}

void LWindowMgr::HideAndDelete(LWindow* window)
{
    if (!window)
        return;
    // The window leaves the screen and the modal session before its destructor runs. The caller's
    // pointer is dangling afterwards.
    Hide(window);
    delete window;
}

LWindow* LWindowMgr::FindFrontWindowOfKind(u32 kind)
{
    for (PlatformWindow* native = FrontNSWindow(); native; native = NextNSWindowBehind(native)) {
        LWindow* window = LWindowFromNSWindow(native);
        if (window && native->IsVisible() && window->Kind() == kind)
            return window;
    }
    return nullptr;
}

void LWindowMgr::SetWindowContentRect(LWindow* window, const CLRect& contentRect)
{
    if (!window || !window->Native())
        return;
    CLRect placed = contentRect;
    KeepRectOnScreen(window, placed);
    window->SetContentRect(placed);

    // What the system gave against what was asked, in 64 bits.
    const CLRect& asked = contentRect;
    const CLRect given = window->ContentRect();
    const CLRect frame = window->FrameRect();
    const CLRect visible = VisiblePartOf(frame);
    // The correction is the larger of two shifts: what the content missed and what hides the
    // frame's near edge. With asked and given tops both 50, a frame top of 20 and a visible top of
    // 28, dy is Max(0, 8) = 8.
    const i64 dx = Max(i64(asked.mLeft) - given.mLeft, i64(visible.mLeft) - frame.mLeft);
    const i64 dy = Max(i64(asked.mTop) - given.mTop, i64(visible.mTop) - frame.mTop);
    const i64 shortWidth = asked.Width64() - given.Width64();
    const i64 shortHeight = asked.Height64() - given.Height64();
    // A window larger than asked is accepted; only a shortfall in size counts.
    if (dx == 0 && dy == 0 && shortWidth <= 0 && shortHeight <= 0)
        return;
    CLRect again = asked;
    // Asked 500 wide and given 480, the right edge is requested 20 further out.
    if (shortWidth > 0)
        again.mRight = SatAdd(again.mRight, shortWidth);
    if (shortHeight > 0)
        again.mBottom = SatAdd(again.mBottom, shortHeight);
    again.OffsetSaturated(dx, dy);
    KeepRectOnScreen(window, again);
    // This result is not read back, so a system that keeps refusing the request cannot cause a
    // loop.
    window->SetContentRect(again);
}

// Fits the whole frame, decorations included, by passing the frame for this content to the free
// function. The leading :: is needed because the method's own name hides that function.
void LWindowMgr::KeepRectOnScreen(LWindow* window, CLRect& contentRect)
{
    if (!window || !window->Native())
        return;
    ::KeepRectOnScreen(mDisplays, contentRect, window->FrameForContent(contentRect));
}

LWindow* LWindowMgr::AsWindow(LHandler* handler)
{
    if (!handler)
        return nullptr;
    // Compares addresses without dereferencing the handler, so a pointer to a deleted window can
    // be asked about. A new window at the same address would match, though.
    for (LWindow* w = LWindow::NextInList(nullptr); w; w = LWindow::NextInList(w)) {
        if (w == handler)
            return w;
    }
    return nullptr;
}

LHandler* LWindowMgr::FrontWindowOfKind(u32 kind)
{
    return FindFrontWindowOfKind(kind);
}

u32 LWindowMgr::WindowKind(LHandler* window)
{
    LWindow* w = AsWindow(window);
    return w ? w->Kind() : 0;
}

bool LWindowMgr::IsWindow(LHandler* window)
{
    return AsWindow(window) != nullptr;
}

LHandler* LWindowMgr::WindowUnderPoint(i32 x, i32 y)
{
    return ::WindowUnderPoint(CLPoint{x, y});
}

void LWindowMgr::BeginModalSession(LHandler*)
{
    // A modal dialog's native window is modal for the application while it is shown.
}

// Nothing to undo here: CreateNative set the modal flag on the native window itself.
void LWindowMgr::EndModalSession(LHandler*)
{
}

bool LWindowMgr::HasKeyWindow()
{
    return PlatformHasKeyWindow();
}

LHandler* LWindowMgr::KeyWindow()
{
    return LWindowFromNSWindow(KeyNSWindow());
}

// The cast is unchecked, so the caller must pass a frame that really is an LPane.
LHandler* LWindowMgr::FrameTarget(LHandler* frame)
{
    // The frames of windows are panes (LWindow's next handler).
    return frame ? static_cast<LPane*>(frame)->GetTarget() : nullptr;
}

bool LWindowMgr::MouseLocation(i32* x, i32* y)
{
    int32_t px = 0;
    int32_t py = 0;
    // The drag system owns the mouse while a drag started here runs.
    const bool known = !PlatformDrag::IsRunning() && PlatformMouseLocation(px, py);
    *x = px;
    *y = py;
    // Both outputs are written even when the result is false; during a drag they are 0, as the
    // platform is not asked.
    return known;
}

bool LWindowMgr::IsDragOverView()
{
    return AnyDropTarget();
}

void LWindowMgr::MouseLeave()
{
    LFrame::MouseLeave();
}
