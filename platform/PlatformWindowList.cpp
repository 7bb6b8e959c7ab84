// The windows of the application: their front-to-back order, the key and the main window, and
// what the application's activation does to them (platform/PlatformWindow.h).

#include "platform/PlatformWindowImpl.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace platformwindow {
namespace {

std::vector<PlatformWindow::Impl*> gAll;    // every window not yet deleted
// Holds a window at most once, because it is removed before each insertion.
std::vector<PlatformWindow::Impl*> gOrder;  // the windows on screen, front to back
PlatformWindow::Impl* gKey = nullptr;
PlatformWindow::Impl* gMain = nullptr;      // the last key window that is not a panel
// Kept apart from gMain so that the main window is remembered while the application is inactive.
bool gMainActive = false;                   // gMain is main (the application is active)
bool gWatchingApp = false;

void Remove(std::vector<PlatformWindow::Impl*>& list, PlatformWindow::Impl* window)
{
    std::erase(list, window);
}

// At the front of its level: before the first window of the same or a lower level.
void InsertAtFront(PlatformWindow::Impl* window)
{
    Remove(gOrder, window);
    const int level = Level(window->mStyle);
    // With levels 3, 1, 0, 0 in the list, a window of level 1 goes in at index 1: behind the
    // dialog, in front of the other panel.
    auto at = std::find_if(gOrder.begin(), gOrder.end(), [level](PlatformWindow::Impl* w) {
        return Level(w->mStyle) <= level;
    });
    gOrder.insert(at, window);
}

void ResignKey()
{
    PlatformWindow::Impl* old = gKey;
    // Cleared before the callback, so the delegate already sees the window as not key, and a
    // nested call finds nothing to resign.
    gKey = nullptr;
    if (old && old->Delegate())
        old->Delegate()->DidResignKey();
}

void ResignMain()
{
    PlatformWindow::Impl* old = gMain;
    const bool wasActive = gMainActive;
    // Only the flag drops; gMain stays, so Activated can make the same window main again. A second
    // call reports nothing, because wasActive is then false.
    gMainActive = false;
    if (old && wasActive && old->Delegate())
        old->Delegate()->DidResignMain();
}

// Does not resign the previous main window: callers do that first, or call this only when none is
// active.
void BecomeMain(PlatformWindow::Impl* window)
{
    gMain = window;
    gMainActive = true;
    if (window->Delegate())
        window->Delegate()->DidBecomeMain();
}

// The front-most window on screen that may be main, or null.
PlatformWindow::Impl* FrontMainCandidate()
{
    // Dialogs qualify as well as ordinary windows; only the panel flag rules a window out.
    for (PlatformWindow::Impl* w : gOrder) {
        if (!w->mStyle.mPanel)
            return w;
    }
    return nullptr;
}

void ApplicationDeactivated()
{
    ResignMain();
    // Panels that hide on deactivation leave the screen until the application comes back.
    const std::vector<PlatformWindow::Impl*> shown = gOrder;
    // Walks a copy because Remove changes gOrder. The windows leave the order without Hidden, so
    // this loop does not touch the key window or the remembered main window.
    for (PlatformWindow::Impl* w : shown) {
        if (w->mStyle.mHidesOnDeactivate && w->mWidget) {
            w->mHiddenForDeactivation = true;
            Remove(gOrder, w);
            w->mWidget->hide();
        }
    }
}

void ApplicationActivated()
{
    // Copied because ShowWidget calls the delegate, which may create windows and so change gAll.
    const std::vector<PlatformWindow::Impl*> all = gAll;
    for (PlatformWindow::Impl* w : all) {
        if (w->mHiddenForDeactivation && !w->mDisposed && w->mWidget) {
            w->mHiddenForDeactivation = false;
            // Shown without activation, so returning windows do not take the focus. The main
            // window is not restored here; that happens in Activated, once a window gets the
            // focus.
            w->ShowWidget(false);
            InsertAtFront(w);
        }
    }
}

void WatchApplication()
{
    if (gWatchingApp)
        return;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The flag stays false without an application object, so the next Register tries again.
    if (!app)
        return;
    gWatchingApp = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                     [](Qt::ApplicationState state) {
                         // Any state but active counts as deactivation. Passing through several of
                         // them is harmless, as the main window resigns only once.
                         if (state == Qt::ApplicationActive)
                             ApplicationActivated();
                         else
                             ApplicationDeactivated();
                     });
}

}  // namespace

// The dialog flag wins over the panel flag, and the raised flag counts only for panels.
int Level(const PlatformWindowStyle& style)
{
    if (style.mDialog)
        return 3;
    if (style.mPanel)
        return style.mRaised ? 2 : 1;
    return 0;
}

void Register(PlatformWindow::Impl* window)
{
    WatchApplication();
    gAll.push_back(window);
}

void Unregister(PlatformWindow::Impl* window)
{
    // Passes key and main on before the window leaves gAll. Dispose has usually done this already,
    // and a repeat finds nothing to do.
    Hidden(window);
    Remove(gAll, window);
    if (gMain == window) {
        gMain = nullptr;
        gMainActive = false;
    }
}

