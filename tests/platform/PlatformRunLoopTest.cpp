// Run loops and their timers on the main thread and on worker threads.
//
// Every test that runs a loop is time-boxed by a guard timer of its own: when the guard fires,
// the loop is ended and the test fails instead of hanging.

#include "platform/PlatformRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kTimeBoxMs = 10000;

// Runs loop (on the calling thread) until it is quit; false when the time box ended it.
bool RunBoxed(PlatformRunLoop* loop)
{
    struct Guard {
        PlatformRunLoop* mLoop;
        bool mExpired = false;
    } guard{loop};
    PlatformRunLoopTimer box(
        [](void* c) {
            auto* g = static_cast<Guard*>(c);
            g->mExpired = true;
            g->mLoop->Quit();
        },
        &guard);
    EXPECT_TRUE(box.Attach(loop));
    box.ArmIn(kTimeBoxMs);
    loop->Run();
    box.Invalidate();
    return !guard.mExpired;
}

// Counts the calls of a timer and the threads they came on; can quit a loop when called.
struct Probe {
    std::atomic<int> mCalls{0};
    std::atomic<bool> mOnLoopThread{true};
    PlatformRunLoop* mLoop = nullptr;  // not owned
    bool mQuitWhenCalled = true;

    static void Fire(void* context)
    {
        auto* probe = static_cast<Probe*>(context);
        if (!probe->mLoop->IsLoopThread())
            probe->mOnLoopThread = false;
        ++probe->mCalls;
        if (probe->mQuitWhenCalled)
            probe->mLoop->Quit();
    }
};

// A loop's own thread blocked until released, so that requests from other threads pile up.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mCond.notify_all();
    }
    void WaitOpen()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCond.wait(lock, [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    bool mOpen = false;
};

// Runs loop until a short pause has passed, so that a second call would have had its chance;
// false when the time box ended it.
bool RunAWhile(PlatformRunLoop* loop, uint32_t pauseMs = 50)
{
    PlatformRunLoopTimer settle([](void* c) { static_cast<PlatformRunLoop*>(c)->Quit(); }, loop);
    settle.Attach(loop);
    settle.ArmIn(pauseMs);
    return RunBoxed(loop);
}

TEST(PlatformRunLoop, MainLoopExistsWithTheApplicationObject)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(PlatformRunLoop::Main(), loop);
    EXPECT_TRUE(loop->IsLoopThread());
    bool other = true;
    std::thread([&] { other = loop->IsLoopThread(); }).join();
    EXPECT_FALSE(other);
}

TEST(PlatformRunLoop, TimerArmedFromAnotherThreadFiresOnceOnTheLoopThread)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Probe probe;
    probe.mLoop = loop;
    probe.mQuitWhenCalled = false;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    ASSERT_TRUE(timer.Attach(loop));

    std::thread armer([&] { EXPECT_TRUE(timer.ArmIn(0)); });
    armer.join();
    ASSERT_TRUE(RunAWhile(loop));
    EXPECT_EQ(probe.mCalls.load(), 1);
    EXPECT_TRUE(probe.mOnLoopThread.load());
}

TEST(PlatformRunLoop, ParkAfterArmKeepsTheCallbackFromRunning)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Probe probe;
    probe.mLoop = loop;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    ASSERT_TRUE(timer.Attach(loop));
    std::thread([&] {
        timer.ArmIn(0);
        timer.Park();
    }).join();
    ASSERT_TRUE(RunAWhile(loop));
    EXPECT_EQ(probe.mCalls.load(), 0);
}


