#pragma once

// Recursive mutexes and condition variables (POSIX threads underneath).
//
// The pthread objects live in opaque storage inside these classes, so that headers above the
// platform layer need no system header. Neither class may be copied or moved: the pthread
// objects must stay where they were initialised.

#include <cstdint>

class PlatformMutex {
public:
    // A recursive mutex (PTHREAD_MUTEX_RECURSIVE): the owning thread may lock it again and must
    // unlock it as often as it locked it.
    PlatformMutex();
    ~PlatformMutex();
    PlatformMutex(const PlatformMutex&) = delete;
    PlatformMutex& operator=(const PlatformMutex&) = delete;

    void Lock();
    void Unlock();
    // True when the mutex was free (or already held by the caller) and is now locked.
    bool TryLock();

private:
    friend class PlatformCond;
    alignas(16) unsigned char mStorage[64];  // a pthread_mutex_t
};

// Results of the condition waits.
enum PlatformWaitResult : int32_t {
    kPlatformWaitWoken = 0,        // signalled, or woken spuriously: the caller tests its predicate
    kPlatformWaitInterrupted = 1,  // EINTR: the caller waits again
    kPlatformWaitTimedOut = 2,
    kPlatformWaitFailed = 3,       // any other error (a mutex not held by the caller)
};

class PlatformCond {
public:
    // Default attributes except the clock: timed waits run on CLOCK_MONOTONIC, so setting the
    // system time does not stretch or cut them.
    PlatformCond();
    ~PlatformCond();
    PlatformCond(const PlatformCond&) = delete;
    PlatformCond& operator=(const PlatformCond&) = delete;

    // Releases mutex, waits, locks it again. The mutex must be locked exactly once by the caller
    // (a recursive mutex locked twice would stay held during the wait).
    PlatformWaitResult Wait(PlatformMutex& mutex);
    // As Wait, but returns kPlatformWaitTimedOut once PlatformMonotonicMs() reaches deadlineMs.
    PlatformWaitResult WaitUntil(PlatformMutex& mutex, uint64_t deadlineMs);
    void Signal();     // wakes one waiter
    void Broadcast();  // wakes every waiter

private:
    alignas(16) unsigned char mStorage[64];  // a pthread_cond_t
};
