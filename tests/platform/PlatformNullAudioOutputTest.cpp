/*
 * Checks the audio output that has no device: a thread of its own pulls blocks from a render
 * callback, either when a clock says they are due or as fast as it can, and may write them to a
 * WAV file. ManualClock replaces real time, so that the test moves the clock and then waits until
 * the thread sleeps again before it counts. Counter is the callback's context; it numbers the
 * frames and records how it was called. The tests compare its totals with what the output reports
 * and with the samples in the file.
 */
#include "platform/PlatformNullAudioOutput.h"

#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A clock whose time only the test moves. It also tells the test when the render thread has
// gone to sleep, so the test can count frames at a defined point.
class ManualClock final : public PlatformAudioClock {
public:
    // The largest value, which no test uses as a wake-up time, marks a thread that is not asleep.
    static constexpr uint64_t kAwake = ~uint64_t(0);

    uint64_t NowMicros() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNow;
    }

    void SleepUntil(uint64_t when, const std::atomic<bool>& cancel) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // A time already reached returns without marking the thread asleep, so after a jump of the
        // clock it works through the overdue blocks before WaitForSleep can succeed.
        if (mNow >= when)
            return;
        // The target is published under the mutex before the wait, so the test sees it either on
        // its first check or after the notification.
        mSleepingUntil = when;
        mCond.notify_all();
        // Polls cancel: nothing notifies this fake when the output is stopped.
        while (mNow < when && !cancel.load())
            mCond.wait_for(lock, std::chrono::milliseconds(1));
        mSleepingUntil = kAwake;
    }

    void Set(uint64_t now)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mNow = now;
        mCond.notify_all();
    }

    // Waits until the render thread sleeps towards when; false when it does not within the
    // guard time (a hang, not a measurement).
    bool WaitForSleep(uint64_t when)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // One condition variable carries both signals, the moved clock and the thread going to
        // sleep, hence notify_all and a predicate that is checked again after each wake-up.
        return mCond.wait_for(lock, std::chrono::seconds(10),
                              [&] { return mSleepingUntil == when; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    uint64_t mNow = 0;
    uint64_t mSleepingUntil = kAwake;
};

// Writes a running frame number into every channel of every frame and records the calls.
struct Counter {
    // The members that Render writes are atomic because the test reads them while the render
    // thread may be running. The two that start as true are cleared by the first call that breaks
    // the rule and never set again.
    std::atomic<uint64_t> mFrames{0};
    std::atomic<uint32_t> mCalls{0};
    std::atomic<uint32_t> mLongest{0};
    std::atomic<bool> mInside{false};
    std::atomic<bool> mOffOwnerThread{true};
    std::atomic<bool> mDenormalsFlushed{true};
    // The thread that creates the counter, here the test's own, which must not be the one that
    // renders.
    std::thread::id mOwner = std::this_thread::get_id();
    uint32_t mChannels = 1;
    int mFailEvery = 0;  // every n-th call returns false after scribbling into the block

    static bool Render(void* context, int32_t* samples, uint32_t frames)
    {
        auto* c = static_cast<Counter*>(context);
        c->mInside = true;
        if (std::this_thread::get_id() == c->mOwner)
            c->mOffOwnerThread = false;
        // volatile keeps the multiplication at run time, on the render thread. The product 1e-40
        // lies below the smallest normal float, about 1.2e-38, so it is zero only if that thread
        // flushes denormals.
        volatile float tiny = 1.0e-30f;
        volatile float product = tiny * 1.0e-10f;  // denormal unless flushed
        if (product != 0.0f)
            c->mDenormalsFlushed = false;
        const uint32_t call = ++c->mCalls;
        if (frames > c->mLongest)
            c->mLongest = frames;
        // fetch_add returns the total before this block, so the numbering runs on across calls.
        // Refused calls advance it too, which keeps a frame's number equal to its place in the
        // output.
        const uint64_t first = c->mFrames.fetch_add(frames);
        for (uint32_t f = 0; f < frames; f++)
            for (uint32_t ch = 0; ch < c->mChannels; ch++)
                samples[f * c->mChannels + ch] = int32_t(first + f) * (ch == 0 ? 1 : -1);
        c->mInside = false;
        return !(c->mFailEvery && call % c->mFailEvery == 0);
    }
};

PlatformAudioStreamSpec Spec(uint32_t rate, uint32_t channels, uint32_t block)
{
    PlatformAudioStreamSpec spec;
    spec.mSampleRate = rate;
    spec.mChannels = channels;
    spec.mFramesPerBlock = block;
    return spec;
}

using wavtest::ReadFile;
using wavtest::TempPath;

// Sample index of a 32-bit file after the 44-byte header.
int32_t SampleAt(const std::vector<uint8_t>& file, size_t index)
{
    // The index counts samples, not frames: in a stereo file frame f has its samples at 2 * f and
    // 2 * f + 1.
    return int32_t(wavtest::U32(file, 44 + 4 * index));
}

}  // namespace

