#pragma once

// The asynchronous worker: one thread with a run loop of its own on which framework events are
// delivered away from the main thread.
//
// Any thread posts LAsyncSignal objects (delivered in posting order as "LAsyncSignal_X") and
// adds LAsyncTimer objects (delivered when due as "LAsyncTimer_Expire", equal due times in the
// order they were added); the loop thread sends each event {sender = the signal or timer,
// target = its handler} through DispatchEvent, always under the big lock (Lock). Whatever a
// handler posts, adds or hands over during a pass is delivered in a later pass, so a handler
// that posts its own signal again cannot keep the loop in one pass.
//
// Work for the main thread goes back as LTimer objects: a handler queues an LAsyncMainEntry
// (AddMainTimer), and the owner's main-thread signal runs MainThreadHook there, which starts
// every queued entry's timer with delay 0.
//
// The loop thread is started by the constructor and ended by the destructor with a quit flag,
// a wake-up and a join. A loop whose thread could not start (IsValid false) delivers nothing.
//
// Lock order: the big lock before the queue mutex. Signals and timers are not owned: each must
// stay alive while queued (cancel a signal first; a timer must have fired or be re-added).

#include <atomic>

#include "foundation/LEventFlag.h"
#include "foundation/LMutex.h"
#include "foundation/LThread.h"
#include "foundation/LTicks.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/LHandler.h"

class CMacAsyncSignal;
class LTimer;
class PlatformRunLoop;
class PlatformRunLoopTimer;

// A posted notice; its handler is its next handler.
class LAsyncSignal : public LHandler, public SSLink {
public:
    explicit LAsyncSignal(LHandler* handler) : LHandler(handler) {}

    LHandler* Handler() const { return LHandler::mNext; }
    // From posting until delivery begins or the signal is cancelled. Any thread.
    bool IsQueued() const { return mQueued.load(); }

private:
    friend class LAsyncLoop;

    std::atomic<bool> mQueued{false};
    u32 mPass = 0;  // the loop's pass when it was posted; guarded by the loop's queue mutex
};

// A one-shot timer of a loop; its handler is its next handler.
class LAsyncTimer : public LHandler, public SSLink {
public:
    explicit LAsyncTimer(LHandler* handler) : LHandler(handler) {}

    LHandler* Handler() const { return LHandler::mNext; }
    // Guarded by the queue's big lock.
    LTicks Due() const { return mDue; }

private:
    friend class LAsyncTimerQueue;
    friend class LAsyncLoop;

    LTicks mDue = 0;  // guarded by the big lock
    u32 mPass = 0;    // the loop's pass when it was added; guarded by the big lock
};

// A main-thread timer handed over by the loop thread (LAsyncLoop::AddMainTimer).
class LAsyncMainEntry : public SSLink {
public:
    explicit LAsyncMainEntry(LTimer* timer) : mTimer(timer) {}

    LTimer* Timer() const { return mTimer; }

private:
    LTimer* mTimer;  // not owned
};

// The lists and the timer ordering; LAsyncLoop supplies the locks, the clock and the thread.
class LAsyncTimerQueue {
public:
    LAsyncTimerQueue() = default;
    LAsyncTimerQueue(const LAsyncTimerQueue&) = delete;
    LAsyncTimerQueue& operator=(const LAsyncTimerQueue&) = delete;
    virtual ~LAsyncTimerQueue() = default;

    // Makes the timer due delayMs from now (a queued timer moves), after every queued timer
    // due no later; wakes the loop when it became the first. Any thread; takes the big lock.
    virtual void AddTimer(LAsyncTimer* timer, u32 delayMs);
    // Makes the loop look at its lists again. Any thread.
    virtual void Wake() {}
    // Has the owner run the main-thread hook soon; requests before it runs give one run.
    // Any thread.
    virtual void RequestMainFlush() = 0;
    // Queues the signal unless it is queued already, and wakes the loop. Any thread; locks the
    // queue mutex.
    virtual void PostSignal(LAsyncSignal* signal) = 0;
    // CancelSignal under the big lock: when it returns, the signal is not being delivered
    // either. Any thread; takes the big lock.
    virtual void CancelSignalLocked(LAsyncSignal* signal) = 0;
    // Takes a queued signal out of the queue. Any thread; locks the queue mutex.
    virtual void CancelSignal(LAsyncSignal* signal) = 0;
    // The big lock (recursive). Any thread.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The loop's clock (GetTicks). Any thread.
    virtual LTicks NowMs() = 0;
    // The loop thread's run loop; null when the thread did not start. Any thread.
    virtual PlatformRunLoop* GetRunLoop() = 0;

protected:
    // The pass number a timer added now carries; 0 in the base.
    virtual u32 CurrentPass() { return 0; }

