// The system's sound device through RtAudio.
//
// Every RtAudio call is wrapped in a try block and the error callback is always installed
// (PlatformRtErrors.h); warnings are switched off and never count as a failure.

#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformDenormals.h"
#include "platform/PlatformRtErrors.h"
#include "platform/PlatformThread.h"

#include <RtAudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace {

void OnRtAudioError(RtAudioError::Type type, const std::string& text)
{
    PlatformRtNoteError(type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING,
                        text);
}

RtAudio::Api ToRtApi(PlatformAudioApi api)
{
    switch (api) {
    case kPlatformAudioPulse:
        return RtAudio::LINUX_PULSE;
    case kPlatformAudioAlsa:
        return RtAudio::LINUX_ALSA;
    case kPlatformAudioJack:
        return RtAudio::UNIX_JACK;
    default:
        return RtAudio::UNSPECIFIED;
    }
}

const char* ApiLabel(PlatformAudioApi api)
{
    switch (api) {
    case kPlatformAudioPulse:
        return "PulseAudio";
    case kPlatformAudioAlsa:
        return "ALSA";
    case kPlatformAudioJack:
        return "JACK";
    default:
        return "audio";
    }
}

bool IsCompiled(PlatformAudioApi api)
{
    return PlatformRtIsCompiled<RtAudio>(ToRtApi(api));
}

// The sound systems to look at for api, in order.
std::vector<PlatformAudioApi> Candidates(PlatformAudioApi api)
{
    std::vector<PlatformAudioApi> out;
    if (api == kPlatformAudioAnyApi) {
        for (PlatformAudioApi a : {kPlatformAudioPulse, kPlatformAudioAlsa, kPlatformAudioJack})
            if (IsCompiled(a))
                out.push_back(a);
    } else if (ToRtApi(api) != RtAudio::UNSPECIFIED && IsCompiled(api)) {
        out.push_back(api);
    }
    return out;
}

// RtAudio on one sound system that is compiled in (RtAudio made for one it lacks would quietly
// take another), or null with the reason in error.
std::unique_ptr<RtAudio> MakeRtAudio(PlatformAudioApi api, std::string& error)
{
    try {
        auto rt = std::make_unique<RtAudio>(ToRtApi(api));
        if (rt->getCurrentApi() != ToRtApi(api)) {
            error = std::string(ApiLabel(api)) + " is not available";
            return nullptr;
        }
        rt->showWarnings(false);
        return rt;
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
    } catch (...) {
        error = "unknown error";
    }
    return nullptr;
}

struct DeviceEntry {
    unsigned mIndex = 0;
    RtAudio::DeviceInfo mInfo;
};

// The output devices of one RtAudio that could be probed.
std::vector<DeviceEntry> OutputDevices(RtAudio& rt)
{
    std::vector<DeviceEntry> out;
    try {
        const unsigned n = rt.getDeviceCount();
        for (unsigned i = 0; i < n; i++) {
            DeviceEntry e;
            e.mIndex = i;
            e.mInfo = rt.getDeviceInfo(i);
            if (e.mInfo.probed && e.mInfo.outputChannels > 0)
                out.push_back(std::move(e));
        }
    } catch (...) {
        // A device list that breaks off midway keeps the devices found so far.
    }
    return out;
}

// The default output device among devices: the one marked default, else the one RtAudio names
// as default, else the first.
const DeviceEntry* DefaultDevice(RtAudio& rt, const std::vector<DeviceEntry>& devices)
{
    if (devices.empty())
        return nullptr;
    for (const DeviceEntry& e : devices)
        if (e.mInfo.isDefaultOutput)
            return &e;
    unsigned def = 0;
    try {
        def = rt.getDefaultOutputDevice();
    } catch (...) {
    }
    for (const DeviceEntry& e : devices)
        if (e.mIndex == def)
            return &e;
    return &devices.front();
}

