#include "framework/LRunLoopHost.h"

#include <algorithm>
#include <new>

#include "framework/LCFTimer.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformRunLoop.h"

LRunLoopHost* LRunLoopHost::Main()
{
    static LRunLoopHost* const host = new LRunLoopHost(true, kStartTimeoutMs);  // never destroyed
    return host;
}

LRunLoopHost::LRunLoopHost(u32 startTimeoutMs) : LRunLoopHost(false, startTimeoutMs)
{
}

LRunLoopHost::LRunLoopHost(bool isMain, u32 startTimeoutMs)
    : mIsMain(isMain), mStartTimeoutMs(startTimeoutMs)
{
}

LRunLoopHost::~LRunLoopHost()
{
    // A loop left published can only be taken down on its own thread; elsewhere it is left.
    if (!mIsMain && mLoop && mLoop->IsLoopThread())
        delete mLoop;
}

bool LRunLoopHost::Publish()
{
    if (mIsMain)
        return false;
    LMutexLocker lock(mMutex);
    if (mLoop || mStopped.load())
        return false;
    mLoop = PlatformRunLoop::NewForCurrentThread();
    if (!mLoop)
        return false;
    mChanged.Broadcast();
    return true;
}

void LRunLoopHost::Run()
{
    PlatformRunLoop* loop = RunLoop();
    if (loop && !mIsMain && loop->IsLoopThread())
        loop->Run();
}

void LRunLoopHost::Unpublish()
{
    if (mIsMain)
        return;
    LMutexLocker lock(mMutex);
    if (mLoop && mLoop->IsLoopThread()) {
        delete mLoop;
        mLoop = nullptr;
    }
}

void LRunLoopHost::Stop()
{
    if (mIsMain)
        return;
    LMutexLocker lock(mMutex);
    mStopped.store(true);
    if (mLoop)
        mLoop->Quit();
    mChanged.Broadcast();
}

bool LRunLoopHost::AddTimer(LCFTimer* timer, u32 ms)
{
    // A stopped host's loop may still be draining its events: arm nothing more on it.
    if (!timer || mStopped.load())
        return false;
    if (timer->mAdded.load())
        return timer->mTimer.ArmIn(ms);

    const u64 deadline = PlatformMonotonicMs() + mStartTimeoutMs;
    LMutexLocker lock(mMutex);
    for (;;) {
        if (mStopped.load())
            return false;
        if (timer->mAdded.load())  // another thread's arm added it meanwhile
            return timer->mTimer.ArmIn(ms);
        if (PlatformRunLoop* loop = KnownLoopLocked()) {
            if (!timer->mTimer.Attach(loop))
                return false;
            timer->mAdded.store(true);
            return timer->mTimer.ArmIn(ms);
        }
        const u64 now = PlatformMonotonicMs();
        if (now >= deadline)
            return false;
        // Publish and Stop wake the wait; nobody announces the application object, so the
        // main host looks again every millisecond.
        CondWaitUntil(mChanged, mMutex, mIsMain ? std::min(deadline, now + 1) : deadline);
    }
}

PlatformRunLoop* LRunLoopHost::RunLoop()
{
    LMutexLocker lock(mMutex);
    return KnownLoopLocked();
}

PlatformRunLoop* LRunLoopHost::KnownLoopLocked()
{
    if (!mLoop && mIsMain)
        mLoop = PlatformRunLoop::Main();
    return mLoop;
}