    SSListOf<LAsyncTimer> mTimers;         // sorted by due time; guarded by the big lock
    SSListOf<LAsyncMainEntry> mToMain;     // in the order handed over; guarded by the big lock
    SSListOf<LAsyncSignal> mSignals;       // in posting order; guarded by the queue mutex
};

class LAsyncLoop : public LAsyncTimerQueue, public LHandler {
public:
    // Starts the loop thread and waits until it runs its loop or has given up (IsValid). owner
    // is the main loop's signal whose callback is MainThreadHook with this loop as context
    // (transfers ownership; may be null: then nothing is flushed to the main thread).
    explicit LAsyncLoop(CMacAsyncSignal* owner);
    // Stops and joins the thread (a delivery under way runs to its end), then disposes of the
    // owner. On the main thread when there is an owner; never on the loop thread nor while
    // holding the big lock.
    ~LAsyncLoop() override;

    // False when the loop thread could not be started or could not make its run loop (no
    // application object): then nothing is ever delivered.
    bool IsValid() const { return mValid; }
    // True on the loop thread. Any thread.
    bool IsLoopThread() const;

    void Wake() override;
    void RequestMainFlush() override;
    void PostSignal(LAsyncSignal* signal) override;
    void CancelSignalLocked(LAsyncSignal* signal) override;
    void CancelSignal(LAsyncSignal* signal) override;
    void Lock() override { mBigLock.Lock(); }
    void Unlock() override { mBigLock.Unlock(); }
    LTicks NowMs() override { return GetTicks(); }
    PlatformRunLoop* GetRunLoop() override { return mRunLoop.load(); }

    // Queues the entry for the main thread unless it is queued already, then RequestMainFlush.
    // Any thread; takes the big lock.
    void AddMainTimer(LAsyncMainEntry* entry);
    // Takes a queued entry out: its timer will not be started. Any thread; takes the big lock.
    void CancelMainTimer(LAsyncMainEntry* entry);

    // Starts the timer of every queued entry with delay 0, in the order queued. Main thread;
    // takes the big lock.
    void RunMainThreadHook();
    // The owner signal's callback; context is the loop.
    static void MainThreadHook(void* context, CMacAsyncSignal* signal);

protected:
    using ThreadStarter = bool (*)(LThread& thread, void* argument, LThread::Function function);
    // As the public constructor, with the loop thread started by starter (tests make it fail).
    LAsyncLoop(CMacAsyncSignal* owner, ThreadStarter starter);

    u32 CurrentPass() override { return mPass.load(); }

private:
    static bool StartThread(LThread& thread, void* argument, LThread::Function function);
    static void ThreadMain(void* self);
    // One pass, then the due timer armed for the first timer. Loop thread.
    static void PassCallback(void* self);
    // One pass over the signals and timers queued before it began; returns the wait until the
    // first timer is due, in ms. Loop thread; takes the big lock.
    u32 DeliverPass();
    void DeliverSignals(u32 pass);
    void FireTimers(u32 pass);

    LMutex mBigLock;                           // held while events are delivered
    mutable LMutex mQueueMutex;                // guards mSignals and mRunLoop's lifetime
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mFlushRequested{false};
    std::atomic<u32> mPass{0};                 // passes begun; written by the loop thread
    CMacAsyncSignal* mOwner;                   // owned
    std::atomic<PlatformRunLoop*> mRunLoop{nullptr};  // owned by the loop thread
    PlatformRunLoopTimer* mWakeTimer = nullptr;  // the loop thread's; guarded by mQueueMutex
    PlatformRunLoopTimer* mDueTimer = nullptr;   // the loop thread's; loop thread only
    LEventFlag mStarted{1};                    // set by the thread once it runs or gave up
    bool mValid = false;
    LThread mThread;
};
