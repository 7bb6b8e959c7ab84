#pragma once

// The run loop on which run-loop timers (LCFTimer) run.
//
// The main thread's host is made on first use and lives for the rest of the process; its loop
// is the main thread's as soon as the application object exists. A worker host belongs to a
// thread that its owner starts: that thread publishes its loop, runs it until the owner stops
// the host, and unpublishes it before it ends:
//
//     host.Publish();   // on the host thread
//     host.Run();       // until host.Stop() from any thread
//     host.Unpublish();
//
// A timer is put on its host's loop when it is made (on its owner's thread), or, when that
// loop is not known yet, as soon as it is: the main loop when the application object is made,
// a worker loop when its thread publishes it. Arming therefore never waits for a loop, from
// any thread; a timer armed before its loop is known fires once the loop runs, and never
// when the host stops first.

#include <atomic>
#include <vector>

#include "foundation/LMutex.h"
#include "foundation/LTypes.h"

class LCFTimer;
class PlatformRunLoop;

class LRunLoopHost {
public:
    // The main thread's host. Any thread.
    static LRunLoopHost* Main();

    // A worker host whose loop is unknown until its thread calls Publish.
    LRunLoopHost();
    // After the host thread has unpublished (a loop can only be taken down on its own thread),
    // and after every timer made on the host.
    ~LRunLoopHost();
    LRunLoopHost(const LRunLoopHost&) = delete;
    LRunLoopHost& operator=(const LRunLoopHost&) = delete;

    // Makes the calling thread's loop and publishes it; timers made before are put on it now.
    // False for the main host, when the host has a loop already, was stopped, or no loop
    // could be made. Host thread; locks the host's mutex.
    bool Publish();
    // Handles the loop's events until Stop. Host thread, after Publish.
    void Run();
    // Takes the loop down; timers on it never fire again. Host thread, after Run.
    void Unpublish();
    // Sets the stop flag: Run returns, timers not yet on the loop never get there, arms fail.
    // Worker hosts only (nothing for the main host). Any thread; locks the host's mutex.
    void Stop();
    bool IsStopped() const { return mStopped.load(); }

    // Sets the timer to fire ms from now; a timer already armed only gets its new moment.
    // Never waits. False when the timer was invalidated or the host stopped. Any thread.
    bool AddTimer(LCFTimer* timer, u32 ms);

    // The loop, or null while it is not known. Any thread; locks the host's mutex.
    PlatformRunLoop* RunLoop();

private:
    friend class LCFTimer;

    explicit LRunLoopHost(bool isMain);
    // Puts a new timer on the loop, or notes it for Publish. The timer's owner's thread.
    void Adopt(LCFTimer* timer);
    // Forgets a timer that is going away. Any thread.
    void Forget(LCFTimer* timer);
    // The loop under mMutex; the main host looks for the main loop until it exists.
    PlatformRunLoop* KnownLoopLocked();

    const bool mIsMain;
    LMutex mMutex;
    PlatformRunLoop* mLoop = nullptr;   // guarded by mMutex; owned by worker hosts only
    std::vector<LCFTimer*> mWaiting;    // guarded by mMutex: made before the loop was known
    std::atomic<bool> mStopped{false};
};
