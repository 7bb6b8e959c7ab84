#pragma once

// An audio output without a sound device: its own thread pulls blocks from the render callback,
// either paced like a device playing in real time or as fast as the callback allows, and may
// write the samples to a WAV file. Headless runs, offline rendering, tests and benchmarks use
// it in place of the system's output; callback, threading and locking are those of
// PlatformAudioOutput.
//
// Pacing: the first block after Start is pulled at once, block k when the clock reaches
// Start + (frames pulled before it) / rate, as a device would ask for them. With a frame limit
// exactly that many frames are pulled (the last block shorter), then the thread rests until Stop.

#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformWavWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The time source of the paced output. Tests give one whose time they move by hand.
class PlatformAudioClock {
public:
    virtual ~PlatformAudioClock() = default;
    // Microseconds from an arbitrary start; never goes backwards. Any thread.
    virtual uint64_t NowMicros() = 0;
    // Returns once NowMicros() >= when, or soon after cancel became true. Render thread.
    virtual void SleepUntil(uint64_t whenMicros, const std::atomic<bool>& cancel) = 0;
};

// The monotonic clock of the system.
PlatformAudioClock& PlatformSteadyAudioClock();

enum PlatformAudioPacing : int32_t {
    kPlatformPaceRealTime = 0,
    kPlatformPaceAsFastAsPossible = 1,
};

struct PlatformNullAudioOptions {
    PlatformAudioPacing mPacing = kPlatformPaceRealTime;
    uint64_t mFrameLimit = 0;         // frames to pull in all; 0 without limit
    const char* mWavPath = nullptr;   // WAV file to write, or null; copied by the constructor
    PlatformAudioClock* mClock = nullptr;  // not owned; null for PlatformSteadyAudioClock
};

class PlatformNullAudioOutput final : public PlatformAudioOutput {
public:
    explicit PlatformNullAudioOutput(const PlatformNullAudioOptions& options = {});
    ~PlatformNullAudioOutput() override;  // closes
    PlatformNullAudioOutput(const PlatformNullAudioOutput&) = delete;
    PlatformNullAudioOutput& operator=(const PlatformNullAudioOutput&) = delete;

    // The device name is ignored; rate 0 means 44100; the block size (0 means 512) is
    // MaxFrames. Creates the WAV file when one was given (kPlatformAudioFailed when it cannot).
    PlatformAudioResult Open(const PlatformAudioStreamSpec& spec, PlatformAudioRenderFn render,
                             void* context) override;
    PlatformAudioResult Start() override;
    void Stop() override;
    // Also completes the WAV file.
    void Close() override;

    bool IsOpen() const override { return mOpen; }
    bool IsPlaying() const override { return mThread.joinable(); }
    uint32_t SampleRate() const override { return mRate; }
    uint32_t Channels() const override { return mChannels; }
    uint32_t MaxFrames() const override { return mBlockFrames; }
    const char* DeviceName() const override { return mOpen ? "null" : ""; }
    const char* ErrorText() const override { return mError.c_str(); }

    // Frames pulled since Open. Any thread.
    uint64_t FramesPulled() const { return mFramesPulled.load(std::memory_order_acquire); }
    // Waits until the frame limit has been reached, at most timeoutMs (a guard against a hang,
    // not a measurement). True when it was reached. Owner's thread.
    bool WaitUntilFinished(uint32_t timeoutMs);
    // True once writing the WAV file failed (Close then says why in ErrorText). Owner's thread
    // after Stop.
    bool WavFailed() const { return mWav.Failed(); }

private:
    static void ThreadMain(PlatformNullAudioOutput* self);
    void Run();

    const PlatformAudioPacing mPacing;
    const uint64_t mFrameLimit;
    const std::string mWavPath;  // empty for none
    PlatformAudioClock* const mClock;  // not owned
    PlatformAudioRenderFn mRender = nullptr;
    void* mContext = nullptr;  // not owned
    bool mOpen = false;
    uint32_t mRate = 0;
    uint32_t mChannels = 0;
    uint32_t mBlockFrames = 0;
    std::string mError;
    std::vector<int32_t> mBuffer;  // one block; sized by Open
    PlatformWavWriter mWav;        // written by the render thread while playing
    std::thread mThread;           // joinable while playing
    std::atomic<bool> mCancel{false};
    std::atomic<uint64_t> mFramesPulled{0};
    std::mutex mDoneMutex;  // guards mFinished
    std::condition_variable mDoneCond;
    bool mFinished = false;
};
