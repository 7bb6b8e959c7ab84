/*
 * Both waits loop while the platform reports an interruption; the deadline is absolute, so
 * restarting a timed wait does not lengthen it.
 */
#include "foundation/LMutex.h"

void CondWait(LCond& cond, LMutex& mutex)
{
    while (cond.mCond.Wait(mutex.mMutex) == kPlatformWaitInterrupted) {
    }
}

bool CondWaitUntil(LCond& cond, LMutex& mutex, u64 deadlineMs)
{
    PlatformWaitResult result;
    do {
        result = cond.mCond.WaitUntil(mutex.mMutex, deadlineMs);
    } while (result == kPlatformWaitInterrupted);
    return result != kPlatformWaitTimedOut;
}
