#include "framework/LRunLoopHost.h"

#include <algorithm>

#include "framework/LCFTimer.h"
#include "platform/PlatformRunLoop.h"

LRunLoopHost* LRunLoopHost::Main()
{
    static LRunLoopHost* const host = new LRunLoopHost(true);  // never destroyed
    return host;
}

LRunLoopHost::LRunLoopHost() : LRunLoopHost(false)
{
}

LRunLoopHost::LRunLoopHost(bool isMain) : mIsMain(isMain)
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
    for (LCFTimer* timer : mWaiting)
        timer->mTimer.Attach(mLoop);
    mWaiting.clear();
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
    mWaiting.clear();
    if (mLoop)
        mLoop->Quit();
}

void LRunLoopHost::Adopt(LCFTimer* timer)
{
    if (mIsMain) {
        timer->mTimer.AttachToMain();
        return;
    }
    LMutexLocker lock(mMutex);
    if (mStopped.load())
        return;
    if (mLoop) {
        timer->mTimer.Attach(mLoop);
        return;
    }
    try {
        mWaiting.push_back(timer);
    } catch (...) {
        // Not noted: the timer never reaches the loop and its arms are never answered.
    }
}

void LRunLoopHost::Forget(LCFTimer* timer)
{
    if (mIsMain)
        return;
    LMutexLocker lock(mMutex);
    mWaiting.erase(std::remove(mWaiting.begin(), mWaiting.end(), timer), mWaiting.end());
}

bool LRunLoopHost::AddTimer(LCFTimer* timer, u32 ms)
{
    // A stopped host's loop may still be draining its events: arm nothing more on it.
    if (!timer || mStopped.load())
        return false;
    return timer->mTimer.ArmIn(ms);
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
