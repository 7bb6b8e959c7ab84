#pragma once

// The system's locks: every mutex is recursive (a callback that runs under a lock may call
// back into the code that holds it), and condition waits survive signals.
//
// LCond waits need their mutex locked exactly once by the waiter: a recursive mutex that is
// locked twice stays held during the wait.

#include "foundation/LTypes.h"
#include "platform/PlatformMutex.h"

class LCond;

// A recursive mutex. Any thread.
class LMutex {
public:
    LMutex() = default;
    LMutex(const LMutex&) = delete;
    LMutex& operator=(const LMutex&) = delete;

    void Lock() { mMutex.Lock(); }
    void Unlock() { mMutex.Unlock(); }
    // True when the mutex is now locked by the caller.
    bool TryLock() { return mMutex.TryLock(); }

private:
    friend void CondWait(LCond& cond, LMutex& mutex);
    friend bool CondWaitUntil(LCond& cond, LMutex& mutex, u64 deadlineMs);
    PlatformMutex mMutex;
};

// Holds a mutex for the lifetime of a scope.
class LMutexLocker {
public:
    explicit LMutexLocker(LMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~LMutexLocker() { mMutex.Unlock(); }
    LMutexLocker(const LMutexLocker&) = delete;
    LMutexLocker& operator=(const LMutexLocker&) = delete;

private:
    LMutex& mMutex;  // not owned
};

// A condition variable (default attributes; timed waits on the monotonic clock). Any thread.
class LCond {
public:
    LCond() = default;
    LCond(const LCond&) = delete;
    LCond& operator=(const LCond&) = delete;

    void Signal() { mCond.Signal(); }
    void Broadcast() { mCond.Broadcast(); }

private:
    friend void CondWait(LCond& cond, LMutex& mutex);
    friend bool CondWaitUntil(LCond& cond, LMutex& mutex, u64 deadlineMs);
    PlatformCond mCond;
};

// Waits on cond, releasing mutex meanwhile; a wait cut short by a signal is restarted. May
// return spuriously: the caller tests its predicate in a loop.
void CondWait(LCond& cond, LMutex& mutex);
// As CondWait, but false once the monotonic clock (PlatformMonotonicMs) reaches deadlineMs.
bool CondWaitUntil(LCond& cond, LMutex& mutex, u64 deadlineMs);