TEST(PlatformRunLoop, TimerChangedByAnEarlierCallbackOfTheSamePassFollowsTheChange)
{
    // Both timers are due before the loop runs, so one pass finds both; the first one's
    // callback changes the second before its turn.
    struct Case {
        const char* mWhat;
        void (*mChange)(PlatformRunLoopTimer& second);
        int mSecondCalls;
    };
    const Case cases[] = {
        {"parked", [](PlatformRunLoopTimer& t) { t.Park(); }, 0},
        {"invalidated", [](PlatformRunLoopTimer& t) { t.Invalidate(); }, 0},
        {"re-armed for later", [](PlatformRunLoopTimer& t) { t.ArmIn(20); }, 1},
    };
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        struct Pair {
            const Case* mCase;
            PlatformRunLoopTimer* mSecond = nullptr;
            int mFirstCalls = 0;
            int mSecondCalls = 0;
        } pair{&c};
        PlatformRunLoopTimer first(
            [](void* p) {
                auto* self = static_cast<Pair*>(p);
                ++self->mFirstCalls;
                self->mCase->mChange(*self->mSecond);
            },
            &pair);
        PlatformRunLoopTimer second([](void* p) { ++static_cast<Pair*>(p)->mSecondCalls; }, &pair);
        pair.mSecond = &second;
        ASSERT_TRUE(first.Attach(loop));
        ASSERT_TRUE(second.Attach(loop));
        first.ArmIn(0);
        second.ArmIn(0);
        ASSERT_TRUE(RunAWhile(loop, 80));  // past the re-armed moment
        EXPECT_EQ(pair.mFirstCalls, 1);
        EXPECT_EQ(pair.mSecondCalls, c.mSecondCalls);
    }
}
TEST(PlatformRunLoop, ArmsThatPileUpBeforeTheTimerIsDueGiveOneCall)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Probe probe;
    probe.mLoop = loop;
    probe.mQuitWhenCalled = false;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    ASSERT_TRUE(timer.Attach(loop));
    // The main thread handles no events until every arm has been made.
    std::thread armer([&] {
        for (int i = 0; i < 1000; ++i)
            timer.ArmIn(0);
    });
    armer.join();
    ASSERT_TRUE(RunAWhile(loop));
    EXPECT_EQ(probe.mCalls.load(), 1);
}

TEST(PlatformRunLoop, ReArmingMovesTheMomentLater)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    struct Order {
        PlatformRunLoop* mLoop;
        int mStep = 0;
        int mMarkerStep = -1;
        int mTimerStep = -1;
    } order{loop};
    PlatformRunLoopTimer marker(
        [](void* c) {
            auto* o = static_cast<Order*>(c);
            o->mMarkerStep = o->mStep++;
        },
        &order);
    PlatformRunLoopTimer timer(
        [](void* c) {
            auto* o = static_cast<Order*>(c);
            o->mTimerStep = o->mStep++;
            o->mLoop->Quit();
        },
        &order);
    ASSERT_TRUE(marker.Attach(loop));
    ASSERT_TRUE(timer.Attach(loop));
    timer.ArmIn(0);
    marker.ArmIn(20);
    timer.ArmIn(200);  // the last arm decides: after the marker
    ASSERT_TRUE(RunBoxed(loop));
    EXPECT_EQ(order.mMarkerStep, 0);
    EXPECT_EQ(order.mTimerStep, 1);
}

TEST(PlatformRunLoop, TimerArmedBeforeAttachFiresOnceAttached)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Probe probe;
    probe.mLoop = loop;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    EXPECT_TRUE(timer.ArmIn(0));
    ASSERT_TRUE(timer.Attach(loop));
    EXPECT_TRUE(timer.Attach(loop));  // the same loop again: still attached
    ASSERT_TRUE(RunBoxed(loop));
    EXPECT_EQ(probe.mCalls.load(), 1);
}

TEST(PlatformRunLoop, InvalidatedTimerNeverFiresAndCannotBeArmed)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Probe probe;
    probe.mLoop = loop;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    ASSERT_TRUE(timer.Attach(loop));
    timer.ArmIn(0);
    std::thread([&] { timer.Invalidate(); }).join();
    EXPECT_FALSE(timer.ArmIn(0));
    EXPECT_FALSE(timer.Attach(loop));
    ASSERT_TRUE(RunAWhile(loop));
    EXPECT_EQ(probe.mCalls.load(), 0);
}

TEST(PlatformRunLoop, QuitBeforeRunMakesTheNextRunReturnAtOnce)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    std::thread([&] { loop->Quit(); }).join();
    ASSERT_TRUE(RunBoxed(loop));
}

