// The socket watcher, on wake-up descriptors: signalling one makes it readable, draining it
// makes it not readable again, and it is always writable.

#include "foundation/LEventFlag.h"
#include "foundation/LFdWatcher.h"
#include "foundation/LThread.h"
#include "platform/PlatformPoll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr u32 kBoxMs = 5000;   // guard of every wait; a callback that never comes fails
constexpr i32 kSettleMs = 100; // room for a wrong second call to happen

// Counts the calls of one descriptor's watches.
struct Recorder {
    PlatformWakeFd* mFd = nullptr;  // not owned
    std::atomic<int> mCalls{0};
    std::atomic<int> mReadCalls{0};
    std::atomic<int> mWriteCalls{0};
    std::atomic<u32> mLastKind{99};
    LEventFlag mCalled;  // set on each call
    bool mDrain = false;   // drain the descriptor in the callback
    bool mReArm = false;   // arm the read watch again in the callback
    bool mUnwatch = false; // unwatch the descriptor in the callback

    static void Call(void* context, u32 kind)
    {
        auto* r = static_cast<Recorder*>(context);
        r->mLastKind = kind;
        (kind == kFdWatchRead ? r->mReadCalls : r->mWriteCalls)++;
        if (r->mDrain)
            r->mFd->Drain();
        if (r->mReArm)
            ArmFdWatch(r->mFd->Fd(), kFdWatchRead);
        if (r->mUnwatch)
            UnwatchFd(r->mFd->Fd());
        ++r->mCalls;
        r->mCalled.Set();
    }
};

class LFdWatcherTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFd.Open()); mRec.mFd = &mFd; }
    void TearDown() override { UnwatchFd(mFd.Fd()); }

    PlatformWakeFd mFd;
    Recorder mRec;
};

TEST_F(LFdWatcherTest, ArmedReadWatchOfAReadyDescriptorFiresOnceUntilReArmed)
{
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    mFd.Signal();
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mRec.mLastKind.load(), kFdWatchRead);
    mFd.Signal();  // still readable, but the watch went idle when it fired
    SleepMs(kSettleMs);
    EXPECT_EQ(mRec.mCalls.load(), 1);

    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mRec.mReadCalls.load(), 2);
    EXPECT_EQ(mRec.mWriteCalls.load(), 0);
}

TEST_F(LFdWatcherTest, WriteWatchFiresWithItsKind)
{
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchWrite));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mRec.mLastKind.load(), kFdWatchWrite);
    EXPECT_EQ(mRec.mReadCalls.load(), 0);  // not readable, and the read watch is idle
}

TEST_F(LFdWatcherTest, ArmingAnArmedWatchDoesNothing)
{
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    EXPECT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    EXPECT_FALSE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    EXPECT_FALSE(ArmFdWatch(mFd.Fd() + 1000, kFdWatchRead));  // not watched
    mFd.Signal();
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    SleepMs(kSettleMs);
    EXPECT_EQ(mRec.mCalls.load(), 1);
}

TEST_F(LFdWatcherTest, CallbackThatReArmsItsWatchIsCalledOncePerReadiness)
{
    // The callback takes the readiness away and re-arms: the watch must wait for the next
    // poll, not be found ready again in the same pass.
    mRec.mDrain = true;
    mRec.mReArm = true;
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    mFd.Signal();
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    SleepMs(kSettleMs);
    EXPECT_EQ(mRec.mCalls.load(), 1);

    mFd.Signal();  // the re-armed watch fires on the next readiness
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    SleepMs(kSettleMs);
    EXPECT_EQ(mRec.mCalls.load(), 2);
}

