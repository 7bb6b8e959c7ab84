#pragma once

// The state of the current mouse event, one singleton (gMouse) made at start-up. The window
// layer fills it from each native event (SetFromEvent) before it sends the framework event;
// handlers read position, modifiers and click timing from here, never from the native event.
//
// Handled flag: SetFromEvent sets it; an event sent by the mouse that comes back to the mouse
// unused clears it (HandleEvent), and the window layer then lets the window system have the
// native event. A handler that takes a mouse event simply consumes it.
//
// It is also the main loop's mouse (framework/LMainLoopHooks.h): the sender of "LMouse_Cursor"
// and "LMouse_Release" and the holder of the capture. Main thread only.

#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"
#include "framework/LMainLoopHooks.h"
#include "platform/PlatformInputEvents.h"

class LMouse : public LHandler, public LMainLoopMouse {
public:
    // The modifier bits of the event records (platform/PlatformInputEvents.h).
    static constexpr u32 kShift = kPlatformShiftKey;
    static constexpr u32 kControl = kPlatformControlKey;
    static constexpr u32 kOption = kPlatformOptionKey;
    static constexpr u32 kCommand = kPlatformCommandKey;

    // Next null; position and modifiers 0, the previous click and the click stamp at the
    // current tick count, no capture, no wheel movement, no event.
    LMouse();
    ~LMouse() override;

    // Takes a native event: handled = 1, the event kept, the location rounded from its global
    // position, its modifiers. A left press whose number differs from the last press seen
    // (by any mouse) shifts the click times and points: previous = last, last = this one.
    void SetFromEvent(const PlatformMouseEvent& event);
    // Its own event coming back clears handled; then the default.
    LEvent HandleEvent(LEvent event) override;

    // A double click for the caller: true when the caller's stamp equals the click stamp and
    // the last two presses were less than GetDoubleClickMs apart; then the click stamp and the
    // caller's stamp both become the last click time. So a pane sees a double click only when
    // it also ran the test for the first click, and no other pane ran it in between.
    bool IsDoubleClick(LTicks& stamp);

    // The current wheel movement, as the main loop's pump delivered it.
    i32 WheelX() const { return mWheelDx; }
    i32 WheelY() const { return mWheelDy; }
    // Whole steps of step units (1 when step is below 2) of the movement plus the part left
    // over from before; the new part left over is kept (its sign that of the total). A limit of
    // 1 or more caps the answer at +-limit (what the cap cuts off is lost). 0, and nothing
    // changes, when there is no movement. The movement stays until the next wheel event.
    i32 TakeWheelX(i32 limit, i32 step);
    i32 TakeWheelY(i32 limit, i32 step);
    i32 WheelRemainderX() const { return mWheelRemX; }
    i32 WheelRemainderY() const { return mWheelRemY; }

    // Stores the capture; CMacMainLoop::SetCapture adds the release event.
    void SetCapture(LHandler* pane) { mCapture = pane; }
    // A wheel delivery: the location and modifiers where and how it started, and its movement.
    void SetWheel(const CLPoint& point, i32 dx, i32 dy, u32 modifiers);

    CLPoint Location() const { return mLocation; }
    u32 Modifiers() const { return mModifiers; }
    // A modifier key went down or up without a mouse event.
    void SetModifiers(u32 modifiers) { mModifiers = modifiers; }
    LTicks LastClick() const { return mLastClick; }
    LTicks PreviousClick() const { return mPreviousClick; }
    CLPoint LastClickPoint() const { return mLastClickPoint; }
    CLPoint PreviousClickPoint() const { return mPreviousClickPoint; }
    LHandler* CaptureHandler() const { return mCapture; }
    const PlatformMouseEvent& Event() const { return mEvent; }
    bool HasEvent() const { return mHasEvent != 0; }
    bool IsHandled() const { return mHandled != 0; }
    void SetHandled(bool handled) { mHandled = handled ? 1 : 0; }

    bool IsShift() const { return (mModifiers & kShift) != 0; }
    bool IsControl() const { return (mModifiers & kControl) != 0; }
    bool IsOption() const { return (mModifiers & kOption) != 0; }
    bool IsCommand() const { return (mModifiers & kCommand) != 0; }

    // LMainLoopMouse
    LHandler* MouseHandler() override { return this; }
    LHandler* Capture() override { return mCapture; }
    void StoreCapture(LHandler* pane) override { mCapture = pane; }
    void GetLocation(i32* x, i32* y) override;
    void SetLocation(i32 x, i32 y) override;
    void SetWheel(i32 x, i32 y, i32 dx, i32 dy, u32 modifiers) override;

private:
    CLPoint mLocation;
    u32 mModifiers = 0;
    LTicks mLastClick = 0;
    LTicks mPreviousClick;
    CLPoint mPreviousClickPoint;
    CLPoint mLastClickPoint;
    LTicks mClickStamp;
    LHandler* mCapture = nullptr;  // not owned
    i32 mWheelDx = 0;
    i32 mWheelDy = 0;
    i32 mWheelRemX = 0;
    i32 mWheelRemY = 0;
    PlatformMouseEvent mEvent;
    u8 mHasEvent = 0;
    u8 mHandled = 0;
};

// The mouse state while it exists (start-up makes it), else null.
extern LMouse* gMouse;

// The double-click interval in milliseconds: the desktop's; 200 when there is no desktop to ask.
u32 GetDoubleClickMs();

// The mouse cursor: 2 the I-beam, 3 the cross-hair, every other value the arrow.
constexpr u32 kArrowCursor = 1;
void SetCursorShape(u32 shape);
