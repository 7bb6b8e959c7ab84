#pragma once

// Audio output: a stream of 32-bit signed integer samples pulled block by block from a render
// callback on the output's own thread.
//
// Two implementations share this interface: the system's sound device (RtAudio over PulseAudio,
// ALSA or JACK; PlatformNewSystemAudioOutput) and a null output that pulls blocks on a thread of
// its own, paced in real time or as fast as possible, optionally into a WAV file
// (PlatformNullAudioOutput.h).
//
// Threads and locking, the same for both:
// - Open, Start, Stop, Close, the destructor and the accessors run on the owner's thread (the
//   main thread in the application); they are not locked against each other.
// - The render callback runs on the output's render thread, never on the owner's, never twice at
//   once, only between Start and Stop, and with denormals flushed to zero
//   (PlatformFlushDenormals). Each call asks for 1 to MaxFrames() frames.
// - Stop and Close return only when the render callback has returned and will not be called
//   again before the next Start. So the owner must not hold, while calling them, a lock that the
//   render callback takes: that would deadlock.
//
// Failures are returned as result codes with a message for the log (ErrorText); nothing throws.

#include <cstdint>
#include <string>
#include <vector>

// Result of the output operations.
enum PlatformAudioResult : int32_t {
    kPlatformAudioOk = 0,
    kPlatformAudioFailed = 1,       // the sound system refused; see ErrorText
    kPlatformAudioNoDevice = 2,     // no output device to open
    kPlatformAudioAlreadyOpen = 3,  // Open on an open output
    kPlatformAudioBadFormat = 4,    // no render function, 0 or over 64 channels, a block over
                                    // 65536 frames or a rate over 1 MHz
    kPlatformAudioNotOpen = 5,      // Start on a closed output
};

// The sound systems behind the system output, in the order an unspecified one is looked for.
enum PlatformAudioApi : int32_t {
    kPlatformAudioAnyApi = 0,  // the first of PulseAudio, ALSA, JACK whose default output opens
    kPlatformAudioPulse = 1,
    kPlatformAudioAlsa = 2,
    kPlatformAudioJack = 3,
};

// Fills frames frames of interleaved samples (one per channel and frame) at samples.
// Returns false when it has nothing to give: the block then plays as silence.
// Render thread only.
using PlatformAudioRenderFn = bool (*)(void* context, int32_t* samples, uint32_t frames);

// What Open asks for.
struct PlatformAudioStreamSpec {
    // Output device by its exact name (PlatformListAudioOutputDevices); null, empty or a name
    // that no device has means the default output device. Not owned; read only during Open.
    const char* mDeviceName = nullptr;
    PlatformAudioApi mApi = kPlatformAudioAnyApi;
    uint32_t mSampleRate = 44100;   // 0: the device's preferred rate
    uint32_t mChannels = 1;
    uint32_t mFramesPerBlock = 512;  // a wish; MaxFrames() tells what the device took
    // The name the output shows in the sound system (JACK client name). Not owned.
    const char* mClientName = "TavrixSet";
    // Real-time scheduling of the render thread where the system grants it (the system's
    // output: RtAudio's real-time thread; under JACK, JACK's own thread). When the render thread
    // runs without it, one line on standard error says so, once per process. The null output
    // ignores it.
    bool mRealTime = true;
};

class PlatformAudioOutput {
public:
    virtual ~PlatformAudioOutput() = default;  // implementations close

    // Opens the device and installs the render callback (context not owned). The output is
    // then open but silent until Start.
    virtual PlatformAudioResult Open(const PlatformAudioStreamSpec& spec,
                                     PlatformAudioRenderFn render, void* context) = 0;
    // Starts pulling blocks. kPlatformAudioOk at once when already playing.
    virtual PlatformAudioResult Start() = 0;
    // Stops pulling blocks; nothing when not playing.
    virtual void Stop() = 0;
    // Stops and releases the device; nothing when closed.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;
    virtual bool IsPlaying() const = 0;
    // Of the open stream (0 while closed): the rate the device runs at (a device may take
    // another rate than the one asked for; the owner decides whether to play), the channels,
    // the largest number of frames one render call asks for.
    virtual uint32_t SampleRate() const = 0;
    virtual uint32_t Channels() const = 0;
    virtual uint32_t MaxFrames() const = 0;
    // The name of the open device ("" while closed).
    virtual const char* DeviceName() const = 0;
    // Why the last failed operation failed ("" when nothing failed since Open started).
    virtual const char* ErrorText() const = 0;
};

// The checks every output's Open makes before it touches a device: kPlatformAudioAlreadyOpen
// when isOpen, kPlatformAudioBadFormat for a render function or stream format that no output
// takes (see the result codes), else kPlatformAudioOk. error gets the message of a failure.
// Owner's thread.
PlatformAudioResult PlatformCheckAudioOpen(bool isOpen, const PlatformAudioStreamSpec& spec,
                                           PlatformAudioRenderFn render, std::string& error);

// One output device of the system.
struct PlatformAudioDevice {
    std::string mName;
    PlatformAudioApi mApi = kPlatformAudioAnyApi;
    uint32_t mOutputChannels = 0;
    bool mIsDefault = false;  // the default output of its sound system
};

// Appends the output devices of one sound system, or of all in the order PulseAudio, ALSA, JACK,
// to out. Devices that cannot be probed are left out. False when no sound system answered
// (out unchanged); *error (optional) then says why. Owner's thread.
bool PlatformListAudioOutputDevices(std::vector<PlatformAudioDevice>& out,
                                    PlatformAudioApi api = kPlatformAudioAnyApi,
                                    std::string* error = nullptr);

// A new, closed output on the system's sound device (RtAudio). Transfers ownership; never null.
PlatformAudioOutput* PlatformNewSystemAudioOutput();

// A new, closed output of the kind the process uses: the system's sound device unless a factory
// was installed (headless runs, offline rendering and benchmarks install one that makes null
// outputs). Transfers ownership; null only when the installed factory gives null.
PlatformAudioOutput* PlatformNewAudioOutput();

// Installs the factory PlatformNewAudioOutput calls (null restores the system's device).
// Set it before outputs are made; main thread only.
using PlatformAudioOutputFactory = PlatformAudioOutput* (*)(void* context);
void PlatformSetAudioOutputFactory(PlatformAudioOutputFactory factory, void* context);
