// The asynchronous worker on real Qt event loops: delivery on the loop thread under the big
// lock, ordering, timers and signals from many threads, the hand-over to the main thread, the
// stop, and a thread that cannot be started.
//
// Every wait for the loop thread, and every run of the main loop, is time-boxed: it fails the
// test instead of letting it hang.

#include "framework/LAsyncLoop.h"

#include "foundation/LEventFlag.h"
#include "foundation/LThread.h"
#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LTimer.h"
#include "platform/PlatformRunLoop.h"

#include "MainLoopTimeBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using looptest::kTimeBoxMs;

// Set by a test while it holds the big lock itself.
std::atomic<bool> gTestHoldsLock{false};

// Receives the loop's events: records each one, runs the test's reaction, consumes it, and
// sets mDone once mExpected events have come.
class LoopRecorder : public LHandler {
public:
    struct Got {
        std::string mName;
        LHandler* mSender;
        bool mOnLoopThread;
        bool mWhileTestHeldLock;
    };

    LoopRecorder(LAsyncLoop& loop, size_t expected)
        : LHandler(nullptr), mLoop(loop), mExpected(expected)
    {
    }

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LHandler_Destructing))
            return LHandler::HandleEvent(event);
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mGot.push_back({event.mName ? event.mName : "", event.mSender, mLoop.IsLoopThread(),
                            gTestHoldsLock.load()});
            ++mCounts[event.mSender];
            count = mGot.size();
        }
        if (mOnEvent)
            mOnEvent(event);
        if (count == mExpected)
            mDone.Set();
        LEvent::Consume(event);
        return event;
    }

    // False when the events did not all come within the time box.
    bool WaitDone() { return mDone.WaitMs(kTimeBoxMs); }

    std::vector<Got> Snapshot()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mGot;
    }
    int CountOf(LHandler* sender)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mCounts.find(sender);
        return it == mCounts.end() ? 0 : it->second;
    }

    // Runs on the loop thread for each event, after it is recorded.
    std::function<void(const LEvent&)> mOnEvent;

private:
    LAsyncLoop& mLoop;
    const size_t mExpected;
    LEventFlag mDone{1};
    std::mutex mMutex;
    std::vector<Got> mGot;
    std::map<LHandler*, int> mCounts;
};

class LAsyncLoopTest : public testing::Test {
protected:
    LAsyncLoop mLoop{nullptr};
};

TEST_F(LAsyncLoopTest, SignalsAndTimersAreDeliveredOnTheLoopThreadOnlyUnderTheBigLock)
{
    ASSERT_TRUE(mLoop.IsValid());
    ASSERT_NE(mLoop.GetRunLoop(), nullptr);
    EXPECT_FALSE(mLoop.IsLoopThread());
    LoopRecorder recorder(mLoop, 4);
    LAsyncSignal s1(&recorder);
    LAsyncSignal s2(&recorder);
    LAsyncTimer t1(&recorder);
    LAsyncTimer t2(&recorder);

    // While the test holds the big lock nothing may be delivered, though all is due at once.
    mLoop.Lock();
    gTestHoldsLock = true;
    mLoop.PostSignal(&s1);
    mLoop.PostSignal(&s2);
    mLoop.AddTimer(&t1, 0);
    mLoop.AddTimer(&t2, 0);
    EXPECT_TRUE(s1.IsQueued());
    SleepMs(30);  // the loop's chance to break the rule; the test holds either way
    gTestHoldsLock = false;
    mLoop.Unlock();

    ASSERT_TRUE(recorder.WaitDone()) << "not every event came";
    EXPECT_FALSE(s1.IsQueued());
    const std::vector<LoopRecorder::Got> got = recorder.Snapshot();
    ASSERT_EQ(got.size(), 4u);
    // Signals first in posting order, then the due timers in the order added.
    const LoopRecorder::Got expected[] = {
        {LAsyncSignal_X, &s1, true, false},
        {LAsyncSignal_X, &s2, true, false},
        {LAsyncTimer_Expire, &t1, true, false},
        {LAsyncTimer_Expire, &t2, true, false},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].mName, expected[i].mName) << i;
        EXPECT_EQ(got[i].mSender, expected[i].mSender) << i;
        EXPECT_TRUE(got[i].mOnLoopThread) << i;
        EXPECT_FALSE(got[i].mWhileTestHeldLock) << "delivered without the big lock: " << i;
    }
}

