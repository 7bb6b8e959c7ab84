// Main-thread signals triggered from other threads, on a real Qt event loop.
//
// Every test that runs the loop is time-boxed by a guard timer of its own, which ends the loop
// (or the steps) and fails the test instead of letting it hang.

#include "framework/CMacAsyncSignal.h"
#include "framework/CMacMainLoop.h"
#include "platform/PlatformRunLoop.h"

#include "MainLoopTimeBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using looptest::kTimeBoxMs;
using looptest::StepGuard;

// Runs the main loop for ms (so that a second call would have had its chance); false when the
// time box ended it instead.
bool SettleMain(u32 ms)
{
    PlatformRunLoopTimer settle([](void*) { PlatformRunLoop::Main()->Quit(); }, nullptr);
    settle.Attach(PlatformRunLoop::Main());
    settle.ArmIn(ms);
    return looptest::RunMainBoxed();
}

struct Calls {
    std::atomic<int> mCount{0};
    std::atomic<bool> mOnMainThread{true};
    std::thread::id mMain = std::this_thread::get_id();
    CMacAsyncSignal* mSignal = nullptr;
    bool mRetriggerOnce = false;

    static void Call(void* context, CMacAsyncSignal* signal)
    {
        auto* calls = static_cast<Calls*>(context);
        if (std::this_thread::get_id() != calls->mMain)
            calls->mOnMainThread = false;
        calls->mSignal = signal;
        if (++calls->mCount == 1 && calls->mRetriggerOnce)
            signal->Trigger();
    }
};

class AsyncSignalTest : public testing::Test {
protected:
    AsyncSignalTest() : mLoop(&mApp) {}

    LHandler mApp{nullptr};
    CMacMainLoop mLoop;
};

TEST_F(AsyncSignalTest, TriggerFromAnotherThreadWakesABlockedModalStepLongBeforeItsWaitEnds)
{
    struct State {
        bool mCalled = false;
        bool mLateAtCall = false;
        u32 mDepthAtCall = 0;
        CMacMainLoop* mLoop = nullptr;
        StepGuard* mLate = nullptr;
    } state;
    state.mLoop = &mLoop;
    CMacAsyncSignal* signal = mLoop.NewAsyncSignal(
        [](void* context, CMacAsyncSignal*) {
            auto* s = static_cast<State*>(context);
            s->mCalled = true;
            s->mLateAtCall = s->mLate->Expired();
            s->mDepthAtCall = s->mLoop->ModalDepth();
        },
        &state);
    ASSERT_NE(signal, nullptr);
    // No framework timer: every step waits the longest, 1000 ms. The late mark falls inside
    // the first of them.
    ASSERT_EQ(mLoop.ModalWaitMs(), CMacMainLoop::kMaxModalWaitMs);
    StepGuard late(900);
    state.mLate = &late;
    StepGuard guard;
    std::thread trigger([signal] {
        // Gives the main thread the time to block in its step; the test holds either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        signal->Trigger();
    });
    LHandler dialog(nullptr);
    while (!state.mCalled && !guard.Expired())
        mLoop.RunModal(&dialog);
    trigger.join();
    EXPECT_TRUE(state.mCalled);
    EXPECT_FALSE(state.mLateAtCall) << "the step was not woken by the trigger";
    EXPECT_EQ(state.mDepthAtCall, 1u) << "not called inside the modal step";
    signal->Dispose();
}

TEST_F(AsyncSignalTest, TwoTriggersBeforeItRunsGiveOneCallOnTheMainThread)
{
    Calls calls;
    CMacAsyncSignal* signal = mLoop.NewAsyncSignal(Calls::Call, &calls);
    ASSERT_NE(signal, nullptr);
    std::thread([signal] {
        signal->Trigger();
        signal->Trigger();
    }).join();
    EXPECT_TRUE(signal->IsPending());
    ASSERT_TRUE(SettleMain(50));
    EXPECT_EQ(calls.mCount.load(), 1);
    EXPECT_TRUE(calls.mOnMainThread.load());
    EXPECT_EQ(calls.mSignal, signal);
    EXPECT_FALSE(signal->IsPending());

    // Once it has run, a trigger gives another call.
    std::thread([signal] { signal->Trigger(); }).join();
    ASSERT_TRUE(SettleMain(50));
    EXPECT_EQ(calls.mCount.load(), 2);
    signal->Dispose();
}

TEST_F(AsyncSignalTest, TriggerDuringTheCallbackGivesAnotherCall)
{
    Calls calls;
    calls.mRetriggerOnce = true;
    CMacAsyncSignal* signal = mLoop.NewAsyncSignal(Calls::Call, &calls);
    ASSERT_NE(signal, nullptr);
    signal->Trigger();
    ASSERT_TRUE(SettleMain(50));
    EXPECT_EQ(calls.mCount.load(), 2);
    signal->Dispose();
}

TEST_F(AsyncSignalTest, SignalDisposedBeforeItRunsNeverCallsBack)
{
    Calls calls;
    CMacAsyncSignal* signal = mLoop.NewAsyncSignal(Calls::Call, &calls);
    ASSERT_NE(signal, nullptr);
    std::thread([signal] { signal->Trigger(); }).join();
    signal->Dispose();
    ASSERT_TRUE(SettleMain(50));
    EXPECT_EQ(calls.mCount.load(), 0);
}

}  // namespace
