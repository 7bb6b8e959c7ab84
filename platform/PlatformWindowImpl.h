#pragma once

// Inside PlatformWindow: the top-level widget, its content view and the shared window list.
// For platform/PlatformWindow*.cpp only.

#include "platform/PlatformWindow.h"

#include <QPointer>
#include <QWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;

struct PlatformWindow::Impl {
    PlatformWindow* mSelf = nullptr;
    uint64_t mNumber = 0;
    PlatformWindowStyle mStyle;
    QPointer<QWidget> mWidget;      // the top-level widget; deleted later by Dispose
    QPointer<QWidget> mContent;     // the content view's widget, a child of mWidget
    QPointer<QWidget> mMenuBar;                         // a child of mWidget, or none
    PlatformContentView* mContentView = nullptr;        // owned
    PlatformWindowDelegate* mDelegate = nullptr;        // owned
    PlatformViewDelegate* mViewDelegate = nullptr;      // owned
    bool mDisposed = false;
    bool mMapped = false;                  // shown once: the frame margins are the desktop's
    bool mHiddenForDeactivation = false;
    bool mInUserResize = false;
    bool mAcceptsDrops = false;
    PlatformSize mAskedSize;               // the content size the program asked for last

    // Callbacks go only to a window that is not disposed.
    PlatformWindowDelegate* Delegate() const { return mDisposed ? nullptr : mDelegate; }
    PlatformViewDelegate* ViewDelegate() const { return mDisposed ? nullptr : mViewDelegate; }
    int32_t MenuBarHeight() const;
    // Places the menu bar and the content view in the widget.
    void LayOut();
    // The widget was resized: the user's resize goes through the delegate first.
    void Resized();
    // Asks the delegate for the resize limits and applies them.
    void ApplyResizeLimits();
    void SetLimits(const PlatformSize& minimum, const PlatformSize& maximum);
    // Shows the widget, activated or not.
    void ShowWidget(bool activate);
    // Shows it at the front of its level, or raises it there when shown.
    void ToFront(bool activate);
};

namespace platformwindow {

// The level of a window in the front-to-back order: higher levels are in front.
int Level(const PlatformWindowStyle& style);

// The shared list of windows (PlatformWindowList.cpp).
void Register(PlatformWindow::Impl* window);
void Unregister(PlatformWindow::Impl* window);
// The window went on screen: at the front of its level, or directly behind behind.
void Shown(PlatformWindow::Impl* window, PlatformWindow::Impl* behind);
void Raised(PlatformWindow::Impl* window);
// The window left the screen (hidden or disposed): it resigns key and main.
void Hidden(PlatformWindow::Impl* window);
void Activated(PlatformWindow::Impl* window);
void Deactivated(PlatformWindow::Impl* window);
bool IsKey(const PlatformWindow::Impl* window);
bool IsMain(const PlatformWindow::Impl* window);
// The window that panels and dialogs stay above: the main or the last main window.
PlatformWindow::Impl* TransientParentFor(const PlatformWindow::Impl* window);
// The window whose top-level widget is top, or null.
PlatformWindow::Impl* WithWidget(const QWidget* top);

// The widgets of a window (PlatformWindowWidgets.cpp): the top-level widget of its style and,
// inside it, the content view.
QWidget* MakeWindowWidget(PlatformWindow::Impl* window);
QWidget* MakeContentWidget(PlatformWindow::Impl* window);

// The drop events of the content view, for the window delegate (PlatformDrag.cpp).
void DragEntered(PlatformWindow::Impl* window, QDragEnterEvent* event);
void DragMoved(PlatformWindow::Impl* window, QDragMoveEvent* event);
void DragLeft(PlatformWindow::Impl* window);
void Dropped(PlatformWindow::Impl* window, QDropEvent* event);

}  // namespace platformwindow
