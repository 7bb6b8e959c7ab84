/*
 * Pulls blocks of samples from a render callback on a thread of its own and either drops them or
 * writes them to a WAV file. Open prepares the buffer and the file, Start launches the thread,
 * Stop cancels and joins it, and Close stops before it completes the file. The thread reads the
 * stream settings and the buffer without a lock, so they must change only while it is not running.
 * Cancellation and the frame count cross threads as atomics; the end of a limited run is passed on
 * under mDoneMutex.
 */
#include "platform/PlatformNullAudioOutput.h"

#include "platform/PlatformDenormals.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace {

class SteadyClock final : public PlatformAudioClock {
public:
    uint64_t NowMicros() override
    {
        using namespace std::chrono;
        return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void SleepUntil(uint64_t whenMicros, const std::atomic<bool>& cancel) override
    {
        // Short naps, so that Stop is never kept waiting longer than one of them.
        constexpr uint64_t kNapMicros = 2000;
        for (;;) {
            const uint64_t now = NowMicros();
            if (now >= whenMicros || cancel.load(std::memory_order_acquire))
                return;
            // The test above has shown now < whenMicros, so the unsigned difference cannot wrap.
            // With 5000 microseconds to go the naps asked for are 2000, 2000 and at most 1000.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::min(whenMicros - now, kNapMicros)));
        }
    }
};

}  // namespace

PlatformAudioClock& PlatformSteadyAudioClock()
{
    // Built on first use and kept until the program exits, so outputs may hold its address.
    static SteadyClock clock;
    return clock;
}

PlatformNullAudioOutput::PlatformNullAudioOutput(const PlatformNullAudioOptions& options)
    : mPacing(options.mPacing),
      mFrameLimit(options.mFrameLimit),
      mWavPath(options.mWavPath ? options.mWavPath : ""),
      mClock(options.mClock ? options.mClock : &PlatformSteadyAudioClock())
{
}

PlatformNullAudioOutput::~PlatformNullAudioOutput()
{
    Close();
}

PlatformAudioResult PlatformNullAudioOutput::Open(const PlatformAudioStreamSpec& spec,
                                                  PlatformAudioRenderFn render, void* context)
{
    mError.clear();
    if (PlatformAudioResult r = PlatformCheckAudioOpen(mOpen, spec, render, mError);
        r != kPlatformAudioOk)
        return r;
    const uint32_t rate = spec.mSampleRate ? spec.mSampleRate : 44100;
    const uint32_t block = spec.mFramesPerBlock ? spec.mFramesPerBlock : 512;
    try {
        // Allocated before the WAV file is created, so running out of memory leaves no file
        // behind. 512 frames of 2 channels take 1024 samples.
        mBuffer.assign(size_t(block) * spec.mChannels, 0);
    } catch (const std::bad_alloc&) {
        mError = "Out of memory for the audio buffer.";
        return kPlatformAudioFailed;
    }
    if (!mWavPath.empty() && !mWav.Open(mWavPath.c_str(), rate, uint16_t(spec.mChannels))) {
        mError = std::string("The WAV file could not be created: ") + mWav.ErrorText();
        // Close returns at once while mOpen is false, so a failed Open has to empty the buffer
        // itself.
        mBuffer.clear();
        return kPlatformAudioFailed;
    }
    mRender = render;
    mContext = context;
    mRate = rate;
    mChannels = spec.mChannels;
    mBlockFrames = block;
    // Reset here and not in Start: the frame limit counts across Stop and Start until the next
    // Open.
    mFramesPulled.store(0, std::memory_order_release);
    mOpen = true;
    return kPlatformAudioOk;
}

