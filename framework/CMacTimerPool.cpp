/*
 * Makes each timer lazily and supplies the pool with new records; nothrow allocation turns lack of
 * memory into null.
 */
#include "framework/CMacTimerPool.h"

#include <new>

CMacTimerRec::~CMacTimerRec()
{
    delete mTimer;
}

PlatformRunLoopTimer* CMacTimerRec::Timer(PlatformRunLoopTimer::Callback callback, void* context)
{
    if (mTimer)
        return mTimer;
    mTimer = new (std::nothrow) PlatformRunLoopTimer(callback, context);
    // A timer that fails to attach is dropped, so mTimer is null or attached.
    if (mTimer && !mTimer->Attach(PlatformRunLoop::Main())) {
        delete mTimer;
        mTimer = nullptr;
    }
    return mTimer;
}

void CMacTimerRec::Park()
{
    if (mTimer)
        mTimer->Park();
}

LPoolItem* CMacTimerPool::NewItem()
{
    return new (std::nothrow) CMacTimerRec;
}