TEST_F(LAsyncLoopTest, EqualDelaysKeepTheOrderAddedAndAReaddedTimerMovesAndFiresOnce)
{
    LoopRecorder recorder(mLoop, 4);
    LAsyncTimer a(&recorder);
    LAsyncTimer b(&recorder);
    LAsyncTimer c(&recorder);
    LAsyncSignal marker(&recorder);
    // Delivered after the timers' pass: any second firing of a would have come before it.
    recorder.mOnEvent = [&](const LEvent& event) {
        if (event.mSender == &c)
            mLoop.PostSignal(&marker);
    };
    mLoop.Lock();  // nothing fires until all are in place
    mLoop.AddTimer(&a, 0);
    mLoop.AddTimer(&b, 0);
    mLoop.AddTimer(&c, 0);
    mLoop.AddTimer(&a, 0);  // moves behind c
    mLoop.Unlock();
    ASSERT_TRUE(recorder.WaitDone());
    const std::vector<LoopRecorder::Got> got = recorder.Snapshot();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].mSender, &b);
    EXPECT_EQ(got[1].mSender, &c);
    EXPECT_EQ(got[2].mSender, &a);
    EXPECT_EQ(got[3].mSender, &marker);
    EXPECT_EQ(recorder.CountOf(&a), 1);
}

TEST_F(LAsyncLoopTest, ASignalPostedTwiceIsDeliveredOnceAndACancelledOneNever)
{
    LoopRecorder recorder(mLoop, 2);
    LAsyncSignal twice(&recorder);
    LAsyncSignal cancelled(&recorder);
    LAsyncSignal marker(&recorder);
    mLoop.Lock();
    mLoop.PostSignal(&twice);
    mLoop.PostSignal(&cancelled);
    mLoop.PostSignal(&twice);
    mLoop.CancelSignal(&cancelled);
    EXPECT_FALSE(cancelled.IsQueued());
    mLoop.PostSignal(&marker);  // posted last, so delivered after everything above
    mLoop.Unlock();
    ASSERT_TRUE(recorder.WaitDone());
    const std::vector<LoopRecorder::Got> got = recorder.Snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].mSender, &twice);
    EXPECT_EQ(got[1].mSender, &marker);
}

TEST_F(LAsyncLoopTest, WhatAHandlerPostsComesInALaterPassSoTimersStillFire)
{
    // The handler posts its own signal again each time until the timer has fired; were
    // re-posted signals delivered in the same pass, the timer would never get its turn.
    LoopRecorder recorder(mLoop, 0);
    LAsyncSignal busy(&recorder);
    LAsyncTimer timer(&recorder);
    LEventFlag timerFired(1);
    std::atomic<int> busyCount{0};
    recorder.mOnEvent = [&](const LEvent& event) {
        if (event.mSender == &timer) {
            timerFired.Set();
        } else if (event.mSender == &busy) {
            if (++busyCount == 1)
                mLoop.AddTimer(&timer, 0);
            if (!timerFired.WaitMs(0))
                mLoop.PostSignal(&busy);
        }
    };
    mLoop.PostSignal(&busy);
    EXPECT_TRUE(timerFired.WaitMs(kTimeBoxMs)) << "the re-posted signal starved the timer";
    // The loop must also let the big lock go between passes.
    mLoop.Lock();
    mLoop.CancelSignal(&busy);
    mLoop.Unlock();
    EXPECT_GE(busyCount.load(), 1);
}

