// Thread scheduling through the system's policy numbers.

#include "platform/PlatformThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs body on a fresh thread (so scheduling changes stay there) and waits for it.
template <class Body>
void OnThread(Body body)
{
    // std::thread takes its own copy of body, and join ends before OnThread returns, so a body may
    // refer to the test's locals. A failed ASSERT inside a body returns from that body, not from
    // the test.
    std::thread(body).join();
}

TEST(PlatformThread, AThreadStartedByDefaultRunsUnderPolicyOne)
{
    OnThread([] {
        int32_t policy = 0;
        // Starts at -1 so that the expected 0 has to come from the call.
        int32_t priority = -1;
        ASSERT_TRUE(PlatformGetThreadScheduling(policy, priority));
        EXPECT_EQ(policy, kPlatformPolicyDefault);
        EXPECT_EQ(priority, 0);
    });
}

TEST(PlatformThread, PolicyNumbersMapToTheirRanges)
{
    // Linux: SCHED_OTHER has only priority 0, SCHED_RR and SCHED_FIFO run from 1 to 99.
    struct Case {
        int32_t mPolicy;
        bool mKnown;
        int32_t mMin;
        int32_t mMax;
    };
    const Case cases[] = {
        {kPlatformPolicyDefault, true, 0, 0},
        {kPlatformPolicyRoundRobin, true, 1, 99},
        {kPlatformPolicyFifo, true, 1, 99},
        {0, false, 0, 0},  // Linux's own number of SCHED_OTHER is not one of ours
        {3, false, 0, 0},
    };
    for (const Case& c : cases) {
        // -7 is no limit in the table, so a call that returns true without writing its result
        // fails the range checks below.
        int32_t lo = -7;
        int32_t hi = -7;
        EXPECT_EQ(PlatformPriorityMin(c.mPolicy, lo), c.mKnown) << "policy " << c.mPolicy;
        EXPECT_EQ(PlatformPriorityMax(c.mPolicy, hi), c.mKnown) << "policy " << c.mPolicy;
        if (c.mKnown) {
            EXPECT_EQ(lo, c.mMin) << "policy " << c.mPolicy;
            EXPECT_EQ(hi, c.mMax) << "policy " << c.mPolicy;
        }
        if (!c.mKnown) {
            EXPECT_FALSE(PlatformSetThreadScheduling(c.mPolicy, 0)) << "policy " << c.mPolicy;
        }
    }
}

TEST(PlatformThread, RoundRobinIsTakenWhenPermittedAndRefusedHarmlesslyOtherwise)
{
    OnThread([] {
        // Linux grants real-time policies by privilege or resource limit, so the answer depends on
        // who runs the tests. Both answers are accepted, and the scheduling read back has to
        // match.
        const bool permitted = PlatformSetThreadScheduling(kPlatformPolicyRoundRobin, 5);
        int32_t policy = 0;
        int32_t priority = 0;
        ASSERT_TRUE(PlatformGetThreadScheduling(policy, priority));
        if (permitted) {
            EXPECT_EQ(policy, kPlatformPolicyRoundRobin);
            EXPECT_EQ(priority, 5);
            // Going back down is always permitted.
            EXPECT_TRUE(PlatformSetThreadScheduling(kPlatformPolicyDefault, 0));
            // Read again because the two checks after the branch also serve the refused case.
            ASSERT_TRUE(PlatformGetThreadScheduling(policy, priority));
        }
        EXPECT_EQ(policy, kPlatformPolicyDefault);
        EXPECT_EQ(priority, 0);
    });
}

TEST(PlatformThread, PriorityOutsideThePolicyRangeIsRefused)
{
    OnThread([] {
        // 5 fits round robin but not the default policy's range of 0 to 0; 100 is one above the
        // round-robin maximum.
        EXPECT_FALSE(PlatformSetThreadScheduling(kPlatformPolicyDefault, 5));
        EXPECT_FALSE(PlatformSetThreadScheduling(kPlatformPolicyRoundRobin, 100));
        int32_t policy = 0;
        int32_t priority = 0;
        ASSERT_TRUE(PlatformGetThreadScheduling(policy, priority));
        EXPECT_EQ(policy, kPlatformPolicyDefault);
    });
    PlatformThreadAttr attr;
    ASSERT_TRUE(attr.Init());
    ASSERT_TRUE(attr.SetPolicy(kPlatformPolicyRoundRobin));
    EXPECT_FALSE(attr.SetPriority(100));
    EXPECT_TRUE(attr.SetPriority(99));
    int32_t priority = 0;
    ASSERT_TRUE(attr.GetPriority(priority));
    EXPECT_EQ(priority, 99);
}

TEST(PlatformThread, StartRunsTheEntryAndJoinWaitsForIt)
{
    struct Run {
        int mValue = 0;
        PlatformThreadId mId;
    } run;
    // The lambda captures nothing; run reaches it through arg.
    PlatformThreadEntry entry = [](void* arg) {
        auto* r = static_cast<Run*>(arg);
        r->mValue = 42;
    };
    ASSERT_TRUE(PlatformThreadStart(run.mId, entry, &run, nullptr));
    EXPECT_FALSE(PlatformThreadIsCurrent(run.mId));
    // run lives on this stack and mValue is a plain int, so the join has to come before the read
    // and before the test returns.
    EXPECT_TRUE(PlatformThreadJoin(run.mId));
    EXPECT_EQ(run.mValue, 42);
    PlatformThreadId none;
    EXPECT_FALSE(PlatformThreadStart(none, nullptr, nullptr, nullptr));
}

}  // namespace
