#pragma once

// Test helper: an audio output that passes everything to an inner platform output and keeps a
// copy of every block the device is given, so that a test sees exactly what would be played.
// Installed through the platform's output factory (CaptureFactoryScope), so the code under test
// makes it without knowing.

#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformNullAudioOutput.h"
#include "tests/support/ForwardingAudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

// What the capture outputs saw; owned by the test. Any thread; locks mMutex.
struct AudioCapture {
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<int32_t> mSamples;  // the blocks as played, up to kKeep samples
    std::vector<uint32_t> mBlocks;  // the length of every block
    uint64_t mFrames = 0;
    static constexpr size_t kKeep = 1u << 21;

    void Add(const int32_t* samples, uint32_t frames)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (uint32_t i = 0; i < frames && mSamples.size() < kKeep; i++)
                mSamples.push_back(samples ? samples[i] : 0);
            if (mBlocks.size() < kKeep)
                mBlocks.push_back(frames);
            mFrames += frames;
        }
        mChanged.notify_all();
    }
    // Forgets the samples kept so far.
    void ClearSamples()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSamples.clear();
    }
    // Waits until at least n samples are kept, at most timeoutMs (a guard against a hang, not
    // a measurement); a copy of them, empty when they did not come.
    std::vector<int32_t> WaitForSamples(size_t n, uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return mSamples.size() >= n; }))
            return {};
        return mSamples;
    }
    uint64_t Frames()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames;
    }
};

class AudioCaptureOutput final : public ForwardingAudioOutput {
public:
    // inner: owned. api other than kPlatformAudioAnyApi replaces the one Open is asked for.
    AudioCaptureOutput(PlatformAudioOutput* inner, PlatformAudioApi api, AudioCapture* capture)
        : ForwardingAudioOutput(inner), mApi(api), mCapture(capture)
    {
    }

private:
    void OnOpen(PlatformAudioStreamSpec& spec) override
    {
        if (mApi != kPlatformAudioAnyApi)
            spec.mApi = mApi;
    }
    bool OnRender(int32_t* samples, uint32_t frames) override
    {
        const bool ok = CallClient(samples, frames);
        mCapture->Add(ok ? samples : nullptr, frames);  // false: the device plays silence
        return ok;
    }

    const PlatformAudioApi mApi;
    AudioCapture* mCapture;  // not owned
};

// Makes PlatformNewAudioOutput give capture outputs for its lifetime: on null outputs with the
// given options, or on the system's output of one sound system. Main thread.
class CaptureFactoryScope {
public:
    CaptureFactoryScope(AudioCapture* capture, const PlatformNullAudioOptions& nullOptions)
        : mCapture(capture), mNullOptions(nullOptions), mSystem(false)
    {
        PlatformSetAudioOutputFactory(&Make, this);
    }
    CaptureFactoryScope(AudioCapture* capture, PlatformAudioApi systemApi)
        : mCapture(capture), mApi(systemApi), mSystem(true)
    {
        PlatformSetAudioOutputFactory(&Make, this);
    }
    ~CaptureFactoryScope() { PlatformSetAudioOutputFactory(nullptr, nullptr); }
    CaptureFactoryScope(const CaptureFactoryScope&) = delete;
    CaptureFactoryScope& operator=(const CaptureFactoryScope&) = delete;

    // The next outputs are refused (the factory gives null).
    bool mRefuse = false;

private:
    static PlatformAudioOutput* Make(void* self)
    {
        auto* f = static_cast<CaptureFactoryScope*>(self);
        if (f->mRefuse)
            return nullptr;
        if (f->mSystem)
            return new AudioCaptureOutput(PlatformNewSystemAudioOutput(), f->mApi, f->mCapture);
        return new AudioCaptureOutput(new PlatformNullAudioOutput(f->mNullOptions),
                                      kPlatformAudioAnyApi, f->mCapture);
    }

    AudioCapture* mCapture;  // not owned
    PlatformNullAudioOptions mNullOptions;
    PlatformAudioApi mApi = kPlatformAudioAnyApi;
    bool mSystem;
};
