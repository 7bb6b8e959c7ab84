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
// Timers armed before the loop is known wait for it, for at most the host's start time-out;
// then, or when the host is stopped first, the arm fails and nothing else happens.

#include <atomic>

#include "foundation/LMutex.h"
#include "foundation/LTypes.h"

class LCFTimer;
class PlatformRunLoop;

class LRunLoopHost {
public:
    static constexpr u32 kStartTimeoutMs = 2000;

    // The main thread's host. Any thread.
    static LRunLoopHost* Main();

    // A worker host whose loop is unknown until its thread calls Publish.
    explicit LRunLoopHost(u32 startTimeoutMs = kStartTimeoutMs);
    // After the host thread has unpublished (a loop can only be taken down on its own thread).
    ~LRunLoopHost();
    LRunLoopHost(const LRunLoopHost&) = delete;
    LRunLoopHost& operator=(const LRunLoopHost&) = delete;

    // Makes the calling thread's loop and publishes it; timers waiting for it are added now.
    // False for the main host, when the host has a loop already, was stopped, or no loop
    // could be made. Host thread; locks the host's mutex.
    bool Publish();
    // Handles the loop's events until Stop. Host thread, after Publish.
    void Run();
    // Takes the loop down; timers on it never fire again. Host thread, after Run.
    void Unpublish();
    // Sets the stop flag: Run returns, timers not yet added are not added, waiting arms give
    // up. Worker hosts only (nothing for the main host). Any thread; locks the host's mutex.
    void Stop();
    bool IsStopped() const { return mStopped.load(); }

    // Adds the timer to the loop (waiting for the loop to be known, see above) and sets it to
    // fire ms from now; a timer already added only gets its new moment. False when the timer
    // was invalidated, the host stopped, or the loop did not become known in time. Any
    // thread; locks the host's mutex until the timer is added.
    bool AddTimer(LCFTimer* timer, u32 ms);

    // The loop, or null while it is not known. Any thread; locks the host's mutex.
    PlatformRunLoop* RunLoop();

private:
    explicit LRunLoopHost(bool isMain, u32 startTimeoutMs);
    // The loop under mMutex; the main host looks for the main loop until it exists.
    PlatformRunLoop* KnownLoopLocked();

    const bool mIsMain;
    const u32 mStartTimeoutMs;
    LMutex mMutex;
    LCond mChanged;                     // broadcast on Publish and Stop
    PlatformRunLoop* mLoop = nullptr;   // guarded by mMutex; owned by worker hosts only
    std::atomic<bool> mStopped{false};
};