void Shown(PlatformWindow::Impl* window, PlatformWindow::Impl* behind)
{
    window->mHiddenForDeactivation = false;
    auto at = std::find(gOrder.begin(), gOrder.end(), behind);
    if (!behind || behind == window || at == gOrder.end()) {
        InsertAtFront(window);
        return;
    }
    Remove(gOrder, window);
    // Searched again because the removal may have shifted the entries. In A, B, C, putting C
    // behind A gives A, C, B.
    at = std::find(gOrder.begin(), gOrder.end(), behind);
    gOrder.insert(at + 1, window);
}

void Raised(PlatformWindow::Impl* window)
{
    // A window not on screen is left out, so a raise alone never adds one to the order.
    if (std::find(gOrder.begin(), gOrder.end(), window) != gOrder.end())
        InsertAtFront(window);
}

void Hidden(PlatformWindow::Impl* window)
{
    // Removed first, so the search for a new main window below cannot pick this one.
    Remove(gOrder, window);
    if (gKey == window)
        ResignKey();
    if (gMain == window) {
        // Read before ResignMain clears it. While the application is inactive no other window
        // takes over, and gMain is left null.
        const bool wasActive = gMainActive;
        ResignMain();
        gMain = nullptr;
        // The front-most ordinary window takes over, as the key window would.
        if (PlatformWindow::Impl* next = FrontMainCandidate(); next && wasActive)
            BecomeMain(next);
    }
}

void Activated(PlatformWindow::Impl* window)
{
    if (window->mDisposed || gKey == window)
        return;
    // The old key window hears that it resigned before the new one hears that it became key.
    ResignKey();
    gKey = window;
    InsertAtFront(window);
    if (window->Delegate())
        window->Delegate()->DidBecomeKey();
    // The DidBecomeKey callback may have moved the key elsewhere or disposed this window; the main
    // window is then no longer this call's to change.
    if (gKey != window)
        return;
    if (!window->mStyle.mPanel) {
        if (gMain != window || !gMainActive) {
            ResignMain();
            BecomeMain(window);
        }
    } else if (gMain && !gMainActive) {
        // A panel never becomes main itself, but its activation shows that the application is
        // back, so the remembered main window becomes main again.
        BecomeMain(gMain);
    }
}

void Deactivated(PlatformWindow::Impl* window)
{
    // Ignored when another window is key already, so a late deactivation of the old window does
    // not take the key from the new one. The main window is unaffected.
    if (gKey == window)
        ResignKey();
}

bool IsKey(const PlatformWindow::Impl* window)
{
    return gKey == window;
}

bool IsMain(const PlatformWindow::Impl* window)
{
    return gMain == window && gMainActive;
}

PlatformWindow::Impl* TransientParentFor(const PlatformWindow::Impl* window)
{
    // gMainActive is not asked, so a panel shown while the application is inactive still gets the
    // last main window as its parent.
    if (gMain && gMain != window && gMain->mWidget)
        return gMain;
    PlatformWindow::Impl* front = FrontMainCandidate();
    // Null when the window is itself the front candidate, so it never becomes its own parent.
    return front != window ? front : nullptr;
}

PlatformWindow::Impl* WithWidget(const QWidget* top)
{
    for (PlatformWindow::Impl* w : gAll) {
        if (top && !w->mDisposed && w->mWidget == top)
            return w;
    }
    return nullptr;
}

}  // namespace platformwindow

std::vector<uint64_t> PlatformWindowOrder()
{
    std::vector<uint64_t> numbers;
    try {
        numbers.reserve(platformwindow::gOrder.size());
        for (PlatformWindow::Impl* w : platformwindow::gOrder)
            numbers.push_back(w->mNumber);
    } catch (...) {
        // When memory runs out the caller gets an empty list, never a partial one.
        numbers.clear();
    }
    return numbers;
}

PlatformWindow* PlatformWindowWithNumber(uint64_t number)
{
    for (PlatformWindow::Impl* w : platformwindow::gAll) {
        // A disposed window stays in gAll until it is deleted, so the flag has to be checked too.
        if (w->mNumber == number && !w->mDisposed)
            return w->mSelf;
    }
    return nullptr;
}

PlatformWindow* PlatformKeyWindow()
{
    return platformwindow::gKey ? platformwindow::gKey->mSelf : nullptr;
}

PlatformWindow* PlatformMainWindow()
{
    return platformwindow::gMain && platformwindow::gMainActive ? platformwindow::gMain->mSelf
                                                                : nullptr;
}

bool PlatformHasKeyWindow()
{
    // Ours may be key before the desktop's activation arrives (MakeKeyAtOnce).
    return platformwindow::gKey ||
           (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
            QApplication::activeWindow() != nullptr);
}

bool PlatformMouseLocation(int32_t& x, int32_t& y)
{
    // Set before the checks, so both are 0 whenever the result is false.
    x = y = 0;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (QApplication::activePopupWidget() || QWidget::mouseGrabber())
        return false;
    const QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
    return true;
}