TEST_F(LFdWatcherTest, DescriptorAbove1024IsWatched)
{
    // select cannot hold such a descriptor; poll can.
    std::vector<std::unique_ptr<PlatformWakeFd>> filler;
    PlatformWakeFd* high = nullptr;
    while (!high && filler.size() < 4096) {
        filler.push_back(std::make_unique<PlatformWakeFd>());
        if (!filler.back()->Open())
            break;
        if (filler.back()->Fd() > 1024)
            high = filler.back().get();
    }
    if (!high)
        GTEST_SKIP() << "cannot open descriptors above 1024 here (descriptor limit)";
    Recorder rec;
    rec.mFd = high;
    ASSERT_TRUE(WatchFd(high->Fd(), &rec, Recorder::Call));
    high->Signal();
    ASSERT_TRUE(ArmFdWatch(high->Fd(), kFdWatchRead));
    EXPECT_TRUE(rec.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(rec.mReadCalls.load(), 1);
    UnwatchFd(high->Fd());
}

TEST_F(LFdWatcherTest, UnwatchingTheLastDescriptorEndsTheWatcherAndWatchingStartsAnother)
{
    ASSERT_FALSE(LFdWatcher::IsRunning());
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    PlatformWakeFd other;
    ASSERT_TRUE(other.Open());
    Recorder otherRec;
    otherRec.mFd = &other;
    ASSERT_TRUE(WatchFd(other.Fd(), &otherRec, Recorder::Call));
    UnwatchFd(other.Fd());
    EXPECT_TRUE(LFdWatcher::IsRunning());  // mFd is still watched
    // The remaining watch still works after the armed set changed.
    mFd.Signal();
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));

    UnwatchFd(mFd.Fd());
    EXPECT_FALSE(LFdWatcher::IsRunning());
    EXPECT_FALSE(ArmFdWatch(mFd.Fd(), kFdWatchRead));

    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    EXPECT_TRUE(LFdWatcher::IsRunning());
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));  // still readable: the new thread reports it
    EXPECT_EQ(mRec.mReadCalls.load(), 2);
}

TEST_F(LFdWatcherTest, CallbackMayUnwatchTheLastDescriptor)
{
    // The watcher thread cannot wait for itself: it ends on its own once the callback returns.
    mRec.mUnwatch = true;
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    mFd.Signal();
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    EXPECT_FALSE(LFdWatcher::IsRunning());
    // A new watcher starts cleanly afterwards.
    mRec.mUnwatch = false;
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    ASSERT_TRUE(ArmFdWatch(mFd.Fd(), kFdWatchRead));
    ASSERT_TRUE(mRec.mCalled.WaitMs(kBoxMs));
    EXPECT_EQ(mRec.mCalls.load(), 2);
}

TEST_F(LFdWatcherTest, UnwatchChangesOnlyTheFlagsOfDescriptorsItWatched)
{
    ASSERT_TRUE(WatchFd(mFd.Fd(), &mRec, Recorder::Call));
    PlatformWakeFd stranger;  // non-blocking from the start, and never watched
    ASSERT_TRUE(stranger.Open());
    ASSERT_TRUE(PlatformFdIsNonBlocking(stranger.Fd()));
    UnwatchFd(stranger.Fd());  // while the watcher runs for mFd
    EXPECT_TRUE(PlatformFdIsNonBlocking(stranger.Fd()));
    EXPECT_TRUE(LFdWatcher::IsRunning());
    UnwatchFd(mFd.Fd());
    EXPECT_FALSE(PlatformFdIsNonBlocking(mFd.Fd()));  // it was watched: blocking again
    UnwatchFd(stranger.Fd());  // no watcher at all
    EXPECT_TRUE(PlatformFdIsNonBlocking(stranger.Fd()));
}

TEST(LFdWatcher, DescriptorThatIsNotOpenIsRefused)
{
    EXPECT_FALSE(WatchFd(-1, nullptr, Recorder::Call));
    PlatformWakeFd fd;
    ASSERT_TRUE(fd.Open());
    const i32 closed = fd.Fd();
    fd.Close();
    EXPECT_FALSE(WatchFd(closed, nullptr, Recorder::Call));
    EXPECT_FALSE(LFdWatcher::IsRunning());
}

}  // namespace