// The real-time priority asked for (SCHED_RR, held to the system's range by RtAudio): above
// ordinary threads, below the system's own audio and interrupt threads.
constexpr int kRealTimePriority = 70;

// One line on standard error, the first time a render thread is found without real-time
// scheduling. Render thread; a single write, the first block only.
void ReportIfNotRealTime()
{
    static std::atomic<bool> reported{false};
    int32_t policy = 0, priority = 0;
    if (PlatformGetThreadScheduling(policy, priority) &&
        (policy == kPlatformPolicyRoundRobin || policy == kPlatformPolicyFifo))
        return;
    if (reported.exchange(true))
        return;
    static const char kText[] =
        "TavrixSet: the audio render thread runs without real-time priority (the system did "
        "not grant it); playback may break up when the machine is busy.\n";
    std::fwrite(kText, 1, sizeof kText - 1, stderr);
}

class PlatformSystemAudioOutput final : public PlatformAudioOutput {
public:
    PlatformSystemAudioOutput() = default;
    ~PlatformSystemAudioOutput() override { Close(); }
    PlatformSystemAudioOutput(const PlatformSystemAudioOutput&) = delete;
    PlatformSystemAudioOutput& operator=(const PlatformSystemAudioOutput&) = delete;

    PlatformAudioResult Open(const PlatformAudioStreamSpec& spec, PlatformAudioRenderFn render,
                             void* context) override;
    PlatformAudioResult Start() override;
    void Stop() override;
    void Close() override;

    bool IsOpen() const override { return mRt != nullptr; }
    bool IsPlaying() const override { return mPlaying; }
    uint32_t SampleRate() const override { return mRate; }
    uint32_t Channels() const override { return mChannels; }
    uint32_t MaxFrames() const override { return mMaxFrames; }
    const char* DeviceName() const override { return mDeviceName.c_str(); }
    const char* ErrorText() const override { return mError.c_str(); }

private:
    static int Callback(void* output, void* input, unsigned frames, double time,
                        RtAudioStreamStatus status, void* self);
    void Render(int32_t* out, uint32_t frames);
    bool TryOpen(std::unique_ptr<RtAudio>& rt, const DeviceEntry& device,
                 const PlatformAudioStreamSpec& spec, std::string& error);

    std::unique_ptr<RtAudio> mRt;  // owned; null while closed
    PlatformAudioRenderFn mRender = nullptr;
    void* mContext = nullptr;  // not owned
    uint32_t mRate = 0;
    uint32_t mChannels = 0;
    uint32_t mMaxFrames = 0;
    std::string mDeviceName;
    std::string mError;
    bool mRealTime = false;
    // Held by the render thread around each client call, and by Stop to wait one out.
    std::mutex mRenderMutex;
    bool mPlaying = false;            // written by the owner under mRenderMutex
    bool mCheckScheduling = false;    // the first block since Start looks at its thread
};