TEST(PlatformNullAudioOutput, PacedOutputPullsBlocksAsTheClockReachesThem)
{
    // Block k is due at floor(k * block * 1e6 / rate) microseconds after Start; the expected
    // counts and wake-up times follow from that formula (block 441 at 44100 Hz is 10 ms; 512
    // is not a whole number of microseconds, which must not make the pacing drift).
    struct Step {
        uint64_t setTo;
        uint64_t blocks;     // pulled once the thread sleeps again
        uint64_t nextWake;   // the time it sleeps towards
    };
    // With 512 frames, block 86 is due before 1000000 and block 87 at 1010068, so 87 blocks (0 to
    // 86) have been pulled. Adding a rounded 11609 each time would put block 5168 at 59995312
    // instead of 60000362, and the last step would count one block too many.
    struct Case {
        uint32_t block;
        std::vector<Step> steps;
    } cases[] = {
        {441, {{0, 1, 10000}, {25000, 3, 30000}, {30000, 4, 40000}, {1000000, 101, 1010000}}},
        {512, {{0, 1, 11609}, {1000000, 87, 1010068}, {60000000, 5168, 60000362}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Declared before the output and so destroyed after it, because the output's thread uses
        // the clock through a pointer.
        ManualClock clock;
        PlatformNullAudioOptions options;
        options.mClock = &clock;
        PlatformNullAudioOutput out(options);
        Counter counter;
        ASSERT_EQ(out.Open(Spec(44100, 1, c.block), &Counter::Render, &counter), kPlatformAudioOk);
        ASSERT_EQ(out.Start(), kPlatformAudioOk);
        for (const Step& s : c.steps) {
            clock.Set(s.setTo);
            // The counts are stable only once the thread sleeps towards the next block. Each step
            // has a different wake-up time, so the sleep of the step before cannot be mistaken for
            // this one.
            ASSERT_TRUE(clock.WaitForSleep(s.nextWake)) << "at " << s.setTo;
            EXPECT_EQ(out.FramesPulled(), s.blocks * c.block) << "at " << s.setTo;
            EXPECT_EQ(counter.mCalls.load(), s.blocks) << "at " << s.setTo;
        }
        // The clock stands still here, so the sleeping thread can end only through the cancel
        // flag.
        out.Stop();
        EXPECT_FALSE(out.IsPlaying());
    }
}

TEST(PlatformNullAudioOutput, FastOutputPullsExactlyTheFrameLimitInBlocksUpToMaxFrames)
{
    // The last block is cut to what is left of the limit: 513 frames give calls of 512 and 1. A
    // limit that is a multiple of the block, such as 1024, must not cause an extra empty call.
    struct Case {
        uint32_t block, channels;
        uint64_t limit;
        uint32_t calls;  // ceil(limit / block)
    } cases[] = {
        {512, 1, 10000, 20},  // 19 blocks of 512 and one of 272
        {512, 1, 1024, 2},
        {1, 2, 5, 5},
        {0, 1, 513, 2},  // block size 0 means 512
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        PlatformNullAudioOptions options;
        options.mPacing = kPlatformPaceAsFastAsPossible;
        options.mFrameLimit = c.limit;
        PlatformNullAudioOutput out(options);
        Counter counter;
        counter.mChannels = c.channels;
        ASSERT_EQ(out.Open(Spec(44100, c.channels, c.block), &Counter::Render, &counter),
                  kPlatformAudioOk);
        EXPECT_EQ(out.MaxFrames(), c.block ? c.block : 512u);
        ASSERT_EQ(out.Start(), kPlatformAudioOk);
        ASSERT_TRUE(out.WaitUntilFinished(10000));
        // The thread has ended after this, so the totals below can no longer change.
        out.Stop();
        EXPECT_EQ(out.FramesPulled(), c.limit);
        EXPECT_EQ(counter.mFrames.load(), c.limit);
        EXPECT_EQ(counter.mCalls.load(), c.calls);
        EXPECT_LE(counter.mLongest.load(), out.MaxFrames());
        EXPECT_TRUE(counter.mOffOwnerThread.load());
        EXPECT_TRUE(counter.mDenormalsFlushed.load());
    }
}

TEST(PlatformNullAudioOutput, StopWaitsForTheBlockInProgressAndStartContinues)
{
    PlatformNullAudioOptions options;
    options.mPacing = kPlatformPaceAsFastAsPossible;
    // No frame limit is set, so the thread renders until it is stopped.
    PlatformNullAudioOutput out(options);
    Counter counter;
    ASSERT_EQ(out.Open(Spec(44100, 1, 64), &Counter::Render, &counter), kPlatformAudioOk);
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(out.Start(), kPlatformAudioOk);
        EXPECT_EQ(out.Start(), kPlatformAudioOk);  // already playing
        // Waiting for 100 more blocks proves that rendering really resumed in this round before
        // Stop is tried.
        const uint64_t before = counter.mFrames.load();
        while (counter.mFrames.load() < before + 64 * 100)
            std::this_thread::yield();
        out.Stop();
        // Stop may return only when no callback is running, since a caller may free the callback's
        // context right after it.
        EXPECT_FALSE(counter.mInside.load());
        const uint64_t stopped = counter.mFrames.load();
        // The counter is never reset, so equality in the later rounds shows that FramesPulled also
        // runs on across Stop and Start.
        EXPECT_EQ(out.FramesPulled(), stopped);
        // Gives a render thread that was still alive a chance to run and change the count.
        std::this_thread::yield();
        EXPECT_EQ(counter.mFrames.load(), stopped);
    }
    out.Close();
    EXPECT_FALSE(out.IsOpen());
}

TEST(PlatformNullAudioOutput, RefusedOpensAndStartsAreReportedWithAMessage)
{
    Counter counter;
    struct Case {
        const char* what;
        PlatformAudioStreamSpec spec;
        PlatformAudioRenderFn render;
        PlatformAudioResult result;
    } cases[] = {
        {"no channels", Spec(44100, 0, 512), &Counter::Render, kPlatformAudioBadFormat},
        {"no render function", Spec(44100, 1, 512), nullptr, kPlatformAudioBadFormat},
        {"huge block", Spec(44100, 1, 1u << 20), &Counter::Render, kPlatformAudioBadFormat},
    };
    for (const Case& c : cases) {
        PlatformNullAudioOutput out;
        EXPECT_EQ(out.Open(c.spec, c.render, &counter), c.result) << c.what;
        EXPECT_STRNE(out.ErrorText(), "") << c.what;
        EXPECT_FALSE(out.IsOpen()) << c.what;
    }

    PlatformNullAudioOutput out;
    EXPECT_EQ(out.Start(), kPlatformAudioNotOpen);
    EXPECT_STRNE(out.ErrorText(), "");
    ASSERT_EQ(out.Open(Spec(0, 1, 512), &Counter::Render, &counter), kPlatformAudioOk);
    EXPECT_EQ(out.SampleRate(), 44100u);  // rate 0 means 44100
    // The output is open from the call above, so even a valid request is refused until it is
    // closed.
    EXPECT_EQ(out.Open(Spec(44100, 1, 512), &Counter::Render, &counter),
              kPlatformAudioAlreadyOpen);

    PlatformNullAudioOptions options;
    options.mWavPath = "/nonexistent-folder/out.wav";
    PlatformNullAudioOutput noFile(options);
    // The file is created in Open, so a bad path is reported there, with the path in the message,
    // and leaves the output closed.
    EXPECT_EQ(noFile.Open(Spec(44100, 1, 512), &Counter::Render, &counter), kPlatformAudioFailed);
    EXPECT_NE(std::string(noFile.ErrorText()).find("/nonexistent-folder/out.wav"),
              std::string::npos);
    EXPECT_FALSE(noFile.IsOpen());
}

TEST(PlatformNullAudioOutput, WavFileHoldsEveryPulledFrameAndSilenceForRefusedBlocks)
{
    const std::string path = TempPath("null-output");
    PlatformNullAudioOptions options;
    options.mPacing = kPlatformPaceAsFastAsPossible;
    // 1000 frames in blocks of 100 make ten calls.
    options.mFrameLimit = 1000;
    options.mWavPath = path.c_str();
    Counter counter;
    counter.mChannels = 2;
    counter.mFailEvery = 3;  // calls 3, 6 and 9 (frames 200..299, 500..599, 800..899) refuse
    {
        PlatformNullAudioOutput out(options);
        ASSERT_EQ(out.Open(Spec(48000, 2, 100), &Counter::Render, &counter), kPlatformAudioOk);
        ASSERT_EQ(out.Start(), kPlatformAudioOk);
        ASSERT_TRUE(out.WaitUntilFinished(10000));
        // The file is read only after Close, when its samples and the sizes in its header are
        // complete.
        out.Close();
        EXPECT_FALSE(out.WavFailed());
        EXPECT_STREQ(out.ErrorText(), "");
    }
    const std::vector<uint8_t> file = ReadFile(path);
    std::remove(path.c_str());
    ASSERT_EQ(file.size(), 44u + 1000u * 2 * 4);
    // Bytes 40 to 43 hold the size of the sample data, lowest byte first: 1000 frames of 2
    // channels with 4 bytes each.
    EXPECT_EQ(file[40] | file[41] << 8 | file[42] << 16 | file[43] << 24, 8000);
    for (uint32_t f = 0; f < 1000; f++) {
        // Calls count from 1, so frame 250 belongs to call 250 / 100 + 1 = 3 and is silent, while
        // frame 300 belongs to call 4 and holds its number. The numbers Render wrote before it
        // returned false must not reach the file.
        const bool refused = (f / 100 + 1) % 3 == 0;
        ASSERT_EQ(SampleAt(file, 2 * f), refused ? 0 : int32_t(f)) << f;
        ASSERT_EQ(SampleAt(file, 2 * f + 1), refused ? 0 : -int32_t(f)) << f;
    }
}

TEST(PlatformNullAudioOutput, InstalledFactoryMakesTheProcessOutputs)
{
    struct Made {
        int count = 0;
        static PlatformAudioOutput* Make(void* context)
        {
            static_cast<Made*>(context)->count++;
            return new PlatformNullAudioOutput();
        }
    } made;
    PlatformSetAudioOutputFactory(&Made::Make, &made);
    PlatformAudioOutput* out = PlatformNewAudioOutput();
    // Reset before the first ASSERT, which leaves the test on failure: the factory would otherwise
    // keep a pointer to the local object.
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(made.count, 1);
    Counter counter;
    EXPECT_EQ(out->Open(Spec(44100, 1, 512), &Counter::Render, &counter), kPlatformAudioOk);
    EXPECT_STREQ(out->DeviceName(), "null");
    // The caller owns what the factory made.
    delete out;
}
