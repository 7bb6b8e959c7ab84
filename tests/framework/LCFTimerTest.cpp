// Run-loop timers on the main host and on worker hosts.
//
// Tests that run the main loop are time-boxed by a guard timer of their own, which ends the
// loop and fails the test instead of letting it hang.

#include "foundation/LEventFlag.h"
#include "foundation/LThread.h"
#include "framework/LCFTimer.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformRunLoop.h"

#include "MainLoopTimeBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using looptest::kTimeBoxMs;
using looptest::RunMainBoxed;

// Ends the main loop ms from now, so that a second call would have had its chance.
class QuitMainIn {
public:
    explicit QuitMainIn(u32 ms) : mTimer([](void*) { PlatformRunLoop::Main()->Quit(); }, nullptr)
    {
        mTimer.Attach(PlatformRunLoop::Main());
        mTimer.ArmIn(ms);
    }

private:
    PlatformRunLoopTimer mTimer;
};

// Counts calls and remembers the thread of the last one.
struct Counter {
    std::atomic<int> mCalls{0};
    std::atomic<std::thread::id> mThread{};
    LEventFlag mCalled{1};

    static void Call(void* context)
    {
        auto* counter = static_cast<Counter*>(context);
        counter->mThread = std::this_thread::get_id();
        ++counter->mCalls;
        counter->mCalled.Set();
    }
};

TEST(LCFTimer, ArmedFromAnotherThreadFiresOnceOnTheMainThread)
{
    Counter counter;
    LCFTimer timer(LRunLoopHost::Main(), &counter, Counter::Call);
    bool armed = false;
    std::thread([&] { armed = timer.Arm(0); }).join();
    EXPECT_TRUE(armed);
    QuitMainIn settle(50);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(counter.mCalls.load(), 1);
    EXPECT_EQ(counter.mThread.load(), std::this_thread::get_id());
}

TEST(LCFTimer, DisarmAfterArmKeepsTheCallbackFromRunning)
{
    Counter counter;
    LCFTimer sameThread(LRunLoopHost::Main(), &counter, Counter::Call);
    LCFTimer otherThread(LRunLoopHost::Main(), &counter, Counter::Call);
    ASSERT_TRUE(sameThread.Arm(0));
    sameThread.Disarm();
    ASSERT_TRUE(otherThread.Arm(1));  // already added: a second arm only moves the moment
    std::thread([&] {
        otherThread.Arm(0);
        otherThread.Disarm();
    }).join();
    QuitMainIn settle(50);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(counter.mCalls.load(), 0);
}

TEST(LCFTimer, ArmsThatPileUpBeforeItFiresGiveOneCall)
{
    Counter counter;
    LCFTimer timer(LRunLoopHost::Main(), &counter, Counter::Call);
    // The main thread handles no events until every arm has been made.
    std::thread armers[4];
    for (auto& armer : armers) {
        armer = std::thread([&] {
            for (int i = 0; i < 250; ++i)
                timer.Arm(u32(i % 3));
        });
    }
    for (auto& armer : armers)
        armer.join();
    QuitMainIn settle(50);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(counter.mCalls.load(), 1);
}

TEST(LCFTimer, CallbackThatReArmsItsTimerIsCalledAgain)
{
    struct Repeat {
        LCFTimer* mTimer = nullptr;
        int mCalls = 0;
    } repeat;
    LCFTimer timer(
        LRunLoopHost::Main(), &repeat,
        [](void* r) {
            auto* self = static_cast<Repeat*>(r);
            if (++self->mCalls < 3)
                self->mTimer->Arm(0);
            else
                PlatformRunLoop::Main()->Quit();
        });
    repeat.mTimer = &timer;
    ASSERT_TRUE(timer.Arm(0));
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(repeat.mCalls, 3);
}

TEST(LCFTimer, InvalidatedTimerCannotBeArmed)
{
    Counter counter;
    LCFTimer timer(LRunLoopHost::Main(), &counter, Counter::Call);
    ASSERT_TRUE(timer.Arm(0));
    timer.Invalidate();
    EXPECT_FALSE(timer.Arm(0));
    LCFTimer neverAdded(LRunLoopHost::Main(), &counter, Counter::Call);
    neverAdded.Invalidate();
    EXPECT_FALSE(neverAdded.Arm(0));
    QuitMainIn settle(50);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(counter.mCalls.load(), 0);
}

