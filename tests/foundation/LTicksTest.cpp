#include "foundation/LTicks.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(LTicks, SignedDifferenceOrdersTimesAcrossTheWrap)
{
    struct Case {
        LTicks a, b;
        int32_t diff;  // a - b
    } cases[] = {
        {100, 40, 60},
        {40, 100, -60},
        {0x00000009, 0xfffffff6, 19},    // 10 ms after the wrap is later than 10 ms before it
        {0xfffffff6, 0x00000009, -19},
        {0x00000000, 0xffffffff, 1},
        {0x7fffffff, 0x00000000, 0x7fffffff},
        {0x80000000, 0x00000000, INT32_MIN},  // half the range apart: the order is lost
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
}

TEST(LTicks, TimeStartedBeforeTheWrapIsDueOnlyAfterIt)
{
    // A time 32 ms ahead, started 16 ms before the wrap, falls 16 ms after the wrap.
    const LTicks start = 0xfffffff0;
    const LTicks at = start + 32;
    EXPECT_EQ(at, 0x10u);
    struct Case {
        LTicks now;
        bool reached;
    } cases[] = {
        {start, false}, {0xffffffff, false}, {0x00000000, false},
        {0x0000000f, false}, {0x00000010, true}, {0x00000100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksDiff(c.now, at) >= 0, c.reached) << "now " << c.now;
}

TEST(LTicks, GetTicksCountsMillisecondsOfTheMonotonicClock)
{
    // steady_clock reads the same monotonic clock; the counts agree modulo 2^32 within a second
    // whatever the unit mistakes (seconds, microseconds) would give.
    const LTicks before = GetTicks();
    const auto steady = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const LTicks after = GetTicks();
    EXPECT_GE(TicksDiff(after, before), 0);
    const int32_t skew = TicksDiff(LTicks(uint64_t(steady.count())), before);
    EXPECT_GE(skew, -1000);
    EXPECT_LE(skew, 1000);
}
