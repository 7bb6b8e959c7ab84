// Recursive mutexes and condition waits.

#include "foundation/LMutex.h"

#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool TryLockOnAnotherThread(LMutex& mutex)
{
    bool locked = false;
    std::thread([&] {
        locked = mutex.TryLock();
        if (locked)
            mutex.Unlock();
    }).join();
    return locked;
}

TEST(LMutex, OwnerMayLockAgainAndHoldsItUntilTheLastUnlock)
{
    LMutex mutex;
    mutex.Lock();
    {
        LMutexLocker again(mutex);  // re-entry from a callback under the lock
        EXPECT_TRUE(mutex.TryLock());
        mutex.Unlock();
        EXPECT_FALSE(TryLockOnAnotherThread(mutex));
    }
    EXPECT_FALSE(TryLockOnAnotherThread(mutex));  // still locked once
    mutex.Unlock();
    EXPECT_TRUE(TryLockOnAnotherThread(mutex));
}

TEST(LMutex, TimedConditionWaitEndsAtItsDeadline)
{
    LMutex mutex;
    LCond cond;
    LMutexLocker lock(mutex);
    // A deadline already passed: nobody signals, the wait reports the time-out.
    EXPECT_FALSE(CondWaitUntil(cond, mutex, PlatformMonotonicMs() - 1));
    EXPECT_FALSE(CondWaitUntil(cond, mutex, PlatformMonotonicMs() + 5));
}

TEST(LMutex, ConditionWaitReturnsWhenSignalledAndHoldsTheMutexAgain)
{
    LMutex mutex;
    LCond cond;
    bool ready = false;  // guarded by mutex
    std::thread signaller([&] {
        LMutexLocker lock(mutex);
        ready = true;
        cond.Broadcast();
    });
    {
        LMutexLocker lock(mutex);
        while (!ready)
            CondWait(cond, mutex);
        EXPECT_FALSE(TryLockOnAnotherThread(mutex));
    }
    signaller.join();
}

}  // namespace
