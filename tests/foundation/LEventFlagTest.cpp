// The self-resetting event flag.

#include "foundation/LEventFlag.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr u32 kHangGuardMs = 10000;  // long enough never to end a working wait

TEST(LEventFlag, SetBeforeAnyWaitEndsTheNextWaitAndIsConsumed)
{
    LEventFlag flag;
    flag.Set();
    EXPECT_TRUE(flag.WaitMs(0));    // returns at once
    EXPECT_FALSE(flag.WaitMs(20));  // the set was consumed: blocks until the time-out
    flag.Set();
    flag.Wait();
}

TEST(LEventFlag, TwoSetsBeforeAWaitCountAsOne)
{
    LEventFlag flag;
    flag.Set();
    flag.Set();
    EXPECT_TRUE(flag.WaitMs(0));
    EXPECT_FALSE(flag.WaitMs(0));
}

// The constructor argument is the value the flag takes after a wait, not its starting value: the
// first WaitMs(0) still fails.
TEST(LEventFlag, AfterWaitValueOneKeepsTheFlagSet)
{
    LEventFlag flag(1);
    EXPECT_FALSE(flag.WaitMs(0));
    flag.Set();
    EXPECT_TRUE(flag.WaitMs(0));
    EXPECT_TRUE(flag.WaitMs(0));
    flag.Wait();
}

TEST(LEventFlag, SetFromAnotherThreadWakesEveryWaiter)
{
    // Must keep its value after a wait: a self-resetting flag would be consumed by one waiter,
    // leaving the other to time out.
    LEventFlag sticky(1);
    LEventFlag started;
    bool woke[2] = {false, false};
    std::thread waiters[2];
    for (int i = 0; i < 2; ++i) {
        waiters[i] = std::thread([&, i] {
            started.Set();
            woke[i] = sticky.WaitMs(kHangGuardMs);
        });
        // A waiter signals just before it begins to wait, so Set() below may come first; the
        // sticky flag still ends that wait.
        ASSERT_TRUE(started.WaitMs(kHangGuardMs));
    }
    sticky.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_TRUE(woke[0]);
    EXPECT_TRUE(woke[1]);
}

TEST(LEventFlag, TimedOutWaitLeavesTheFlagForTheNextSet)
{
    LEventFlag flag;
    EXPECT_FALSE(flag.WaitMs(10));
    // The set may land before or during the wait; either order must end it.
    std::thread setter([&] { flag.Set(); });
    EXPECT_TRUE(flag.WaitMs(kHangGuardMs));
    setter.join();
}

}  // namespace