TEST(PlatformRunLoop, QuitEndsOnlyTheInnermostRun)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    struct Nest {
        PlatformRunLoop* mLoop;
        bool mInnerReturned = false;
    } nest{loop};
    PlatformRunLoopTimer inner(
        [](void* c) {
            auto* n = static_cast<Nest*>(c);
            n->mLoop->Quit();  // the nested Run below, not the outer one
            n->mLoop->Run();
            n->mInnerReturned = true;
            n->mLoop->Quit();
        },
        &nest);
    ASSERT_TRUE(inner.Attach(loop));
    inner.ArmIn(0);
    ASSERT_TRUE(RunBoxed(loop));
    EXPECT_TRUE(nest.mInnerReturned);
}

// A worker thread with its own loop, as the asynchronous worker and worker hosts use them.
struct Worker {
    std::mutex mMutex;
    std::condition_variable mCond;
    PlatformRunLoop* mLoop = nullptr;  // owned by the worker thread
    bool mEnded = false;
    std::atomic<bool> mQuit{false};

    void Publish(PlatformRunLoop* loop)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLoop = loop;
        mCond.notify_all();
    }
    PlatformRunLoop* WaitLoop()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCond.wait_for(lock, std::chrono::milliseconds(kTimeBoxMs), [this] { return mLoop != nullptr; });
        return mLoop;
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEnded = true;
        mLoop = nullptr;
        mCond.notify_all();
    }
    bool WaitEnded()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCond.wait_for(lock, std::chrono::milliseconds(kTimeBoxMs), [this] { return mEnded; });
    }
};

TEST(PlatformRunLoop, WorkerLoopStartsRunsATimerOnItsThreadAndStopsCleanly)
{
    Worker worker;
    std::thread::id workerId;
    std::thread thread([&] {
        workerId = std::this_thread::get_id();
        PlatformRunLoop* loop = PlatformRunLoop::NewForCurrentThread();
        ASSERT_NE(loop, nullptr);
        worker.Publish(loop);
        EXPECT_TRUE(RunBoxed(loop));
        worker.End();
        delete loop;
    });
    PlatformRunLoop* loop = worker.WaitLoop();
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(loop->IsLoopThread());

    struct Seen {
        std::atomic<int> mCalls{0};
        std::thread::id mThread;
    } seen;
    PlatformRunLoopTimer timer(
        [](void* c) {
            auto* s = static_cast<Seen*>(c);
            s->mThread = std::this_thread::get_id();
            ++s->mCalls;
        },
        &seen);
    ASSERT_TRUE(timer.Attach(loop));
    timer.ArmIn(0);
    // A hang guard, not a measurement.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeBoxMs);
    while (seen.mCalls.load() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    // Waits for a running callback, so the count and the thread are final after it.
    timer.Invalidate();
    loop->Quit();
    EXPECT_TRUE(worker.WaitEnded());
    thread.join();
    EXPECT_EQ(seen.mCalls.load(), 1);
    EXPECT_EQ(seen.mThread, workerId);
}

TEST(PlatformRunLoop, WakeEndsAWaitingRunOnce)
{
    Worker worker;
    Gate entering;
    std::thread thread([&] {
        PlatformRunLoop* loop = PlatformRunLoop::NewForCurrentThread();
        ASSERT_NE(loop, nullptr);
        worker.Publish(loop);
        while (!worker.mQuit.load()) {
            entering.Open();
            loop->RunOnce(0x7FFFFFFF);  // only a wake ends this wait
        }
        worker.End();
        delete loop;
    });
    PlatformRunLoop* loop = worker.WaitLoop();
    ASSERT_NE(loop, nullptr);
    entering.WaitOpen();  // past its quit test: the wake must end the RunOnce that follows
    worker.mQuit = true;
    loop->Wake();
    EXPECT_TRUE(worker.WaitEnded()) << "RunOnce did not return after Wake";
    thread.join();
}

// The order in which timer callbacks and RunOnce returns happened; -1 for what never did.
struct Steps {
    PlatformRunLoop* mLoop = nullptr;  // not owned
    int mNext = 0;
    int mReturned = -1;  // RunOnce returned
    int mTimer = -1;     // the marker or guard timer fired

    static void MarkTimer(void* context)
    {
        auto* steps = static_cast<Steps*>(context);
        steps->mTimer = steps->mNext++;
    }
};

TEST(PlatformRunLoop, WakeEarlierInTheSamePassMakesRunOnceReturnAtOnce)
{
    // The modal step's situation: a wake comes while the loop thread is busy in a pass, and a
    // callback later in that pass runs RunOnce. The waker fires from the posted service event;
    // the poll that follows takes the wake's signal; the waiter fires from the timer list of
    // the same pass and finds the wake's event but no signal any more.
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Steps steps;
    steps.mLoop = loop;
    PlatformRunLoopTimer guard(Steps::MarkTimer, &steps);
    PlatformRunLoopTimer waker(
        [](void* c) {
            // Long enough for the waiter's moment to pass, so that it is due in this pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            static_cast<Steps*>(c)->mLoop->Wake();
        },
        &steps);
    PlatformRunLoopTimer waiter(
        [](void* c) {
            auto* s = static_cast<Steps*>(c);
            s->mLoop->RunOnce(0x7FFFFFFF);  // only the wake or the guard ends this wait
            s->mReturned = s->mNext++;
            s->mLoop->Quit();
        },
        &steps);
    ASSERT_TRUE(guard.Attach(loop));
    ASSERT_TRUE(waker.Attach(loop));
    ASSERT_TRUE(waiter.Attach(loop));
    guard.ArmIn(kTimeBoxMs / 2);
    waiter.ArmIn(50);
    waker.ArmIn(0);
    ASSERT_TRUE(RunBoxed(loop));
    EXPECT_EQ(steps.mReturned, 0) << "RunOnce waited for the guard despite the wake";
    EXPECT_EQ(steps.mTimer, -1);
}

TEST(PlatformRunLoop, AWakeEndsOneRunOnceOnly)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    Steps steps;
    steps.mLoop = loop;
    PlatformRunLoopTimer marker(Steps::MarkTimer, &steps);
    ASSERT_TRUE(marker.Attach(loop));
    // Armed before the wake, so that its own service event is handled by the first RunOnce
    // and cannot end the second one.
    marker.ArmIn(50);
    std::thread([&] { loop->Wake(); }).join();
    loop->RunOnce(kTimeBoxMs);  // returns at once: the wake came first
    // The wake is used up: this one waits for the marker (or, failing that, the time box).
    loop->RunOnce(kTimeBoxMs);
    steps.mReturned = steps.mNext++;
    EXPECT_NE(steps.mTimer, -1) << "the second RunOnce returned without waiting";
    EXPECT_LT(steps.mTimer, steps.mReturned);
}

