#pragma once

// The main loop. Qt runs the event loop; this object owns what the framework adds to it:
//
//   - The pump: one one-shot run-loop timer on the main thread's loop, which fires in every Qt
//     loop the main thread runs (modal steps and other nested loops included). A pass delivers
//     the wheel movement gathered since the last one ("LWindow_Wheel"), fires the due LTimers,
//     re-arms itself for the next one (never sooner than 10 ms ahead, about 24.8 days with no
//     timer) and polls the mouse for cursor changes. Starting a timer reschedules it, and so do
//     the ends of what holds timers back (a modal step, inactivity, a modal window). Its timers
//     come from pooled records; a pass detaches its record first, so a schedule made during the
//     pass (by a timer handler running a modal step, say) arms a fresh one and nests.
//   - Modal steps: RunModal pushes the dialog on the modal stack, waits 10..1000 ms (by the next
//     due timer) for events, handles those that are ready and pops the dialog.
//   - The mouse capture rules, the cursor poll and the menu target.
//   - The application's menu bar (BuildMenuBar), which it owns.
//   - Main-thread signals for other threads (NewAsyncSignal).
//
// The windows, the mouse state and the application delegate are outside parts reached through
// LMainLoopHooks.h; until they are set the loop acts as if there were no window, no mouse and
// no delegate. Start-up makes one main loop (a member of the application object) after the
// application object of the platform; gMainLoop reaches it while it lives.
// Main thread only, except the signals' Trigger.

#include <atomic>

#include "foundation/LTypes.h"
#include "framework/CMainLoopBase.h"

class CMacTimerPool;
class CMacTimerRec;
class LMainLoopDelegate;
class LMainLoopMouse;
class LMainLoopWindows;
class LMenuBar;
class PlatformRunLoop;

class CMacMainLoop : public CMainLoopBase {
public:
    static constexpr u32 kMinPumpMs = 10;
    static constexpr u32 kMinModalWaitMs = 10;
    static constexpr u32 kMaxModalWaitMs = 1000;
    // Wheel deltas of devices without precise deltas are lines; one line is this many pixels.
    static constexpr i32 kWheelLinePixels = 20;

    // next is the application (not owned). Becomes gMainLoop.
    explicit CMacMainLoop(LHandler* application);
    ~CMacMainLoop() override;

    // The outside parts (not owned; null detaches). Set them before they are needed and
    // detach them before they die.
    void SetDelegate(LMainLoopDelegate* delegate) { mDelegate = delegate; }
    void SetWindows(LMainLoopWindows* windows) { mWindows = windows; }
    void SetMouse(LMainLoopMouse* mouse) { mMouse = mouse; }

    // Its own "CMainLoopBase_Quit" coming back (not vetoed): clears quit pending, consumed.
    LEvent HandleEvent(LEvent event) override;
    void RunModalOnce() override;
    // Through the delegate (nothing without one).
    void Quit() override;
    void RequestUpdate() override;
    CMacAsyncSignal* NewAsyncSignal(CMacAsyncSignal::Callback callback, void* context) override;

    // Makes the menu bar from the 'TMNB' list tmnb, with the application as its next handler,
    // in place of the one it had. The application object does this once it is made.
    void BuildMenuBar(const char* tmnb);
    // Null before BuildMenuBar, or when out of memory.
    LMenuBar* MenuBar() const { return mMenuBar; }

    // One modal step for dialog ("LHandler_Mode"). A capture held outside the front modal
    // window's chain is released first.
    void RunModal(LHandler* dialog);
    // The window closed or hid: ends its modal session, if one was begun.
    void EndModalSession(LHandler* window);
    // Makes pane the mouse capture; a different pane that held it gets "LMouse_Release".
    void SetCapture(LHandler* pane);
    // The handler that menu commands go to: the application when no window is key, null when
    // the key window is not the framework's, else the key window's frame's target, the frame,
    // or the window itself when it has no frame.
    LHandler* MenuTarget() const;
    // The frame of the front-most modal window, or null.
    LHandler* FrontModalFrame() const;
    // Dispatches every timer event due at one tick count.
    void FireDueTimers();
    // Arms the pump ms from now (a fresh record while a pass runs); false when it cannot be
    // armed (no run loop, out of memory).
    bool SchedulePump(u32 ms);
    // Re-arms the pump for the next due timer (at least 10 ms ahead), unless it is already
    // set to run at once.
    void RescheduleForTimers();
    // Sends the cursor question for where the mouse is: to the capture pane, the front modal
    // window, the window under the mouse, or the application.
    void CursorPoll();
    // Adds one wheel event (the view's window, the mouse position in top-left screen
    // coordinates, the modifiers, and the deltas: pixels when precise, else lines); the pump
    // delivers the movement within 10 ms, events arriving meanwhile coalesced.
    void OnScrollWheel(LHandler* window, i32 x, i32 y, u32 modifiers, f64 dx, f64 dy,
                       bool precise);

    // The application became active or inactive (the delegate).
    void SetActive(bool active);
    void SetQuitPending(bool pending) { mQuitPending = pending ? 1 : 0; }
    bool IsQuitPending() const { return mQuitPending != 0; }

    // The wait of a modal step begun now: the time to the next timer, within 10..1000 ms.
    u32 ModalWaitMs() const;
    // For diagnostics: whether the pump is set to run at once, and the delay of its arming.
    bool IsPumpPending() const { return mPumpPending.load(); }
    u32 PumpDelayMs() const { return mPumpDelayMs; }

private:
    static void PumpCallback(void* self);
    void Pump();
    void DeliverWheel();
    // Arms the pump for a timer due in msUntilNext, and sets pending when that is now.
    void ArmPump(u32 msUntilNext);
    u32 MsUntilNextTimer() const;

    PlatformRunLoop* mRunLoop;                 // the main thread's; not owned, may be null
    LMenuBar* mMenuBar = nullptr;              // owned
    LMainLoopDelegate* mDelegate = nullptr;    // not owned
    LMainLoopWindows* mWindows = nullptr;      // not owned
    LMainLoopMouse* mMouse = nullptr;          // not owned
    std::atomic<bool> mPumpPending{false};     // the pump is set to run at once
    LArrayOf<LHandler*> mModalSessions;        // windows with a session, last begun last
    CMacTimerPool* mTimerPool;                 // counted: one hold
    CMacTimerRec* mPumpRec = nullptr;          // armed record; one reference; null in a pass
    u32 mPumpDelayMs = 0;
    LHandler* mWheelWindow = nullptr;          // not owned; checked before use
    i32 mWheelX = 0;                           // where the movement started
    i32 mWheelY = 0;
    u32 mWheelModifiers = 0;
    i32 mWheelDx = 0;                          // not yet delivered
    i32 mWheelDy = 0;
    u8 mQuitPending = 0;
};

// The main loop while one exists, else null.
extern CMacMainLoop* gMainLoop;
