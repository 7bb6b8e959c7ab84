#include "foundation/LEventFlag.h"

#include "platform/PlatformClock.h"

void LEventFlag::Set()
{
    LMutexLocker lock(mMutex);
    mFlag = 1;
    mCond.Broadcast();
}

void LEventFlag::Wait()
{
    LMutexLocker lock(mMutex);
    while (!mFlag)
        CondWait(mCond, mMutex);
    mFlag = mAfterWait;
}

bool LEventFlag::WaitMs(u32 timeoutMs)
{
    // One deadline for the whole wait, so wake-ups that find the flag clear do not extend it.
    const u64 deadline = PlatformMonotonicMs() + timeoutMs;
    LMutexLocker lock(mMutex);
    while (!mFlag) {
        if (!CondWaitUntil(mCond, mMutex, deadline))
            break;
    }
    if (!mFlag)
        return false;
    mFlag = mAfterWait;
    return true;
}
