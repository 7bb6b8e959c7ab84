#pragma once

// Top-level windows of the desktop (one QWidget each, with a content view below an optional
// menu bar), and what the window system tells about them.
//
// A window reports everything to two delegates of the framework: the window delegate (close
// requests, resizes the user makes, moves, and the changes of the main and the key window) and
// the view delegate of its content view (painting, mouse, wheel, keys and context-menu
// requests). The framework does its own hit testing, focus and drawing: every child widget of
// the content view is transparent for the mouse, Tab and Backtab never move Qt's focus, a
// close request never closes the window, and no context menu of Qt's is shown.
//
// The desktop keeps one active window. Here it is the key window; the main window is the last
// key window that is not a panel, and it is main only while the application is active: when
// the application loses the focus the main window resigns, and it becomes main again when a
// panel of the application takes the focus back. Windows are kept in their own front-to-back
// order, by level (dialogs, raised panels, panels, ordinary windows) and within a level by the
// last show, raise or activation; a hidden window leaves it. Stacking a window directly behind
// another is exact on X11 (the xcb platform, with or without a window manager); on other
// platforms, Wayland among them, the window is shown and the other raised again, which is as
// close as they allow. The window manager of the desktop may still refuse an activation.
//
// Frame margins (the decorations around the window) are known once a window has been mapped;
// before that a window assumes the margins last seen on a window with the same decorations,
// or none.
//
// Lifetime: Dispose hides the window, stops every callback at once and deletes the window and
// both delegates once the event being handled is done (a widget must not be deleted inside
// its own event handler). Main thread only.

#include "platform/PlatformGeometry.h"
#include "platform/PlatformInputEvents.h"

#include <cstdint>
#include <vector>

class PlatformContentView;
class PlatformMenuBar;
struct PlatformDragInfo;

// What kind of window to make. The levels, from the back: ordinary windows, panels, raised
// panels, dialogs.
struct PlatformWindowStyle {
    bool mTitled = true;            // a title bar; else no decorations at all
    bool mClosable = false;
    bool mMinimizable = false;
    bool mResizable = false;        // else the size is fixed at each placement
    bool mDialog = false;           // a dialog, above the main window
    bool mPanel = false;            // a tool window floating above the main window; never main
    bool mRaised = false;           // a panel one level higher
    bool mIgnoresMouse = false;     // transparent for input, never found under the mouse
    bool mHidesOnDeactivate = false; // out of sight while the application is inactive
    bool mShowsWithoutActivating = false; // shown without taking the focus; takes it when asked
};

// The window's callbacks, each at once on the main thread.
class PlatformWindowDelegate {
public:
    virtual ~PlatformWindowDelegate() = default;
    // The user asked to close; true lets the window hide itself (the framework never does).
    virtual bool ShouldClose() = 0;
    // The user or the desktop resized a resizable window to the proposed content size: the
    // size it should have, and the limits for the rest of the resize. Also asked, for the
    // limits only, each time the window is shown.
    virtual PlatformSize WillResize(PlatformSize proposed, PlatformSize& minimum,
                                    PlatformSize& maximum) = 0;
    virtual void DidResize() = 0;
    virtual void DidMove() = 0;
    virtual void DidBecomeMain() = 0;
    virtual void DidResignMain() = 0;
    virtual void DidBecomeKey() = 0;
    virtual void DidResignKey() = 0;

    // Drags over the content view while the window accepts drops (platform/PlatformDrag.h).
    // Entered: whether the window takes part in this drag, and the operations a drop would do
    // now (0 none); Updated: those operations; Exited: the drag left or ended elsewhere;
    // PerformDrop: the operations done, 0 when the drop was refused. The defaults take nothing.
    virtual bool DraggingEntered(const PlatformDragInfo&, uint32_t& operations)
    {
        operations = 0;
        return false;
    }
    virtual uint32_t DraggingUpdated(const PlatformDragInfo&) { return 0; }
    virtual void DraggingExited() {}
    virtual uint32_t PerformDrop(const PlatformDragInfo&) { return 0; }
};

