/*
 * Ties a framework window to its native window, its menu bar and its owned object, and finds
 * windows by native handle or by screen point. The window manager supplies mNative during
 * construction; the methods that need it test it first, so a window without one stays harmless to
 * call. The global list connects native windows back to their framework objects. The menu bar
 * shows the owned object's set, so the bar is deleted before that object wherever either is
 * replaced or destroyed.
 */
#include "framework/LWindow.h"

#include "framework/LFrameSpec.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuBarHost.h"
#include "framework/LMenuSet.h"
#include "framework/LPane.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowOrderCache.h"
#include "framework/PortHelpers.h"
#include "framework/native/MWindowDelegate.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformWindow.h"

#include <new>

namespace {

// Every window that has a native window, newest first.
SSListOf<LWindow>& WindowList()
{
    // Allocated once and not deleted, so no static destructor takes the list away from windows
    // destroyed late in the program's exit.
    static SSListOf<LWindow>* list = new SSListOf<LWindow>;
    return *list;
}

}  // namespace

LWindow::LWindow(const LFrameSpec& spec, LPane* frame)
    : LHandler(frame), mFrame(frame), mKind(spec.mKind)
{
    if (gWindowMgr)
        gWindowMgr->CreateNative(*this, spec);
    if (mNative) {
        const LWindowStyle* style = mStyle.Get();
        // Kept for the destructor, which calls it directly when the window manager is already
        // gone.
        mCloseProc = style && style->CloseProc() ? style->CloseProc() : DefaultCloseProc;
        WindowList().PushFront(this);
        mDelegate = new (std::nothrow) MWindowDelegate(this);
        // The view is made from the delegate, so without a delegate there is no view either.
        auto* view = mDelegate ? new (std::nothrow) MWindowView(mDelegate) : nullptr;
        mNative->SetDelegates(mDelegate, view);
    }
    // The owned object comes first because HostMenuBar reads its menu set; no bar exists yet, so
    // SetOwned does not host one itself.
    SetOwned(spec.mOwned);
    HostMenuBar();
}

LWindow::~LWindow()
{
    // The bar shows the owned set, which must outlive it.
    delete mMenuBar;
    mMenuBar = nullptr;
    // With mMenuBar already null, SetOwned deletes the object without hosting a new bar.
    SetOwned(nullptr);
    // Must precede the disposal below: the native window owns the delegate and may outlive this
    // object.
    if (mDelegate)
        mDelegate->Detach();
    WindowList().Remove(this);
    if (gWindowMgr) {
        gWindowMgr->DestroyNative(*this);
    } else if (mNative && mCloseProc) {
        mCloseProc(mNative);
        mNative = nullptr;
    }
}

bool LWindow::IsVisible() const
{
    return mNative && mNative->IsVisible();
}

bool LWindow::IsClosable() const
{
    return mNative && mNative->Style().mClosable;
}

bool LWindow::IsResizable() const
{
    return mNative && mNative->Style().mResizable;
}

CLRect LWindow::ContentRect() const
{
    return mNative ? FromPlatformRect(mNative->ContentRect()) : CLRect{};
}

CLRect LWindow::FrameRect() const
{
    return mNative ? FromPlatformRect(mNative->FrameRect()) : CLRect{};
}

CLRect LWindow::FrameForContent(const CLRect& contentRect) const
{
    return mNative ? FromPlatformRect(mNative->FrameForContent(ToPlatformRect(contentRect)))
                   : contentRect;
}

void LWindow::SetContentRect(const CLRect& contentRect)
{
    if (mNative)
        mNative->SetContentRect(ToPlatformRect(contentRect));
}

void LWindow::SetTitle(const char* utf8)
{
    if (mNative)
        mNative->SetTitle(utf8);
}

// The whole bounding rectangle is marked: two 10 x 10 squares at opposite corners of a 100 x 100
// area repaint all of it.
void LWindow::InvalidateRegion(const LRegionRef& region)
{
    if (mNative && region)
        mNative->Invalidate(ToPlatformRect(LRegion::Bounds(region)));
}

void LWindow::DisplayNow()
{
    if (mNative)
        mNative->DisplayNow();
}

void LWindow::MakeKeyIfPanel()
{
    if (mNative && mKind == 2)
        mNative->MakeKey();
}

PlatformContentView* LWindow::ContentView() const
{
    return mNative ? mNative->ContentView() : nullptr;
}

void LWindow::SetOwned(LWindowOwned* owned)
{
    // Passing the present object again must not reach the delete below, which would leave mOwned
    // dangling.
    if (owned == mOwned)
        return;
    LWindowOwned* old = mOwned;
    // A bar that shows the old object's set goes first, and comes back with the new one's.
    const bool hosted = mMenuBar != nullptr;
    delete mMenuBar;
    mMenuBar = nullptr;
    // Replaced before the old object is deleted, so mOwned does not point to an object under
    // destruction.
    mOwned = owned;
    delete old;
    if (hosted)
        HostMenuBar();
}

LMenuSet* LWindow::MenuSet() const
{
    return mOwned ? mOwned->MenuSet() : nullptr;
}

// Gives the window a bar only when it has a native window, is of the ordinary kind and a global
// bar exists. A null MenuSet is passed on as it is; if the allocation fails, the window goes
// without a bar.
void LWindow::HostMenuBar()
{
    if (!mNative || mKind != LFrameSpec::kOrdinaryWindow || !LMenuBar::Current())
        return;
    mMenuBar = new (std::nothrow) LMenuBarHost(MenuSet());
    if (!mMenuBar)
        return;
    mMenuBar->SetOpeningCallback(MenuOpening, this);
    mNative->SetMenuBar(&mMenuBar->Native());
}

void LWindow::MenuOpening(void* self, LMenuBarHost*)
{
    auto* window = static_cast<LWindow*>(self);
    if (window->mNative && !window->mNative->IsKey()) {
        // Changing the key window can change the window order, so the cached order is dropped with
        // it; a window that is already key skips both.
        window->mNative->MakeKeyAtOnce();
        LWindowOrderCache::Invalidate();
    }
}

// A loop that deletes windows must fetch the next one before deleting the current, whose link is
// read here.
LWindow* LWindow::NextInList(const LWindow* window)
{
    return window ? SSListOf<LWindow>::Next(window) : WindowList().Front();
}

LWindow* LWindowFromNSWindow(const PlatformWindow* native)
{
    if (!native)
        return nullptr;
    for (LWindow* w = LWindow::NextInList(nullptr); w; w = LWindow::NextInList(w)) {
        if (w->Native() == native)
            return w;
    }
    return nullptr;
}

// Walks the native windows from front to back. The first hit ends the search even if it is not a
// framework window: the result is then null, and a framework window behind it is not reported.
LWindow* WindowUnderPoint(const CLPoint& point)
{
    for (PlatformWindow* native = FrontNSWindow(); native; native = NextNSWindowBehind(native)) {
        if (native->Style().mIgnoresMouse || !native->IsVisible())
            continue;
        if (FromPlatformRect(native->ContentRect()).Contains(point))
            return LWindowFromNSWindow(native);
    }
    return nullptr;
}

PlatformWindow* KeyNSWindow()
{
    return PlatformKeyWindow();
}
