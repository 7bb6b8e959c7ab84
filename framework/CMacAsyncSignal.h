#pragma once

// A main-thread signal: any thread triggers it, and its callback then runs once on the main
// thread, in whatever Qt loop runs there (a modal step included, which the trigger wakes at
// once). Triggers that arrive before the callback starts give one call; a trigger during the
// callback gives another. The pending flag is cleared just before the callback, so whatever the
// triggering thread wrote before its Trigger is seen by the callback.
//
// Underneath is one parked run-loop timer on the main thread's loop: a trigger arms it for
// 0 ms, which reaches the main thread as one queued invocation.

#include <atomic>

#include "platform/PlatformRunLoop.h"

class CMacAsyncSignal {
public:
    using Callback = void (*)(void* context, CMacAsyncSignal* signal);

    // Parked on the main thread's loop. IsValid is false when that loop does not exist yet
    // (no application object); such a signal never calls back.
    CMacAsyncSignal(Callback callback, void* context);
    // On the main thread, or on another once no Trigger can come any more; waits for a running
    // callback when called from another thread.
    virtual ~CMacAsyncSignal();
    CMacAsyncSignal(const CMacAsyncSignal&) = delete;
    CMacAsyncSignal& operator=(const CMacAsyncSignal&) = delete;

    // Deletes the signal.
    virtual void Dispose();
    // Runs the callback soon on the main thread unless a run is pending already. Any thread.
    virtual void Trigger();

    bool IsValid() const { return mValid; }
    bool IsPending() const { return mPending.load(); }

private:
    static void Fire(void* self);

    void* mContext;               // not owned
    Callback mCallback;
    PlatformRunLoopTimer mTimer;  // owned
    std::atomic<bool> mPending{false};
    bool mValid = false;
};
