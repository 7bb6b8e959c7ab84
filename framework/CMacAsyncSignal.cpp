#include "framework/CMacAsyncSignal.h"

CMacAsyncSignal::CMacAsyncSignal(Callback callback, void* context)
    : mContext(context), mCallback(callback), mTimer(Fire, this)
{
    mValid = callback && mTimer.Attach(PlatformRunLoop::Main());
}

CMacAsyncSignal::~CMacAsyncSignal()
{
    mTimer.Invalidate();
}

void CMacAsyncSignal::Dispose()
{
    delete this;
}

void CMacAsyncSignal::Trigger()
{
    if (!mValid || mPending.exchange(true))
        return;
    if (!mTimer.ArmIn(0))
        mPending.store(false);
}

void CMacAsyncSignal::Fire(void* self)
{
    auto* signal = static_cast<CMacAsyncSignal*>(self);
    // An exchange, not a store: it pairs with the trigger's, so the trigger's writes are seen.
    signal->mPending.exchange(false);
    signal->mCallback(signal->mContext, signal);
}
