/*
 * Hands the native view's paint, mouse, wheel and key callbacks on to the frame's panes, the
 * mouse's capture handler or the main loop. Mouse and key callbacks first load the shared gMouse
 * or gKeyboard, since the handlers read their state from there. The owner is looked up through the
 * window delegate at each use, because a dispatched event may close the window in the middle of a
 * method. mMouseDown and mKeyEv mark a click or key down still being delivered, so that a nested
 * one is dropped.
 */
#include "framework/native/MWindowView.h"

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "foundation/LStrBuilder.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuKeys.h"
#include "framework/LMouse.h"
#include "framework/LPane.h"
#include "framework/LWindow.h"
#include "framework/NativeCoords.h"
#include "framework/native/MWindowDelegate.h"

namespace {

void CursorPoll()
{
    if (gMainLoop)
        gMainLoop->CursorPoll();
}

// A key with Ctrl, Alt or Meta (command, option or control) chooses the enabled menu item
// with its key spec, after a refresh, before any pane sees the key. True when one was chosen.
bool ChooseMenuKey(const LKeyboard& keyboard)
{
    // Plain and shifted keys leave here at once, so typing costs no menu refresh.
    if (!keyboard.IsCommand() && !keyboard.IsOption() && !keyboard.IsControl())
        return false;
    LMenuBar* bar = gMainLoop ? gMainLoop->MenuBar() : nullptr;
    LStrBuilder keySpec;
    if (!bar || !FormatKeyCombo(keyboard, keySpec))
        return false;
    // A bar was found, so gMainLoop is not null here.
    return bar->ChooseByKey(keySpec.CStr(), gMainLoop->MenuTarget());
}

}  // namespace

bool MWindowView::AcceptsFirstMouse(bool floating, bool wasKey, bool hasBeenKey,
                                    LTicks becameKey, LTicks now)
{
    // Floating panels skip the timing rule, so the click that activates one also acts in it.
    if (floating)
        return true;
    // With kFirstMouseMs at 100, a window that became key at 5000 drops a press at 5060 and takes
    // one at 5100.
    return wasKey && hasBeenKey && TicksDiff(now, becameKey) >= kFirstMouseMs;
}

LWindow* MWindowView::Owner() const
{
    return mDelegate ? mDelegate->Owner() : nullptr;
}

LHandler* MWindowView::FrameTarget() const
{
    // Null when the window is gone, has no frame, or the frame has no target.
    LWindow* window = Owner();
    LPane* frame = window ? window->Frame() : nullptr;
    return frame ? frame->GetTarget() : nullptr;
}

void MWindowView::SendFromWindow(const char* name)
{
    if (LWindow* window = Owner())
        DispatchEvent(LEvent::Make(name, window, window->Frame()));
}

void MWindowView::DrawRect()
{
    SendFromWindow(LWindow_Update);
}

void MWindowView::MouseDown(const PlatformMouseEvent& event, bool wasKey)
{
    LWindow* window = Owner();
    if (!window || !gMouse)
        return;
    // The mouse takes the event before the background event goes out, so its handlers see this
    // press. They may close the window, hence the second look at the owner.
    if (!wasKey) {
        gMouse->SetFromEvent(event);
        SendFromWindow(LWindow_Bkgnd);
        window = Owner();
        if (!window)
            return;
    }
    // A raised panel does not count as floating and follows the first-mouse rule like an ordinary
    // window.
    const PlatformWindow* native = window->Native();
    const bool floating = native && native->Style().mPanel && !native->Style().mRaised;
    if (!AcceptsFirstMouse(floating, wasKey, mDelegate->HasBeenKey(), mDelegate->LastKey(),
                           LTicks(event.mTimeMs)))
        return;
    // A press that arrives while LWindow_Click is still being handled stops here, before it can
    // overwrite the mouse state in use.
    if (mMouseDown)
        return;
    mMouseDown = 1;
    gMouse->SetFromEvent(event);
    SendFromWindow(LWindow_Click);
    mMouseDown = 0;
}

void MWindowView::MouseUp(const PlatformMouseEvent&)
{
    if (!Owner() || !gMouse)
        return;
    // The capture is cleared before the release is sent, so a capture that the release handler
    // sets stays in place.
    LHandler* capture = gMouse->CaptureHandler();
    gMouse->SetCapture(nullptr);
    if (capture)
        DispatchEvent(LEvent::Make(LMouse_Release, gMouse, capture));
}

void MWindowView::MouseDragged(const PlatformMouseEvent& event)
{
    if (!Owner() || !gMouse)
        return;
    gMouse->SetFromEvent(event);
    CursorPoll();
    // Read after the cursor poll; without a capture, a drag only updates the mouse and the cursor.
    if (LHandler* capture = gMouse->CaptureHandler())
        DispatchEvent(LEvent::Make(LMouse_Move, gMouse, capture));
}

void MWindowView::MouseMoved(const PlatformMouseEvent& event)
{
    if (!Owner() || !gMouse)
        return;
    gMouse->SetFromEvent(event);
    CursorPoll();
}

void MWindowView::MenuForEvent(const PlatformMouseEvent& event)
{
    if (!Owner() || !gMouse)
        return;
    gMouse->SetFromEvent(event);
    SendFromWindow(LWindow_Context);
}

void MWindowView::ScrollWheel(const PlatformWheelEvent& event)
{
    LWindow* window = Owner();
    if (!window || !gMainLoop)
        return;
    gMainLoop->OnScrollWheel(window, RoundCoord(event.mX), RoundCoord(event.mY), event.mModifiers,
                             event.mDx, event.mDy, event.mPrecise);
}

void MWindowView::KeyDown(const PlatformKeyEvent& event)
{
    if (mKeyEv != 0 || !Owner() || !gKeyboard)
        return;
    ++mKeyEv;
    // The menu check reads the key from gKeyboard, so the keyboard must take the event first.
    gKeyboard->SetFromEvent(event);
    // The refresh or the command may have closed the window.
    if (ChooseMenuKey(*gKeyboard) || !Owner() || !gKeyboard) {
        // Each way out after the increment must undo it, or all later key downs would be dropped.
        --mKeyEv;
        return;
    }
    DispatchEvent(LEvent::Make(LKeyboard_Down, gKeyboard, FrameTarget()));
    // Everything is tested again because handling the down may have closed the window.
    if (gKeyboard && !gKeyboard->IsHandled() && Owner()) {
        gKeyboard->SetHandled(true);
        // Asked again rather than kept: the handling of the down may have deleted the pane.
        // Unless it did (or moved the focus), this is the same target.
        DispatchEvent(LEvent::Make(LKeyboard_Char, gKeyboard, FrameTarget()));
    }
    --mKeyEv;
}

void MWindowView::KeyUp(const PlatformKeyEvent& event)
{
    // There is no mKeyEv test here: a key up is delivered even while a key down is being handled.
    if (!Owner() || !gKeyboard)
        return;
    LHandler* target = FrameTarget();
    gKeyboard->SetFromEvent(event);
    DispatchEvent(LEvent::Make(LKeyboard_Up, gKeyboard, target));
}

void MWindowView::FlagsChanged(const PlatformKeyEvent& event)
{
    if (!Owner() || !gMouse)
        return;
    gMouse->SetModifiers(event.mModifiers);
    CursorPoll();
}

bool MWindowView::DoCommandBySelector(const PlatformKeyEvent& event)
{
    // False during a key down keeps a command raised by that same key from delivering it twice.
    if (mKeyEv != 0 || event.mType != kPlatformKeyDown)
        return false;
    KeyDown(event);
    return true;
}
