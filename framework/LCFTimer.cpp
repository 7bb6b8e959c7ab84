/*
 * Pairs a platform run-loop timer with its host: construction registers it there, arming goes
 * through the host, and invalidation ends both ties.
 */
#include "framework/LCFTimer.h"

#include "framework/LRunLoopHost.h"

LCFTimer::LCFTimer(LRunLoopHost* host, void* context, Callback callback)
    : mHost(host), mTimer(callback, context)
{
    if (mHost)
        mHost->Adopt(this);
}

LCFTimer::~LCFTimer()
{
    Invalidate();
}

bool LCFTimer::Arm(u32 ms)
{
    return mHost && mHost->AddTimer(this, ms);
}

void LCFTimer::Disarm()
{
    mTimer.Park();
}

void LCFTimer::Invalidate()
{
    mTimer.Invalidate();
    if (mHost)
        mHost->Forget(this);
}
