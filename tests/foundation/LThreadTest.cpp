// Threads of the system: starting, stopping without cancelling, scheduling, sleeping.

#include "foundation/LEventFlag.h"
#include "foundation/LMutex.h"
#include "foundation/LThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr u32 kHangGuardMs = 10000;

struct Sched {
    i32 mPolicy = -1;
    i32 mPriority = -1;
};

Sched CurrentScheduling()
{
    Sched s;
    PlatformGetThreadScheduling(s.mPolicy, s.mPriority);
    return s;
}

i32 RoundRobinMax()
{
    i32 max = 0;
    PlatformPriorityMax(kThreadPolicyRoundRobin, max);
    return max;
}

// Whether this process may raise a thread to round-robin (a privilege on Linux).
bool RoundRobinPermitted()
{
    bool permitted = false;
    std::thread([&] { permitted = SetThreadPriority(kThreadPolicyRoundRobin, 1); }).join();
    return permitted;
}

// The scheduling that an LThread started from the calling thread with delta runs under.
Sched SchedulingOfThreadStartedWith(i32 delta)
{
    Sched seen;
    LThread thread;
    EXPECT_TRUE(thread.Start(&seen, [](void* s) { *static_cast<Sched*>(s) = CurrentScheduling(); },
                             delta));
    thread.Stop();
    return seen;
}

TEST(LThread, RunsItsFunctionWithItsArgumentOnAnotherThread)
{
    struct Run {
        int mValue = 0;
        std::thread::id mThread;
    } run;
    LThread thread;
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Start(&run,
                             [](void* r) {
                                 auto* self = static_cast<Run*>(r);
                                 self->mValue = 7;
                                 self->mThread = std::this_thread::get_id();
                             },
                             0));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsCurrent());
    EXPECT_FALSE(thread.Start(&run, [](void*) {}, 0));  // one thread at a time
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(run.mValue, 7);
    EXPECT_NE(run.mThread, std::this_thread::get_id());
    EXPECT_FALSE(thread.Start(nullptr, nullptr, 0));
}

// Stop must not end a thread in the middle of its work: a thread killed while it holds a lock
// leaves the lock held for good and never runs the code after its loop.
TEST(LThread, StopWaitsForAThreadToldToLeaveSoItReleasesItsLocks)
{
    struct Shared {
        LMutex mWork;
        LEventFlag mWake;
        LEventFlag mInLoop{1};
        std::atomic<bool> mQuit{false};
        std::atomic<int> mLeftLoop{0};
    };
    // Two ways of spending a pass: working under a lock, and waiting for the wake-up.
    const LThread::Function bodies[] = {
        [](void* s) {
            auto* shared = static_cast<Shared*>(s);
            while (!shared->mQuit.load()) {
                LMutexLocker lock(shared->mWork);
                shared->mInLoop.Set();
                SleepMs(5);
            }
            ++shared->mLeftLoop;
        },
        [](void* s) {
            auto* shared = static_cast<Shared*>(s);
            shared->mInLoop.Set();
            for (;;) {
                shared->mWake.Wait();
                if (shared->mQuit.load())
                    break;
            }
            ++shared->mLeftLoop;
        },
    };
    for (LThread::Function body : bodies) {
        Shared shared;
        LThread thread;
        ASSERT_TRUE(thread.Start(&shared, body, 0));
        ASSERT_TRUE(shared.mInLoop.WaitMs(kHangGuardMs));
        shared.mQuit = true;
        shared.mWake.Set();
        thread.Stop();
        EXPECT_EQ(shared.mLeftLoop.load(), 1);
        EXPECT_TRUE(shared.mWork.TryLock());
        shared.mWork.Unlock();
        shared.mWake.Set();  // the flag's own mutex is free too
        EXPECT_TRUE(shared.mWake.WaitMs(0));
    }
}

TEST(LThread, HighestDeltaRunsRoundRobinAtTheTopPriorityOrDegradesToTheDefault)
{
    const Sched seen = SchedulingOfThreadStartedWith(kThreadDeltaHighest);
    if (RoundRobinPermitted()) {
        EXPECT_EQ(seen.mPolicy, kThreadPolicyRoundRobin);
        EXPECT_EQ(seen.mPriority, RoundRobinMax());
    } else {
        EXPECT_EQ(seen.mPolicy, kThreadPolicyDefault);
        EXPECT_EQ(seen.mPriority, 0);
    }
}

TEST(LThread, OtherDeltasKeepTheCallersPolicyAndClampThePriority)
{
    // A default-policy caller: the policy's range is 0..0.
    for (i32 delta : {0, 1, 5, -1}) {
        const Sched seen = SchedulingOfThreadStartedWith(delta);
        EXPECT_EQ(seen.mPolicy, kThreadPolicyDefault) << "delta " << delta;
        EXPECT_EQ(seen.mPriority, 0) << "delta " << delta;
    }
    if (!RoundRobinPermitted())
        GTEST_SKIP() << "round-robin scheduling is not permitted here";
    // A round-robin caller at 10; the Linux range of that policy is 1..99.
    struct Case {
        i32 mDelta;
        i32 mPriority;
    };
    const Case cases[] = {{0, 10}, {1, 11}, {2, 12}, {-9, 1}, {-20, 1}, {95, 99}};
    for (const Case& c : cases) {
        Sched seen;
        std::thread([&] {
            ASSERT_TRUE(SetThreadPriority(kThreadPolicyRoundRobin, 10));
            seen = SchedulingOfThreadStartedWith(c.mDelta);
        }).join();
        EXPECT_EQ(seen.mPolicy, kThreadPolicyRoundRobin) << "delta " << c.mDelta;
        EXPECT_EQ(seen.mPriority, c.mPriority) << "delta " << c.mDelta;
    }
}

TEST(LThread, SetThreadPriorityClampsAndResetReturnsToTheDefault)
{
    const bool permitted = RoundRobinPermitted();
    Sched raised;
    Sched reset;
    bool setOk = false;
    bool resetOk = false;
    std::thread([&] {
        setOk = SetThreadPriority(kThreadPolicyRoundRobin, 1000);
        raised = CurrentScheduling();
        resetOk = ResetThreadPriority();
        reset = CurrentScheduling();
    }).join();
    EXPECT_EQ(setOk, permitted);
    if (permitted) {
        EXPECT_EQ(raised.mPolicy, kThreadPolicyRoundRobin);
        EXPECT_EQ(raised.mPriority, RoundRobinMax());
    } else {
        // Refused: the thread goes on with its scheduling unchanged.
        EXPECT_EQ(raised.mPolicy, kThreadPolicyDefault);
    }
    EXPECT_TRUE(resetOk);
    EXPECT_EQ(reset.mPolicy, kThreadPolicyDefault);
    EXPECT_EQ(reset.mPriority, 0);
}

TEST(LThread, SleepOfZeroOrLessReturnsAtOnce)
{
    // A negative count must not turn into a huge unsigned sleep; the guard only ends a hang.
    LEventFlag done;
    std::thread sleeper([&] {
        SleepMs(0);
        SleepMs(-5);
        SleepMs(INT32_MIN);
        done.Set();
    });
    const bool returned = done.WaitMs(kHangGuardMs);
    EXPECT_TRUE(returned);
    if (returned)
        sleeper.join();
    else
        sleeper.detach();
}

}  // namespace