TEST(PlatformRunLoop, TimerOfAnEndedLoopIsNeitherArmedNorAttached)
{
    PlatformRunLoop* ended = nullptr;
    Probe probe;
    PlatformRunLoopTimer timer(Probe::Fire, &probe);
    std::thread([&] {
        PlatformRunLoop* loop = PlatformRunLoop::NewForCurrentThread();
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(timer.Attach(loop));
        delete loop;
        ended = loop;
    }).join();
    EXPECT_NE(ended, nullptr);
    EXPECT_FALSE(timer.ArmIn(0));
    EXPECT_EQ(probe.mCalls.load(), 0);
}

TEST(PlatformRunLoop, InvalidateFromAnotherThreadWaitsForTheRunningCallback)
{
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    struct Slow {
        Gate mEntered;
        Gate mRelease;
        std::atomic<bool> mReturned{false};
        PlatformRunLoop* mLoop;
    } slow;
    slow.mLoop = loop;
    PlatformRunLoopTimer timer(
        [](void* c) {
            auto* s = static_cast<Slow*>(c);
            s->mEntered.Open();
            s->mRelease.WaitOpen();
            s->mReturned = true;
            s->mLoop->Quit();
        },
        &slow);
    ASSERT_TRUE(timer.Attach(loop));
    timer.ArmIn(0);
    bool returnedWhenInvalidated = false;
    std::thread invalidator([&] {
        slow.mEntered.WaitOpen();
        std::thread releaser([&] {
            // Released only after Invalidate is under way; it must still wait for the return.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            slow.mRelease.Open();
        });
        timer.Invalidate();
        returnedWhenInvalidated = slow.mReturned.load();
        releaser.join();
    });
    ASSERT_TRUE(RunBoxed(loop));
    invalidator.join();
    EXPECT_TRUE(returnedWhenInvalidated);
}

}  // namespace