PlatformAudioResult PlatformSystemAudioOutput::Open(const PlatformAudioStreamSpec& spec,
                                                    PlatformAudioRenderFn render, void* context)
{
    mError.clear();
    if (PlatformAudioResult r = PlatformCheckAudioOpen(mRt != nullptr, spec, render, mError);
        r != kPlatformAudioOk)
        return r;
    mRender = render;
    mContext = context;

    const std::string wanted = spec.mDeviceName ? spec.mDeviceName : "";
    const std::vector<PlatformAudioApi> apis = Candidates(spec.mApi);
    if (apis.empty()) {
        mError = std::string(ApiLabel(spec.mApi)) + " support is not built in.";
        return kPlatformAudioNoDevice;
    }
    std::string firstError;
    auto note = [&firstError](PlatformAudioApi api, const std::string& error) {
        if (firstError.empty())
            firstError = std::string(ApiLabel(api)) + ": " + error;
    };

    // A device asked for by name, in every sound system; a named device that is there but
    // does not open is a failure, not a reason to play somewhere else.
    if (!wanted.empty()) {
        for (PlatformAudioApi api : apis) {
            std::string error;
            std::unique_ptr<RtAudio> rt = MakeRtAudio(api, error);
            if (!rt)
                continue;
            for (const DeviceEntry& device : OutputDevices(*rt)) {
                if (device.mInfo.name != wanted)
                    continue;
                if (TryOpen(rt, device, spec, error))
                    return kPlatformAudioOk;
                mError = std::string(ApiLabel(api)) + ": " + error;
                return kPlatformAudioFailed;
            }
        }
    }

    // The default device of the first sound system where it opens. PulseAudio lists a device
    // even when no server runs, so a system that fails hands over to the next.
    bool anyDevice = false;
    for (PlatformAudioApi api : apis) {
        std::string error;
        std::unique_ptr<RtAudio> rt = MakeRtAudio(api, error);
        if (!rt) {
            note(api, error);
            continue;
        }
        const std::vector<DeviceEntry> devices = OutputDevices(*rt);
        const DeviceEntry* device = DefaultDevice(*rt, devices);
        if (!device)
            continue;
        anyDevice = true;
        if (TryOpen(rt, *device, spec, error))
            return kPlatformAudioOk;
        note(api, error);
    }
    if (!anyDevice) {
        mError = "No audio output device was found.";
        if (!firstError.empty())
            mError += " (" + firstError + ")";
        return kPlatformAudioNoDevice;
    }
    mError = firstError;
    return kPlatformAudioFailed;
}

bool PlatformSystemAudioOutput::TryOpen(std::unique_ptr<RtAudio>& rt, const DeviceEntry& device,
                                        const PlatformAudioStreamSpec& spec, std::string& error)
{
    RtAudio::StreamParameters params;
    params.deviceId = device.mIndex;
    params.nChannels = spec.mChannels;
    params.firstChannel = 0;
    RtAudio::StreamOptions options;
    options.streamName = spec.mClientName && *spec.mClientName ? spec.mClientName : "TavrixSet";
    if (spec.mRealTime) {
        options.flags |= RTAUDIO_SCHEDULE_REALTIME;
        options.priority = kRealTimePriority;
    }
    mRealTime = spec.mRealTime;
    unsigned rate = spec.mSampleRate;
    if (rate == 0)
        rate = device.mInfo.preferredSampleRate ? device.mInfo.preferredSampleRate : 44100;
    unsigned frames = spec.mFramesPerBlock ? spec.mFramesPerBlock : 512;

    // The fields the callback reads are set before the stream can call it.
    mChannels = spec.mChannels;
    mMaxFrames = frames;
    PlatformRtClearError();
    try {
        rt->openStream(&params, nullptr, RTAUDIO_SINT32, rate, &frames, &Callback, this, &options,
                       &OnRtAudioError);
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
        mChannels = 0;
        mMaxFrames = 0;
        return false;
    } catch (...) {
        error = "unknown error";
        mChannels = 0;
        mMaxFrames = 0;
        return false;
    }
    bool open = false;
    try {
        open = rt->isStreamOpen();
    } catch (...) {
    }
    const PlatformRtErrorSlot& reported = PlatformRtError();
    if (reported.mFailed || !open || frames == 0) {
        error = reported.mFailed ? reported.mText : std::string("the stream did not open");
        mChannels = 0;
        mMaxFrames = 0;
        try {
            if (open)
                rt->closeStream();
        } catch (...) {
        }
        return false;
    }
    uint32_t actualRate = rate;
    try {
        actualRate = rt->getStreamSampleRate();
    } catch (...) {
    }
    mRate = actualRate ? actualRate : rate;
    mMaxFrames = frames;
    mDeviceName = device.mInfo.name;
    mPlaying = false;
    mRt = std::move(rt);
    return true;
}