PlatformAudioResult PlatformNullAudioOutput::Start()
{
    mError.clear();
    if (!mOpen) {
        mError = "The audio output is not open.";
        return kPlatformAudioNotOpen;
    }
    // A thread that has reached its frame limit stays joinable until Stop, so Start does nothing
    // in that state either.
    if (mThread.joinable())
        return kPlatformAudioOk;
    // Both flags are reset before the thread exists. Left set, mCancel would end the new run at
    // once; cleared later, mFinished could lose the end of a very short run.
    mCancel.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mDoneMutex);
        mFinished = false;
    }
    try {
        mThread = std::thread(&PlatformNullAudioOutput::ThreadMain, this);
    } catch (const std::system_error& e) {
        mError = std::string("The audio thread could not be started: ") + e.what();
        return kPlatformAudioFailed;
    }
    return kPlatformAudioOk;
}

void PlatformNullAudioOutput::Stop()
{
    if (!mThread.joinable())
        return;
    mCancel.store(true, std::memory_order_release);
    // Waits for a callback in progress to return. It must not be reached from the render callback,
    // since a thread cannot join itself.
    mThread.join();
}

void PlatformNullAudioOutput::Close()
{
    if (!mOpen)
        return;
    // The thread has to be gone before the file is closed and the buffer freed, because Run uses
    // both.
    Stop();
    if (mWav.IsOpen() && !mWav.Close())
        mError = std::string("The WAV file is incomplete: ") + mWav.ErrorText();
    mBuffer.clear();
    mBuffer.shrink_to_fit();
    mOpen = false;
    mRate = 0;
    mChannels = 0;
    mBlockFrames = 0;
}

bool PlatformNullAudioOutput::WaitUntilFinished(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mDoneMutex);
    // The predicate covers spurious wake-ups and a run that ended before the wait began. Without a
    // frame limit mFinished is not set, so the whole time-out passes and the result is false.
    return mDoneCond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return mFinished; });
}

void PlatformNullAudioOutput::ThreadMain(PlatformNullAudioOutput* self)
{
    PlatformFlushDenormals();
    self->Run();
}

void PlatformNullAudioOutput::Run()
{
    const uint64_t start = mClock->NowMicros();
    // Pacing counts from this Start, while mFramesPulled counts from Open; pacing by the latter
    // would make a restarted run wait for frames already pulled.
    uint64_t framesThisRun = 0;
    bool finished = false;
    int32_t* const buffer = mBuffer.data();
    const size_t blockBytes = size_t(mBlockFrames) * mChannels * sizeof(int32_t);
    while (!mCancel.load(std::memory_order_acquire)) {
        const uint64_t pulled = mFramesPulled.load(std::memory_order_relaxed);
        uint32_t frames = mBlockFrames;
        if (mFrameLimit) {
            if (pulled >= mFrameLimit) {
                finished = true;
                break;
            }
            // With a limit of 1000 and blocks of 512 this gives 512, then 488; the next pass finds
            // the limit reached.
            frames = uint32_t(std::min<uint64_t>(frames, mFrameLimit - pulled));
        }
        if (mPacing == kPlatformPaceRealTime) {
            // The due time comes from the total, so rounding does not add up: at 44100 Hz, blocks
            // of 512 are due at 11609 and 23219 microseconds, where adding 11609 twice would give
            // 23218.
            mClock->SleepUntil(start + framesThisRun * 1000000u / mRate, mCancel);
            if (mCancel.load(std::memory_order_acquire))
                break;
        }
        // A callback that returns false yields silence, which is still written and counted like
        // any other block.
        if (!mRender(mContext, buffer, frames))
            std::memset(buffer, 0, blockBytes);
        if (mWav.IsOpen())
            mWav.Write(buffer, frames);
        framesThisRun += frames;
        mFramesPulled.store(pulled + frames, std::memory_order_release);
    }
    if (finished) {
        // Set under the lock, so that a waiter cannot miss the notification between testing
        // mFinished and going to sleep. A cancelled run does not get here.
        std::lock_guard<std::mutex> lock(mDoneMutex);
        mFinished = true;
        mDoneCond.notify_all();
    }
}
