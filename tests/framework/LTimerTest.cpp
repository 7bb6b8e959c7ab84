// Handler timers and their queues, on a clock the tests set (no main loop, no waiting).

#include "framework/LEventNames.h"
#include "framework/LTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

LTicks gNow = 0;

LTicks FakeNow()
{
    return gNow;
}

// Owner of timers: records which timer expired, in order, and consumes the event.
class Recorder : public LHandler {
public:
    explicit Recorder(LHandler* next = nullptr) : LHandler(next) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LTimer_Expire)) {
            mFired.push_back(static_cast<LTimer*>(event.mSender));
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }

    std::vector<LTimer*> mFired;
};

class LTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        gNow = 1000;
        LTimer::SetClock(FakeNow);
    }
    void TearDown() override { LTimer::SetClock(nullptr); }

    // One expiry pass at now, as the pump runs it: every event due, dispatched in turn.
    std::vector<LTimer*> Pass(LTicks now, const LHandler* top = nullptr,
                              const LHandler* front = nullptr, bool active = true)
    {
        mOwner.mFired.clear();
        for (;;) {
            LEvent event = LTimer::NextExpiredEvent(now, top, front, active);
            if (event.IsConsumed())
                break;
            DispatchEvent(event);
        }
        return mOwner.mFired;
    }

    using Order = std::vector<LTimer*>;

    Recorder mOwner;
};

TEST_F(LTimerTest, TimersDueTogetherFireInTheOrderTheyWereStarted)
{
    LTimer a(&mOwner), b(&mOwner), c(&mOwner), early(&mOwner);
    a.Start(5);
    b.Start(5);
    c.Start(5);
    early.Start(3);  // started last, due first
    EXPECT_EQ(Pass(1004), (Order{&early}));
    EXPECT_EQ(Pass(1005), (Order{&a, &b, &c}));
    EXPECT_FALSE(a.IsRunning());
}

TEST_F(LTimerTest, FireTimesAreComparedAcrossTheTickWrap)
{
    // 16 ms before the count wraps: raw fire times after the wrap are smaller than before it.
    gNow = 0xFFFFFFF0u;
    LTimer late(&mOwner), mid(&mOwner), soon(&mOwner);
    late.Start(32);  // fire 0x10
    mid.Start(20);   // fire 0x04
    soon.Start(10);  // fire 0xFFFFFFFA
    EXPECT_EQ(late.FireTime(), 0x10u);
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 10u);
    EXPECT_TRUE(Pass(0xFFFFFFF9u).empty());
    EXPECT_EQ(Pass(0u), (Order{&soon}));  // the wrap itself: the others are still ahead
    gNow = 0;
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 4u);
    EXPECT_EQ(Pass(0x0Fu), (Order{&mid}));
    EXPECT_EQ(Pass(0x10u), (Order{&late}));
}

TEST_F(LTimerTest, RestartingARunningTimerMovesItAndStopKeepsItFromFiring)
{
    LTimer a(&mOwner), b(&mOwner), stopped(&mOwner);
    a.Start(10);
    b.Start(20);
    stopped.Start(5);
    a.Start(30);
    stopped.Stop();
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_EQ(Pass(1100), (Order{&b, &a}));
}

TEST_F(LTimerTest, MsUntilNextCountsFromTheHeadAndNeverGoesBelowZero)
{
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), LTimer::kNoTimerMs);
    LTimer t(&mOwner);
    t.Start(25);
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 25u);
    gNow = 1100;  // overdue
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 0u);
    // A due head counts as due whatever its mode: the next pass holds it.
    LTimer blocked(&mOwner);
    blocked.Start(0, 2);
    t.Stop();
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, false), 0u);
    EXPECT_TRUE(Pass(1100, nullptr, nullptr, false).empty());
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, false), LTimer::kNoTimerMs);
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 0u);  // held, and may fire now
}

TEST_F(LTimerTest, HeldTimersFireFirstInTheOrderTheyWereHeldOnceTheModalHandlerEnds)
{
    LHandler dialog(nullptr);  // a modal handler off the owner's chain
    LTimer held1(&mOwner), held2(&mOwner), always(&mOwner), later(&mOwner);
    held1.Start(0, 1);
    always.Start(0, 0);
    held2.Start(0, 1);
    later.Start(50, 0);
    EXPECT_EQ(Pass(1000, &dialog), (Order{&always}));
    EXPECT_TRUE(held1.IsRunning());
    EXPECT_EQ(LTimer::MsUntilNext(&dialog, nullptr, true), 50u);  // the held ones wait
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), 0u);
    EXPECT_EQ(Pass(1050), (Order{&held1, &held2, &later}));
}

TEST_F(LTimerTest, DestroyedTimerNeverFiresAlsoWhenHeld)
{
    LHandler dialog(nullptr);
    auto held = std::make_unique<LTimer>(&mOwner);
    auto active = std::make_unique<LTimer>(&mOwner);
    held->Start(0, 1);
    active->Start(10, 0);
    EXPECT_TRUE(Pass(1000, &dialog).empty());
    EXPECT_TRUE(held->IsRunning());
    held.reset();
    active.reset();
    EXPECT_EQ(LTimer::MsUntilNext(nullptr, nullptr, true), LTimer::kNoTimerMs);
    EXPECT_TRUE(Pass(2000).empty());
}

TEST_F(LTimerTest, EachModeFiresOrIsHeldByItsRule)
{
    // The owner's chain: owner -> parent. Handlers on it, and one off it.
    LHandler parent(nullptr);
    Recorder owner(&parent);
    LHandler stranger(nullptr);
    struct Situation {
        const LHandler* mTop;
        const LHandler* mFront;
        bool mActive;
    };
    const Situation situations[] = {
        {nullptr, nullptr, true},       // A: nothing modal
        {nullptr, &parent, true},       // B: modal window in front, its frame on the chain
        {nullptr, &stranger, true},     // C: modal window in front, frame off the chain
        {&owner, &stranger, true},      // D: modal handler on the chain (the window ignored)
        {&stranger, nullptr, true},     // E: modal handler off the chain
        {nullptr, nullptr, false},      // F: inactive, nothing modal
        {&parent, nullptr, false},      // G: inactive, modal handler on the chain
        {&stranger, nullptr, false},    // H: inactive, modal handler off the chain
    };
    struct Row {
        u32 mMode;
        const char* mFires;  // per situation A..H: 'f' fires, 'b' blocked
    };
    const Row rows[] = {
        {0, "ffffffff"},
        {1, "ffbfbffb"},
        {2, "fffffbbb"},
        {3, "ffbfbbbb"},
        {4, "ffbfffff"},
        {5, "ffbfbffb"},
        {6, "fffffbbb"},
        {7, "ffbfbbbb"},
        {8, "ffffffff"},  // out of range: as 0
    };
    for (const Row& row : rows) {
        LTimer timer(&owner);
        timer.Start(0, row.mMode);
        for (size_t i = 0; i < std::size(situations); ++i) {
            const Situation& s = situations[i];
            EXPECT_EQ(timer.IsBlocked(s.mTop, s.mFront, s.mActive), row.mFires[i] == 'b')
                << "mode " << row.mMode << ", situation " << char('A' + i);
        }
        // The timer itself counts as on the chain.
        EXPECT_FALSE(timer.IsBlocked(&timer, nullptr, true)) << "mode " << row.mMode;
    }
}

}  // namespace
