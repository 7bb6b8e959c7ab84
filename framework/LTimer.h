#pragma once

// Handler timers: one-shot timers that send "LTimer_Expire" {sender = the timer, target = its
// owner} from the main loop's pump.
//
// Every timer lives in at most one of two process-wide queues: the active queue, sorted by fire
// time (equal times keep the order of starting), and the held queue of timers that fell due
// while their mode kept them from firing, in the order they were held. The pump asks
// NextExpiredEvent for one event after another with the tick count it took once; a held timer
// fires as soon as a later pass finds its mode allows it. Ticks wrap after 2^32 ms, so fire
// times are compared by their signed distance from now (LTicks.h).
//
// Modes (IsBlocked), given the top of the main loop's modal stack, the frame of the front-most
// modal window and whether the application is active. "On the chain" means the handler is the
// timer itself or lies on the owner's chain of next handlers:
//   0      always fires (the mode of every timer the system starts)
//   1, 5   no modal handler: fires unless a modal window is in front whose frame is off the
//          chain; a modal handler: fires when it is on the chain
//   2, 6   fires while the application is active
//   3, 7   while active as 1; blocked while inactive
//   4      no modal handler: as 1; a modal handler: fires
// Other values act as 0.
//
// The clock is GetTicks unless a test sets its own (SetClock). Main thread only, no lock.

#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LHandler.h"

class LTimer : public LHandler, public SSLink {
public:
    using Clock = LTicks (*)();

    // MsUntilNext with no timer in the active queue (about 24.8 days).
    static constexpr u32 kNoTimerMs = 0x7fffffff;

    // Idle; its events go to owner (not owned, may be null: then they reach nobody).
    explicit LTimer(LHandler* owner);
    // Stop, then the handler's destruction notice.
    ~LTimer() override;

    // Takes the timer out of both queues and makes it due ms from now with the given mode;
    // restarting a running timer moves it. Then asks the main loop to reschedule its pump.
    void Start(LTicks ms, u32 mode = 0);
    // Takes it out of both queues; it will not fire.
    void Stop();

    // The owner (the queue link has a Next of its own).
    using LHandler::Next;
    bool IsRunning() const { return IsLinked(); }  // active or held
    u32 Mode() const { return mMode; }
    LTicks FireTime() const { return mFire; }

    // The mode rule above. top: the top of the modal stack or null; front: the frame of the
    // front-most modal window or null.
    bool IsBlocked(const LHandler* top, const LHandler* front, bool active) const;

    // 0 when a held timer may fire now; kNoTimerMs when the active queue is empty; else the
    // milliseconds until its head is due, at least 0 (the head's mode is not looked at: a due
    // but blocked head gives 0, and the next pass moves it to the held queue).
    static u32 MsUntilNext(const LHandler* top, const LHandler* front, bool active);
    // The next event to deliver at now, taking its timer out of the queues; a consumed event
    // when none is due. Held timers that may fire come first, in the order they were held;
    // due active timers that may not fire move to the held queue on the way.
    static LEvent NextExpiredEvent(LTicks now, const LHandler* top, const LHandler* front,
                                   bool active);

    // The tick count of the timer clock.
    static LTicks Now();
    // Replaces the clock (tests); null restores GetTicks.
    static void SetClock(Clock clock);

private:
    u32 mMode = 0;
    LTicks mFire = 0;
};