// The content view's callbacks, each at once on the main thread.
class PlatformViewDelegate {
public:
    virtual ~PlatformViewDelegate() = default;
    // Inside the content view's paint event: ContentView() paints meanwhile.
    virtual void DrawRect() = 0;
    // A left press; wasKey: the window was the key window when the press arrived (on X11 the
    // press that activates a window arrives before the activation).
    virtual void MouseDown(const PlatformMouseEvent& event, bool wasKey) = 0;
    virtual void MouseUp(const PlatformMouseEvent& event) = 0;
    // Moves with the left button held, coalesced: moves that arrive before the event loop
    // comes back give one call with the newest position; a press, release, wheel or key
    // event delivers a held move first.
    virtual void MouseDragged(const PlatformMouseEvent& event) = 0;
    virtual void MouseMoved(const PlatformMouseEvent& event) = 0;
    // A context-menu request together with the press that carried it, as one event: the right
    // press for the mouse (it is not delivered on its own), a right press at the mouse
    // position for the keyboard's menu key.
    virtual void MenuForEvent(const PlatformMouseEvent& event) = 0;
    virtual void ScrollWheel(const PlatformWheelEvent& event) = 0;
    // Key downs (Tab and Backtab included), key ups and modifier changes.
    virtual void KeyDown(const PlatformKeyEvent& event) = 0;
    virtual void KeyUp(const PlatformKeyEvent& event) = 0;
    virtual void FlagsChanged(const PlatformKeyEvent& event) = 0;
};

class PlatformWindow {
public:
    // A hidden window of the style whose content view is contentRect (global screen
    // coordinates); null when it cannot be made.
    static PlatformWindow* Create(const PlatformWindowStyle& style, const PlatformRect& contentRect);
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // Takes over the delegates (transfers ownership; either may be null); they live until the
    // window is deleted, after Dispose.
    void SetDelegates(PlatformWindowDelegate* window, PlatformViewDelegate* view);
    // Hides the window and stops its callbacks now; deletes it later (see above). The object
    // must not be used afterwards.
    void Dispose();

    // 1, 2, 3 ... in the order of creation; never 0.
    uint64_t Number() const;
    const PlatformWindowStyle& Style() const;
    PlatformContentView* ContentView() const;

    bool IsVisible() const;
    bool IsMinimized() const;
    bool IsKey() const;
    bool IsMain() const;
    // A window made modal is modal for the application while it is shown; a change takes effect
    // when the window is shown next.
    void SetModal(bool modal);

    // Shows it at the front of its level (activated unless the style shows it without), or
    // raises it when shown.
    void OrderFront();
    // Shows it directly behind other (a shown window of the same level), or at the front of
    // its level when other is null or not shown.
    void OrderBehind(PlatformWindow* other);
    // Makes it the key window (and brings it to the front of its level).
    void MakeKey();
    // Makes it the key window at once, for the user's own action inside it (opening its menu
    // bar): MakeKey, and the key and main changes are reported now instead of when the
    // desktop's activation arrives.
    void MakeKeyAtOnce();
    void OrderOut();

    // The content view in global screen coordinates.
    PlatformRect ContentRect() const;
    PlatformRect FrameRect() const;
    // The window frame that a content view at contentRect would have.
    PlatformRect FrameForContent(const PlatformRect& contentRect) const;
    PlatformMargins FrameMargins() const;
    // Places the window so that its content view lies at contentRect.
    void SetContentRect(const PlatformRect& contentRect);
    void SetTitle(const char* utf8);
    // Whether drags over the content view reach the window delegate.
    void SetAcceptsDrops(bool accepts);
    // Shows the bar's widget above the content view (null: none). The window keeps the
    // content's place and size and takes the widget, which goes with the window; the bar (not
    // owned) deletes the widget should it go first.
    void SetMenuBar(PlatformMenuBar* bar);
    // Repaints exactly rect of the content view soon.
    void Invalidate(const PlatformRect& rect);
    // Repaints what is invalid at once.
    void DisplayNow();

    // The platform layer's inside of the object.
    struct Impl;

private:
    friend struct PlatformWindowAccess; // platform/PlatformWindowQt.h
    explicit PlatformWindow(Impl* impl) : mImpl(impl) {}
    ~PlatformWindow();

    Impl* mImpl; // owned
};

// The numbers of the visible windows, front to back (see above).
std::vector<uint64_t> PlatformWindowOrder();
// The window of that number while it exists and is not disposed, else null.
PlatformWindow* PlatformWindowWithNumber(uint64_t number);
// The key window when it is one of these windows, else null.
PlatformWindow* PlatformKeyWindow();
// The main window (while the application is active), else null.
PlatformWindow* PlatformMainWindow();
// Any window of the application has the focus (also one that is not a PlatformWindow).
bool PlatformHasKeyWindow();
// The mouse position in global screen coordinates; false while a menu tracks the mouse or
// the mouse is grabbed, and without the application object with windows.
bool PlatformMouseLocation(int32_t& x, int32_t& y);