PlatformAudioResult PlatformSystemAudioOutput::Start()
{
    mError.clear();
    if (!mRt) {
        mError = "The audio output is not open.";
        return kPlatformAudioNotOpen;
    }
    if (mPlaying)
        return kPlatformAudioOk;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPlaying = true;
        mCheckScheduling = mRealTime;
    }
    PlatformRtClearError();
    std::string error;
    try {
        mRt->startStream();
    } catch (const std::exception& e) {
        error = PlatformRtExceptionText(e.what());
    } catch (...) {
        error = "unknown error";
    }
    if (error.empty() && PlatformRtError().mFailed)
        error = PlatformRtError().mText;
    if (!error.empty()) {
        {
            std::lock_guard<std::mutex> lock(mRenderMutex);
            mPlaying = false;
        }
        mError = error;
        return kPlatformAudioFailed;
    }
    return kPlatformAudioOk;
}

void PlatformSystemAudioOutput::Stop()
{
    if (!mRt || !mPlaying)
        return;
    {
        // Waits for a client call in progress; later callbacks play silence.
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPlaying = false;
    }
    PlatformRtClearError();
    try {
        if (mRt->isStreamRunning())
            mRt->abortStream();
    } catch (...) {
    }
}

void PlatformSystemAudioOutput::Close()
{
    if (!mRt)
        return;
    Stop();
    PlatformRtClearError();
    // Closed here, where a throw can be caught: RtAudio's destructor would close it too, but a
    // throw from a destructor ends the process.
    try {
        if (mRt->isStreamOpen())
            mRt->closeStream();
    } catch (...) {
    }
    mRt.reset();
    mRate = 0;
    mChannels = 0;
    mMaxFrames = 0;
    mDeviceName.clear();
}

int PlatformSystemAudioOutput::Callback(void* output, void*, unsigned frames, double,
                                        RtAudioStreamStatus, void* self)
{
    PlatformFlushDenormals();
    if (output && frames)
        static_cast<PlatformSystemAudioOutput*>(self)->Render(static_cast<int32_t*>(output),
                                                              frames);
    return 0;
}

void PlatformSystemAudioOutput::Render(int32_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    const uint32_t channels = mChannels;
    if (!mPlaying) {
        std::memset(out, 0, size_t(frames) * channels * sizeof(int32_t));
        return;
    }
    if (mCheckScheduling) {
        mCheckScheduling = false;
        ReportIfNotRealTime();
    }
    // Some sound systems may hand out a longer block than the one agreed; it is cut into
    // pieces so that the client never sees more than MaxFrames.
    while (frames > 0) {
        const uint32_t n = std::min(frames, mMaxFrames);
        if (!mRender(mContext, out, n))
            std::memset(out, 0, size_t(n) * channels * sizeof(int32_t));
        out += size_t(n) * channels;
        frames -= n;
    }
}

}  // namespace

PlatformAudioOutput* PlatformNewSystemAudioOutput()
{
    return new PlatformSystemAudioOutput();
}

bool PlatformListAudioOutputDevices(std::vector<PlatformAudioDevice>& out, PlatformAudioApi api,
                                    std::string* error)
{
    const std::vector<PlatformAudioApi> apis = Candidates(api);
    std::vector<PlatformAudioDevice> found;
    bool answered = false;
    std::string firstError = apis.empty() ? std::string(ApiLabel(api)) + " support is not built in"
                                          : std::string();
    for (PlatformAudioApi a : apis) {
        std::string e;
        std::unique_ptr<RtAudio> rt = MakeRtAudio(a, e);
        if (!rt) {
            if (firstError.empty())
                firstError = std::string(ApiLabel(a)) + ": " + e;
            continue;
        }
        answered = true;
        for (const DeviceEntry& device : OutputDevices(*rt)) {
            PlatformAudioDevice d;
            d.mName = device.mInfo.name;
            d.mApi = a;
            d.mOutputChannels = device.mInfo.outputChannels;
            d.mIsDefault = device.mInfo.isDefaultOutput;
            found.push_back(std::move(d));
        }
    }
    if (!answered) {
        if (error)
            *error = firstError;
        return false;
    }
    out.insert(out.end(), found.begin(), found.end());
    return true;
}
