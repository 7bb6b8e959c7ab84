// The pool of reusable worker threads.

#include "foundation/LEventFlag.h"
#include "foundation/LThread.h"
#include "foundation/LWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr u32 kHangGuardMs = 10000;

// Waits until the pool has n idle workers; false when that does not happen (a hang guard).
bool WaitIdle(LWorkerPool& pool, u32 n)
{
    for (u32 waited = 0; waited < kHangGuardMs; ++waited) {
        if (pool.IdleCount() == n)
            return true;
        SleepMs(1);
    }
    return false;
}

// A job that records its thread, then waits until it is released.
struct Job {
    LEventFlag mStarted{1};
    LEventFlag mRelease{1};
    std::thread::id mThread;

    static void Run(void* self)
    {
        auto* job = static_cast<Job*>(self);
        job->mThread = std::this_thread::get_id();
        job->mStarted.Set();
        job->mRelease.Wait();
    }
};

TEST(LWorkerPool, TwoRunsStartTwoThreadsAndAThirdReusesOne)
{
    LWorkerPool pool;
    Job a;
    Job b;
    ASSERT_NE(pool.Run(&a, Job::Run), nullptr);
    ASSERT_NE(pool.Run(&b, Job::Run), nullptr);
    ASSERT_TRUE(a.mStarted.WaitMs(kHangGuardMs));
    ASSERT_TRUE(b.mStarted.WaitMs(kHangGuardMs));
    EXPECT_EQ(pool.WorkerCount(), 2u);
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_NE(a.mThread, b.mThread);

    a.mRelease.Set();
    b.mRelease.Set();
    ASSERT_TRUE(WaitIdle(pool, 2));

    Job c;
    c.mRelease.Set();
    ASSERT_NE(pool.Run(&c, Job::Run), nullptr);
    ASSERT_TRUE(c.mStarted.WaitMs(kHangGuardMs));
    EXPECT_EQ(pool.WorkerCount(), 2u);
    EXPECT_TRUE(c.mThread == a.mThread || c.mThread == b.mThread);
    ASSERT_TRUE(WaitIdle(pool, 2));
}

TEST(LWorkerPool, AJobsRaisedSchedulingDoesNotCarryOverToTheNextJob)
{
    LWorkerPool pool;
    struct Raise {
        LEventFlag mDone{1};
        bool mRaised = false;
    } raise;
    ASSERT_NE(pool.Run(&raise,
                       [](void* r) {
                           auto* self = static_cast<Raise*>(r);
                           self->mRaised = SetThreadPriority(kThreadPolicyRoundRobin, 1);
                           self->mDone.Set();
                       }),
              nullptr);
    ASSERT_TRUE(raise.mDone.WaitMs(kHangGuardMs));
    ASSERT_TRUE(WaitIdle(pool, 1));
    if (!raise.mRaised)
        GTEST_SKIP() << "round-robin scheduling is not permitted here";

    struct Look {
        LEventFlag mDone{1};
        i32 mPolicy = -1;
        i32 mPriority = -1;
    } look;
    ASSERT_NE(pool.Run(&look,
                       [](void* l) {
                           auto* self = static_cast<Look*>(l);
                           PlatformGetThreadScheduling(self->mPolicy, self->mPriority);
                           self->mDone.Set();
                       }),
              nullptr);
    ASSERT_TRUE(look.mDone.WaitMs(kHangGuardMs));
    EXPECT_EQ(pool.WorkerCount(), 1u);  // the same worker ran both jobs
    EXPECT_EQ(look.mPolicy, kThreadPolicyDefault);
    EXPECT_EQ(look.mPriority, 0);
    ASSERT_TRUE(WaitIdle(pool, 1));
}

// A worker touches its pool once more when its job returns; destroying the pool before that
// would leave it writing into freed memory.
TEST(LWorkerPool, DestroyingThePoolWaitsForTheRunningJob)
{
    auto* pool = new LWorkerPool;
    Job job;
    ASSERT_NE(pool->Run(&job, Job::Run), nullptr);
    ASSERT_TRUE(job.mStarted.WaitMs(kHangGuardMs));

    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        delete pool;
        destroyed = true;
    });
    // The destructor cannot return while the job holds its worker; give it the chance to.
    SleepMs(20);
    EXPECT_FALSE(destroyed.load());
    job.mRelease.Set();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
}

TEST(LWorkerPool, GlobalPoolIsOneInstanceAndRunsJobs)
{
    LWorkerPool& pool = LWorkerPool::Global();
    EXPECT_EQ(&pool, &LWorkerPool::Global());
    Job job;
    job.mRelease.Set();
    ASSERT_NE(pool.Run(&job, Job::Run), nullptr);
    EXPECT_TRUE(job.mStarted.WaitMs(kHangGuardMs));
    EXPECT_EQ(pool.Run(&job, nullptr), nullptr);
    // The job must be over before it goes out of scope; the global pool does not wait.
    ASSERT_TRUE(WaitIdle(pool, pool.WorkerCount()));
}

}  // namespace
