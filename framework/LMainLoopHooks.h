#pragma once

// The outside parts of the main loop (CMacMainLoop), each filled by the layer that owns it and
// handed to the main loop with its setter. Windows are named by their LWindow handler (whose
// next handler is the window's frame) and panes by their LPane handler. Until a part is set the
// main loop acts as if it had nothing to offer: no window, no mouse, no delegate.
// Main thread only.

#include "foundation/LTypes.h"

class LHandler;

// The window layer: window order, modal sessions, key window and the mouse over windows.
class LMainLoopWindows {
public:
    static constexpr u32 kModalKind = 3;  // the window kind of modal dialogs

    virtual ~LMainLoopWindows() = default;

    // The front-most visible framework window of a kind, or null.
    virtual LHandler* FrontWindowOfKind(u32 kind) = 0;
    virtual u32 WindowKind(LHandler* window) = 0;
    // True while window still is one of the framework's windows (it may have closed since it
    // was named).
    virtual bool IsWindow(LHandler* window) = 0;
    // The top-most framework window that takes mouse events and whose content holds the point
    // (top-left screen coordinates), or null.
    virtual LHandler* WindowUnderPoint(i32 x, i32 y) = 0;

    // A modal session makes the window modal for the application until it ends; the main loop
    // begins one per window at the first modal step it is in front for, and ends it when the
    // window closes or hides (CMacMainLoop::EndModalSession).
    virtual void BeginModalSession(LHandler* window) = 0;
    virtual void EndModalSession(LHandler* window) = 0;

    virtual bool HasKeyWindow() = 0;
    // The framework window that is key; null when there is none or the key window is not one
    // of the framework's.
    virtual LHandler* KeyWindow() = 0;
    // The target of the frame's focused pane, or null.
    virtual LHandler* FrameTarget(LHandler* frame) = 0;

    // The mouse position in top-left screen coordinates; false while a menu or a resize tracks
    // the mouse or a drag started here is in progress (the cursor is left alone then).
    virtual bool MouseLocation(i32* x, i32* y) = 0;
    // True while a drag is over one of the framework's views.
    virtual bool IsDragOverView() = 0;
    // Tells the pane under the mouse that the mouse left it, and forgets that pane.
    virtual void MouseLeave() = 0;
};

// The mouse state (LMouse): the sender of mouse events and the holder of the capture.
class LMainLoopMouse {
public:
    virtual ~LMainLoopMouse() = default;

    // The handler that sends the mouse's events ("LMouse_Cursor", "LMouse_Release").
    virtual LHandler* MouseHandler() = 0;
    virtual LHandler* Capture() = 0;
    // Only stores the capture; CMacMainLoop::SetCapture adds the release event.
    virtual void StoreCapture(LHandler* pane) = 0;
    virtual void GetLocation(i32* x, i32* y) = 0;
    virtual void SetLocation(i32 x, i32 y) = 0;
    // The wheel movement of the current delivery and where and how it started.
    virtual void SetWheel(i32 x, i32 y, i32 dx, i32 dy, u32 modifiers) = 0;
};

// The application delegate of the start-up code.
class LMainLoopDelegate {
public:
    virtual ~LMainLoopDelegate() = default;

    // The quit request: asks the application through "CMainLoopBase_Quit" and ends the
    // application unless that was vetoed.
    virtual void Terminate() = 0;
    // Windows need an update: sends "CMainLoopBase_Deferred" once, soon, from the event loop.
    virtual void RequestUpdate() = 0;
};
