#pragma once

// The simulator's audio output: a stream of integer samples pulled block by block from a render
// client on the output's render thread, on the default or a named output device of the
// platform (PlatformNewAudioOutput, so headless runs get the installed null output).
//
// Threads: Open, Start, Stop, Close and the accessors run on the main thread; the render client
// runs on the render thread, only between Start and Stop. Stop and Close return once the client
// has returned for the last time, so they must not be called while holding a lock the client
// takes (the engine mutex).

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class PlatformAudioOutput;

// What Open asks for.
struct CAudioStreamFormat {
    u32 mSampleRate;    // frames per second; 0: the device's rate
    u8 mChannels;
    u8 mBitsPerSample;
    u8 mSignedInt;      // 1: signed integer samples
    u8 mBigEndian;      // 1: big-endian samples
};

// One render call: the block the device plays. The client fills it through SetOutput.
struct CAudioRenderInfo {
    u32 mFrames;        // frames in the block
    i32* mSamples;      // the block (mFrames × channels samples); not owned
    u32 mByteSize;      // bytes of the block that hold output (set by SetOutput)
    bool mOutputSet;    // SetOutput was called
};

class CAudioOut;

// The render client (context not owned): fills info with byteCount bytes (frames × bytes per
// frame). True gives the block to the device; false plays it as silence. Render thread.
using CAudioRenderClientFn = bool (*)(void* context, CAudioOut* out, CAudioRenderInfo& info,
                                      u32 byteCount);

class CAudioOut {
public:
    CAudioOut() = default;
    virtual ~CAudioOut();  // Close
    CAudioOut(const CAudioOut&) = delete;
    CAudioOut& operator=(const CAudioOut&) = delete;

    virtual bool IsOpen() const { return mOutput != nullptr; }
    // Of the open stream (0 while closed): the rate the device runs at, and the largest block
    // one render call asks for.
    virtual u32 SampleRate() const { return mSampleRate; }
    virtual u32 MaxFrames() const { return mMaxFrames; }
    // Opens the device named deviceName (exact name; empty, null or a name no device has: the
    // default output device) for format; silent until Start. 0 success, 1 failure (already
    // open, a format other than native-order 32-bit signed integers, a device that runs at
    // another rate than the one asked for, or the device refused; ErrorText says why), and then
    // nothing is open.
    virtual u32 Open(const char* deviceName, const CAudioStreamFormat& format);
    // Stops and releases the device; nothing when closed.
    virtual void Close();
    // Starts pulling blocks; false when closed or the device refused.
    virtual bool Start();
    // Stops pulling blocks; nothing when not playing.
    virtual void Stop();
    // Makes the block of info hold byteCount bytes of buffer (at most the block's size; the
    // rest of the block plays as silence). Render client only.
    virtual void SetOutput(CAudioRenderInfo& info, const void* buffer, u32 byteCount);

    // The render client (context not owned); set it before Start. Main thread.
    void SetClient(void* context, CAudioRenderClientFn fn);
    u32 BytesPerFrame() const { return mBytesPerFrame; }
    // Why the last Open or Start failed.
    const char* ErrorText() const { return mError.CStr(); }

private:
    static bool Render(void* self, i32* samples, u32 frames);

    void* mClientContext = nullptr;            // not owned
    CAudioRenderClientFn mClientFn = nullptr;
    PlatformAudioOutput* mOutput = nullptr;    // owned; null while closed
    u32 mBytesPerFrame = 0;
    u32 mMaxFrames = 0;
    u32 mSampleRate = 0;
    LStr mError;
};
