#include "framework/LAsyncLoop.h"

#include "framework/CMacAsyncSignal.h"
#include "framework/LEventNames.h"
#include "framework/LTimer.h"
#include "platform/PlatformRunLoop.h"

namespace {

// The wait with no timer queued (about 24.8 days).
constexpr u32 kNoTimerWaitMs = 0x7fffffff;
// Longer delays could not be ordered by signed tick differences.
constexpr u32 kMaxDelayMs = 0x7fffffff;

}  // namespace

void LAsyncTimerQueue::AddTimer(LAsyncTimer* timer, u32 delayMs)
{
    if (!timer)
        return;
    if (delayMs > kMaxDelayMs)
        delayMs = kMaxDelayMs;
    // Any thread may add timers while the loop thread walks the list: both hold the big lock.
    Lock();
    mTimers.Remove(timer);
    const LTicks now = NowMs();
    timer->mDue = now + delayMs;
    timer->mPass = CurrentPass();
    LAsyncTimer* after = nullptr;
    for (LAsyncTimer* t = mTimers.Front(); t && TicksDiff(t->mDue, now) <= i32(delayMs);
         t = SSListOf<LAsyncTimer>::Next(t))
        after = t;
    mTimers.InsertAfter(timer, after);
    const bool first = mTimers.Front() == timer;
    Unlock();
    if (first)
        Wake();
}

LAsyncLoop::LAsyncLoop(CMacAsyncSignal* owner) : LAsyncLoop(owner, StartThread)
{
}

LAsyncLoop::LAsyncLoop(CMacAsyncSignal* owner, ThreadStarter starter)
    : LHandler(nullptr), mOwner(owner)
{
    if (!starter || !starter(mThread, this, ThreadMain))
        return;  // no thread, so nothing will ever announce a run loop
    // The thread sets the flag whether or not it could make its run loop.
    mStarted.Wait();
    mValid = mRunLoop.load() != nullptr;
    if (!mValid)
        mThread.Stop();
}

LAsyncLoop::~LAsyncLoop()
{
    {
        // Under the queue mutex, so the thread cannot take its run loop down meanwhile. A quit
        // that comes before the thread runs its loop makes the loop return at once.
        LMutexLocker lock(mQueueMutex);
        mQuit.store(true);
        if (PlatformRunLoop* loop = mRunLoop.load())
            loop->Quit();
    }
    mThread.Stop();
    if (mOwner)
        mOwner->Dispose();
    while (LAsyncSignal* signal = mSignals.PopFront())
        signal->mQueued.store(false);
}

bool LAsyncLoop::StartThread(LThread& thread, void* argument, LThread::Function function)
{
    return thread.Start(argument, function, 0);
}

void LAsyncLoop::ThreadMain(void* self)
{
    auto* loop = static_cast<LAsyncLoop*>(self);
    // Passes run from two run-loop timers: wake (armed for 0 ms by Wake, from any thread) and
    // due (armed by each pass for the first timer). Run handles every wake, also one that
    // comes while a pass runs, which a single wait with a time-out could miss.
    PlatformRunLoop* runLoop = PlatformRunLoop::NewForCurrentThread();
    PlatformRunLoopTimer wake(PassCallback, loop);
    PlatformRunLoopTimer due(PassCallback, loop);
    if (runLoop && !(wake.Attach(runLoop) && due.Attach(runLoop))) {
        delete runLoop;
        runLoop = nullptr;
    }
    {
        LMutexLocker lock(loop->mQueueMutex);
        loop->mRunLoop.store(runLoop);
        loop->mWakeTimer = runLoop ? &wake : nullptr;
        loop->mDueTimer = &due;
    }
    loop->mStarted.Set();
    if (!runLoop)
        return;
    wake.ArmIn(0);  // the first pass takes what was queued before the loop ran
    runLoop->Run();
    {
        LMutexLocker lock(loop->mQueueMutex);
        loop->mRunLoop.store(nullptr);
        loop->mWakeTimer = nullptr;
    }
    wake.Invalidate();
    due.Invalidate();
    delete runLoop;
}

