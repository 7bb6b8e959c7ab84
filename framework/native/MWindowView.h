#pragma once

// The content view delegate of the bridge: painting, mouse, wheel and keys of a window turned,
// at once, into framework events. The owner is found through the window delegate; once the
// window has gone (the delegate is detached) nothing is delivered.
//
//   DrawRect      "LWindow_Update" (window to frame); the frame draws what is invalid
//   MouseDown     a press into a window that is not the key window first gives "LWindow_Bkgnd"
//                 (window to frame); then the first-mouse rule (AcceptsFirstMouse) may drop
//                 it; else "LWindow_Click" (window to frame), unless a press is being
//                 delivered already
//   MouseDragged  "LMouse_Move" from the mouse to the capture pane, after the cursor poll
//   MouseUp       the capture is taken and cleared; "LMouse_Release" to it
//   MouseMoved, FlagsChanged  the mouse state, then the main loop's cursor poll
//   ScrollWheel   the main loop gathers the movement and sends "LWindow_Wheel" soon
//   MenuForEvent  "LWindow_Context" (window to frame), the press and the request as one event
//   KeyDown       a key with Ctrl, Alt or Meta first chooses the enabled menu item of its key
//                 spec, after a menu refresh (LMenuBar::ChooseByKey), and goes no further when
//                 one was chosen; else "LKeyboard_Down" from the keyboard to the frame's
//                 target; when it comes back to the application unused, "LKeyboard_Char" for
//                 the same key to the frame's target again (the same one, unless handling the
//                 down deleted the pane or moved the focus)
//   KeyUp         "LKeyboard_Up" from the keyboard to the frame's target
//
// The mouse and the keyboard take each native event before the framework event is sent.
// Re-entrant presses and key downs are dropped. The native window owns the view delegate.
// Main thread only.

#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "platform/PlatformWindow.h"

class LHandler;
class LWindow;
class MWindowDelegate;

class MWindowView final : public PlatformViewDelegate {
public:
    // A window that became key this recently is still taking the click that activated it.
    static constexpr i32 kFirstMouseMs = 100;

    // delegate: the window's delegate (not owned; the native window deletes it after the view).
    explicit MWindowView(MWindowDelegate* delegate) : mDelegate(delegate) {}

    // Whether a press is delivered to a window: always into a floating panel; into any other
    // window only when it was the key window when pressed and became key at least
    // kFirstMouseMs before now.
    static bool AcceptsFirstMouse(bool floating, bool wasKey, bool hasBeenKey, LTicks becameKey,
                                  LTicks now);

    void DrawRect() override;
    void MouseDown(const PlatformMouseEvent& event, bool wasKey) override;
    void MouseUp(const PlatformMouseEvent& event) override;
    void MouseDragged(const PlatformMouseEvent& event) override;
    void MouseMoved(const PlatformMouseEvent& event) override;
    void MenuForEvent(const PlatformMouseEvent& event) override;
    void ScrollWheel(const PlatformWheelEvent& event) override;
    void KeyDown(const PlatformKeyEvent& event) override;
    void KeyUp(const PlatformKeyEvent& event) override;
    void FlagsChanged(const PlatformKeyEvent& event) override;

    // A command of the platform's text editing for a key: the key goes to KeyDown when no key
    // down is being delivered; true then.
    bool DoCommandBySelector(const PlatformKeyEvent& event);

private:
    LWindow* Owner() const;
    // The target of the window's frame, or null.
    LHandler* FrameTarget() const;
    void SendFromWindow(const char* name);

    MWindowDelegate* mDelegate; // not owned
    u8 mMouseDown = 0;          // a press is being delivered
    u32 mKeyEv = 0;             // a key down is being delivered
};
