/*
 * Keeps running timers in a queue sorted by fire time and hands out their expiry events one at a
 * time. NextExpiredEvent takes due timers off the active queue; one whose mode blocks it under the
 * present modal, front and active state moves to the held queue and is delivered once a later call
 * finds it unblocked. MsUntilNext looks at the same queues to tell how long to wait. A timer is in
 * at most one queue, and an expired one runs again only after another Start.
 */
#include "framework/LTimer.h"

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"

namespace {

struct TimerQueues {
    SSListOf<LTimer> mActive;  // sorted by fire time, equal times in order of starting
    SSListOf<LTimer> mHeld;    // in the order they were held
    LTimer::Clock mClock = nullptr;
};

// Made on first use and never destroyed, so timers with static storage may start and die in
// any order.
TimerQueues& Queues()
{
    static TimerQueues* const queues = new TimerQueues;
    return *queues;
}

bool IsDue(LTicks fire, LTicks now)
{
    return TicksDiff(now, fire) >= 0;
}

LEvent ExpireEvent(LTimer* timer)
{
    return LEvent::Make(LTimer_Expire, timer, timer->Next());
}

}  // namespace

LTimer::LTimer(LHandler* owner) : LHandler(owner)
{
}

LTimer::~LTimer()
{
    Stop();
}

void LTimer::Start(LTicks ms, u32 mode)
{
    // Leaves the old queue first, since the timer has a single link and mFire must not change
    // while it is sorted in.
    Stop();
    TimerQueues& queues = Queues();
    const LTicks now = Now();
    mMode = mode;
    mFire = now + ms;
    // Times are compared as signed distances from now, so overdue timers sort first. At now 1000,
    // a timer due at 990 counts as -10 and stays ahead of a new one at 50; with equal distances
    // the new one goes behind.
    const i32 mine = TicksDiff(mFire, now);
    LTimer* after = nullptr;
    for (LTimer* t = queues.mActive.Front(); t && TicksDiff(t->mFire, now) <= mine;
         t = SSListOf<LTimer>::Next(t))
        after = t;
    queues.mActive.InsertAfter(this, after);
    if (gMainLoop)
        gMainLoop->RescheduleForTimers();
}

void LTimer::Stop()
{
    if (!IsLinked())
        return;
    TimerQueues& queues = Queues();
    // A linked timer that is not in the active queue must be a held one.
    if (!queues.mActive.Remove(this))
        queues.mHeld.Remove(this);
}

bool LTimer::IsBlocked(const LHandler* top, const LHandler* front, bool active) const
{
    auto onChain = [this](const LHandler* x) { return ChainContains(this, LHandler::mNext, x); };
    // Modes 1 and 5 (and 3 and 7 while active, 4 without a modal handler).
    auto windowRule = [&] {
        // A modal handler decides alone; the front handler counts only without one. With neither,
        // nothing is blocked.
        if (top)
            return !onChain(top);
        return front && !onChain(front);
    };
    switch (mMode) {
    case 1:
    case 5:
        return windowRule();
    case 2:
    case 6:
        return !active;
    case 3:
    case 7:
        return !active || windowRule();
    case 4:
        return !top && front && !onChain(front);
    default:
        return false;
    }
}

u32 LTimer::MsUntilNext(const LHandler* top, const LHandler* front, bool active)
{
    TimerQueues& queues = Queues();
    for (LTimer* t = queues.mHeld.Front(); t; t = SSListOf<LTimer>::Next(t)) {
        // A held timer has already expired, so once unblocked it is due at once.
        if (!t->IsBlocked(top, front, active))
            return 0;
    }
    LTimer* head = queues.mActive.Front();
    if (!head)
        return kNoTimerMs;
    // A blocked timer at the head also gives 0 when due; NextExpiredEvent then moves it to the
    // held queue, where it no longer does.
    const i32 ms = TicksDiff(head->mFire, Now());
    return ms > 0 ? u32(ms) : 0;
}

LEvent LTimer::NextExpiredEvent(LTicks now, const LHandler* top, const LHandler* front,
                                bool active)
{
    TimerQueues& queues = Queues();
    // Held timers expired earlier, so they go before those now due.
    for (LTimer* t = queues.mHeld.Front(); t; t = SSListOf<LTimer>::Next(t)) {
        if (!t->IsBlocked(top, front, active)) {
            t->Stop();
            return ExpireEvent(t);
        }
    }
    while (LTimer* head = queues.mActive.Front()) {
        if (!IsDue(head->mFire, now))
            break;
        // Unlinked before PushBack, which needs the same link; the loop then tries the next due
        // timer.
        queues.mActive.PopFront();
        if (head->IsBlocked(top, front, active)) {
            queues.mHeld.PushBack(head);
            continue;
        }
        return ExpireEvent(head);
    }
    return LEvent{};
}

LTicks LTimer::Now()
{
    Clock clock = Queues().mClock;
    return clock ? clock() : GetTicks();
}

void LTimer::SetClock(Clock clock)
{
    Queues().mClock = clock;
}