void LAsyncLoop::PassCallback(void* self)
{
    auto* loop = static_cast<LAsyncLoop*>(self);
    if (loop->mQuit.load())
        return;
    const u32 waitMs = loop->DeliverPass();
    if (waitMs == kNoTimerWaitMs)
        loop->mDueTimer->Park();
    else
        loop->mDueTimer->ArmIn(waitMs);
}

bool LAsyncLoop::IsLoopThread() const
{
    LMutexLocker lock(mQueueMutex);
    PlatformRunLoop* loop = mRunLoop.load();
    return loop && loop->IsLoopThread();
}

void LAsyncLoop::Wake()
{
    LMutexLocker lock(mQueueMutex);
    if (mWakeTimer)
        mWakeTimer->ArmIn(0);
}

void LAsyncLoop::RequestMainFlush()
{
    if (mOwner && !mFlushRequested.exchange(true))
        mOwner->Trigger();
}

void LAsyncLoop::PostSignal(LAsyncSignal* signal)
{
    if (!signal)
        return;
    {
        LMutexLocker lock(mQueueMutex);
        if (!signal->IsLinked()) {
            signal->mPass = mPass.load();
            mSignals.PushBack(signal);
            signal->mQueued.store(true);
        }
    }
    Wake();
}

void LAsyncLoop::CancelSignalLocked(LAsyncSignal* signal)
{
    LMutexLocker big(mBigLock);
    CancelSignal(signal);
}

void LAsyncLoop::CancelSignal(LAsyncSignal* signal)
{
    LMutexLocker lock(mQueueMutex);
    if (signal && mSignals.Remove(signal))
        signal->mQueued.store(false);
}

void LAsyncLoop::AddMainTimer(LAsyncMainEntry* entry)
{
    if (!entry)
        return;
    {
        LMutexLocker big(mBigLock);
        mToMain.PushBack(entry);
    }
    RequestMainFlush();
}

void LAsyncLoop::CancelMainTimer(LAsyncMainEntry* entry)
{
    LMutexLocker big(mBigLock);
    mToMain.Remove(entry);
}

void LAsyncLoop::RunMainThreadHook()
{
    // Cleared first: a request made while the entries are started triggers another run.
    mFlushRequested.store(false);
    LMutexLocker big(mBigLock);
    while (LAsyncMainEntry* entry = mToMain.PopFront()) {
        if (LTimer* timer = entry->Timer())
            timer->Start(0);
    }
}

void LAsyncLoop::MainThreadHook(void* context, CMacAsyncSignal*)
{
    if (context)
        static_cast<LAsyncLoop*>(context)->RunMainThreadHook();
}

u32 LAsyncLoop::DeliverPass()
{
    LMutexLocker big(mBigLock);
    const u32 pass = mPass.fetch_add(1) + 1;
    DeliverSignals(pass);
    FireTimers(pass);
    const LAsyncTimer* first = mTimers.Front();
    if (!first)
        return kNoTimerWaitMs;
    const i32 waitMs = TicksDiff(first->mDue, NowMs());
    return waitMs > 0 ? u32(waitMs) : 0;
}

void LAsyncLoop::DeliverSignals(u32 pass)
{
    for (;;) {
        LAsyncSignal* signal = nullptr;
        {
            LMutexLocker lock(mQueueMutex);
            signal = mSignals.Front();
            // Posting order is pass order: the rest were posted during this pass too.
            if (!signal || signal->mPass == pass)
                return;
            mSignals.PopFront();
            // Cleared before the event, so the handler may post the signal again.
            signal->mQueued.store(false);
        }
        DispatchEvent(LEvent::Make(LAsyncSignal_X, signal, signal->Handler()));
    }
}

void LAsyncLoop::FireTimers(u32 pass)
{
    // A timer added during this pass goes after every timer already due, so stopping at it
    // keeps none of them waiting longer than the next pass.
    for (;;) {
        LAsyncTimer* timer = mTimers.Front();
        if (!timer || timer->mPass == pass || TicksDiff(timer->mDue, NowMs()) > 0)
            return;
        mTimers.PopFront();
        DispatchEvent(LEvent::Make(LAsyncTimer_Expire, timer, timer->Handler()));
    }
}