// A worker host on a thread of its own, which publishes its loop once the gate opens.
class HostThread {
public:
    HostThread() { EXPECT_TRUE(mThread.Start(this, Body, 0)); }
    // Stops the host and joins its thread, also when a test failed half-way.
    ~HostThread() { Finish(); }

    // Stops the host and joins its thread; the host object stays.
    void Finish()
    {
        mGate.Set();
        mHost.Stop();
        mThread.Stop();
    }

    void OpenGate() { mGate.Set(); }
    LRunLoopHost& Host() { return mHost; }
    bool WaitPublished() { return mPublished.WaitMs(kTimeBoxMs); }
    std::thread::id ThreadId() const { return mThreadId.load(); }

private:
    static void Body(void* self)
    {
        auto* host = static_cast<HostThread*>(self);
        host->mThreadId = std::this_thread::get_id();
        host->mGate.Wait();
        if (host->mHost.Publish()) {
            host->mPublished.Set();
            host->mHost.Run();
            host->mHost.Unpublish();
        }
    }

    LRunLoopHost mHost;
    LEventFlag mGate{1};
    LEventFlag mPublished{1};
    std::atomic<std::thread::id> mThreadId{};
    LThread mThread;
};

TEST(LRunLoopHost, ArmFromAnotherThreadBeforeTheHostPublishesReturnsAtOnceAndFiresThere)
{
    // The arm must come back while the host thread is still held at its gate: an arm that
    // waited for the loop would wait for good (and fail).
    HostThread hostThread;
    Counter counter;
    LCFTimer timer(&hostThread.Host(), &counter, Counter::Call);
    bool armed = false;
    std::thread([&] { armed = timer.Arm(0); }).join();
    EXPECT_TRUE(armed);
    EXPECT_EQ(hostThread.Host().RunLoop(), nullptr);
    EXPECT_EQ(counter.mCalls.load(), 0);
    hostThread.OpenGate();
    ASSERT_TRUE(counter.mCalled.WaitMs(kTimeBoxMs));
    timer.Invalidate();  // waits for a running callback, so the count is final
    EXPECT_EQ(counter.mCalls.load(), 1);
    EXPECT_EQ(counter.mThread.load(), hostThread.ThreadId());
    EXPECT_NE(counter.mThread.load(), std::this_thread::get_id());
}

TEST(LRunLoopHost, TimerArmedForAHostThatStopsBeforePublishingNeverRuns)
{
    HostThread hostThread;
    Counter counter;
    LCFTimer timer(&hostThread.Host(), &counter, Counter::Call);
    EXPECT_TRUE(timer.Arm(0));
    hostThread.Host().Stop();
    EXPECT_FALSE(timer.Arm(0));
    hostThread.Finish();  // the thread tried to publish after the stop
    EXPECT_EQ(hostThread.Host().RunLoop(), nullptr);
    EXPECT_EQ(counter.mCalls.load(), 0);
}

TEST(LRunLoopHost, WorkerHostStartsAndStopsCleanlyAndItsTimersDieWithIt)
{
    Counter counter;
    HostThread hostThread;
    hostThread.OpenGate();
    ASSERT_TRUE(hostThread.WaitPublished());
    EXPECT_NE(hostThread.Host().RunLoop(), nullptr);
    EXPECT_FALSE(hostThread.Host().Publish());  // one loop per host
    LCFTimer timer(&hostThread.Host(), &counter, Counter::Call);
    ASSERT_TRUE(timer.Arm(0));
    ASSERT_TRUE(counter.mCalled.WaitMs(kTimeBoxMs));
    hostThread.Host().Stop();
    EXPECT_TRUE(hostThread.Host().IsStopped());
    EXPECT_FALSE(timer.Arm(0));
    hostThread.Finish();  // the thread unpublished its loop and ended
    EXPECT_EQ(hostThread.Host().RunLoop(), nullptr);
    EXPECT_FALSE(timer.Arm(0));
    timer.Invalidate();
    EXPECT_EQ(counter.mCalls.load(), 1);
}

TEST(LRunLoopHost, MainHostIsOneForTheProcessAndRefusesWorkerCalls)
{
    LRunLoopHost* host = LRunLoopHost::Main();
    EXPECT_EQ(host, LRunLoopHost::Main());
    EXPECT_EQ(host->RunLoop(), PlatformRunLoop::Main());
    EXPECT_FALSE(host->Publish());
    host->Stop();  // does nothing: the main host lives on
    EXPECT_FALSE(host->IsStopped());
}

}  // namespace