TEST_F(LAsyncLoopTest, TimersAndSignalsFromManyThreadsAreEachDeliveredOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    constexpr size_t kTotal = size_t(kThreads) * kPerThread * 2;
    LoopRecorder recorder(mLoop, kTotal);
    std::vector<std::unique_ptr<LAsyncTimer>> timers;
    std::vector<std::unique_ptr<LAsyncSignal>> signals;
    for (size_t i = 0; i < kTotal / 2; ++i) {
        timers.push_back(std::make_unique<LAsyncTimer>(&recorder));
        signals.push_back(std::make_unique<LAsyncSignal>(&recorder));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const size_t n = size_t(t) * kPerThread + i;
                mLoop.AddTimer(timers[n].get(), u32(i % 4));
                mLoop.PostSignal(signals[n].get());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(recorder.WaitDone()) << recorder.Snapshot().size() << " of " << kTotal;
    for (size_t n = 0; n < timers.size(); ++n) {
        EXPECT_EQ(recorder.CountOf(timers[n].get()), 1) << "timer " << n;
        EXPECT_EQ(recorder.CountOf(signals[n].get()), 1) << "signal " << n;
    }
    for (const LoopRecorder::Got& got : recorder.Snapshot())
        EXPECT_TRUE(got.mOnLoopThread);
}

// Destroys the loop on a helper thread; false when that did not end within the time box
// (the loop is then left to the helper).
bool DestroyBoxed(LAsyncLoop* loop)
{
    auto done = std::make_shared<LEventFlag>(1);
    std::thread destroyer([loop, done] {
        delete loop;
        done->Set();
    });
    if (!done->WaitMs(kTimeBoxMs)) {
        destroyer.detach();
        return false;
    }
    destroyer.join();
    return true;
}

TEST(LAsyncLoopStopTest, DestroyingALoopThatWaitsEndsItsThread)
{
    auto* loop = new LAsyncLoop(nullptr);
    ASSERT_TRUE(loop->IsValid());
    LHandler nobody(nullptr);
    LAsyncTimer far(&nobody);
    loop->AddTimer(&far, 3600 * 1000);  // the loop now waits an hour
    // A pass between the add and the destruction: the loop is surely waiting.
    LoopRecorder recorder(*loop, 1);
    LAsyncSignal probe(&recorder);
    loop->PostSignal(&probe);
    ASSERT_TRUE(recorder.WaitDone());
    EXPECT_TRUE(DestroyBoxed(loop)) << "the loop thread did not end";
    EXPECT_FALSE(far.IsLinked());
}

TEST(LAsyncLoopStopTest, ADeliveryUnderWayWhenTheLoopIsDestroyedRunsToItsEnd)
{
    // A cancelled thread would die inside the handler's wait, holding the big lock.
    auto* loop = new LAsyncLoop(nullptr);
    ASSERT_TRUE(loop->IsValid());
    LoopRecorder recorder(*loop, 1);
    LEventFlag inside(1);
    LEventFlag release(1);
    std::atomic<bool> finished{false};
    recorder.mOnEvent = [&](const LEvent&) {
        inside.Set();
        release.WaitMs(kTimeBoxMs);
        finished = true;
    };
    LAsyncSignal signal(&recorder);
    loop->PostSignal(&signal);
    ASSERT_TRUE(inside.WaitMs(kTimeBoxMs));
    auto destroyed = std::make_shared<LEventFlag>(1);
    std::thread destroyer([loop, destroyed] {
        delete loop;
        destroyed->Set();
    });
    SleepMs(20);  // gives the destructor the time to reach its join; the test holds either way
    EXPECT_FALSE(finished.load());
    release.Set();
    ASSERT_TRUE(destroyed->WaitMs(kTimeBoxMs)) << "the loop thread did not end";
    destroyer.join();
    EXPECT_TRUE(finished.load()) << "the delivery was cut short";
}

// A loop whose thread cannot be created.
class UnstartableLoop : public LAsyncLoop {
public:
    UnstartableLoop()
        : LAsyncLoop(nullptr, [](LThread&, void*, LThread::Function) { return false; })
    {
    }
};

TEST(LAsyncLoopStartTest, AThreadThatCannotBeStartedMakesTheConstructorFailAtOnce)
{
    struct Made {
        LEventFlag mDone{1};
        UnstartableLoop* mLoop = nullptr;
    };
    auto made = std::make_shared<Made>();
    std::thread maker([made] {
        made->mLoop = new UnstartableLoop;
        made->mDone.Set();
    });
    if (!made->mDone.WaitMs(kTimeBoxMs)) {
        maker.detach();
        FAIL() << "the constructor waits for a thread that never started";
    }
    maker.join();
    UnstartableLoop* loop = made->mLoop;
    EXPECT_FALSE(loop->IsValid());
    EXPECT_EQ(loop->GetRunLoop(), nullptr);
    EXPECT_FALSE(loop->IsLoopThread());
    // Posting, adding and flushing do no harm; nothing is delivered.
    LoopRecorder recorder(*loop, 1);
    LAsyncSignal signal(&recorder);
    LAsyncTimer timer(&recorder);
    loop->PostSignal(&signal);
    loop->AddTimer(&timer, 0);
    loop->RequestMainFlush();
    EXPECT_TRUE(DestroyBoxed(loop));
    EXPECT_FALSE(signal.IsQueued());
    EXPECT_FALSE(timer.IsLinked());
    EXPECT_TRUE(recorder.Snapshot().empty());
}

// The main loop and a worker whose owner is the main loop's signal.
class LAsyncLoopMainTest : public testing::Test {
protected:
    LAsyncLoopMainTest()
        : mMainLoop(&mApp),
          mWorker(mMainLoop.NewAsyncSignal(LAsyncLoop::MainThreadHook, &mWorker))
    {
    }

    LHandler mApp{nullptr};
    CMacMainLoop mMainLoop;
    LAsyncLoop mWorker;
};

using looptest::RunMainBoxed;

// Main-thread owner of timers: records their expiries and quits the main loop after want.
class MainOwner : public LHandler {
public:
    explicit MainOwner(size_t want) : LHandler(nullptr), mWant(want) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (!event.Is(LTimer_Expire))
            return LHandler::HandleEvent(event);
        mFired.push_back(event.mSender);
        if (std::this_thread::get_id() != mMain)
            mOffMain = true;
        if (mFired.size() == mWant)
            PlatformRunLoop::Main()->Quit();
        LEvent::Consume(event);
        return event;
    }

    std::vector<LHandler*> mFired;
    bool mOffMain = false;

private:
    const size_t mWant;
    const std::thread::id mMain = std::this_thread::get_id();
};

TEST_F(LAsyncLoopMainTest, TimersHandedToTheMainThreadFireThereInTheOrderQueued)
{
    ASSERT_TRUE(mWorker.IsValid());
    MainOwner owner(2);
    LTimer first(&owner);
    LTimer second(&owner);
    LAsyncMainEntry firstEntry(&first);
    LAsyncMainEntry secondEntry(&second);
    LAsyncMainEntry dropped(&second);
    LoopRecorder recorder(mWorker, 1);
    recorder.mOnEvent = [&](const LEvent&) {
        mWorker.AddMainTimer(&firstEntry);
        mWorker.AddMainTimer(&dropped);
        mWorker.AddMainTimer(&secondEntry);
        mWorker.CancelMainTimer(&dropped);
    };
    LAsyncSignal signal(&recorder);
    mWorker.PostSignal(&signal);
    ASSERT_TRUE(RunMainBoxed()) << "the handed-over timers did not fire";
    ASSERT_EQ(owner.mFired.size(), 2u);
    EXPECT_EQ(owner.mFired[0], &first);
    EXPECT_EQ(owner.mFired[1], &second);
    EXPECT_FALSE(owner.mOffMain);
    EXPECT_FALSE(firstEntry.IsLinked());
    EXPECT_FALSE(dropped.IsLinked());
}

}  // namespace
