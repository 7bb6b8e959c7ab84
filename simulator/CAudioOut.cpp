/*
 * Connects a platform audio device to a render client. Open checks the format, opens the device
 * with Render as its callback and adopts it only once everything fits. While playing, the device
 * calls Render for each block, Render calls the client, and the client answers through SetOutput.
 * The render thread reads the client and the frame size without a lock, so both must be settled
 * before Start.
 */
#include "simulator/CAudioOut.h"

#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "platform/PlatformAudioOutput.h"

#include <algorithm>
#include <bit>
#include <cstring>

// In a destructor the virtual call resolves to this class's Close, even if a derived class
// overrides it.
CAudioOut::~CAudioOut()
{
    Close();
}

u32 CAudioOut::Open(const char* deviceName, const CAudioStreamFormat& format)
{
    mError.InitEmpty();
    if (mOutput) {
        mError.InitCStr("The audio output is already open.");
        return 1;
    }
    const bool bigEndianHost = std::endian::native == std::endian::big;
    if (format.mBitsPerSample != 32 || format.mSignedInt != 1 ||
        (format.mBigEndian != 0) != bigEndianHost || format.mChannels == 0) {
        mError.InitCStr("The audio output plays only 32-bit signed integer samples.");
        return 1;
    }
    PlatformAudioOutput* output = PlatformNewAudioOutput();
    if (!output) {
        mError.InitCStr("No audio output is available.");
        return 1;
    }
    PlatformAudioStreamSpec spec;
    spec.mDeviceName = deviceName;
    spec.mSampleRate = format.mSampleRate;
    spec.mChannels = format.mChannels;
    if (output->Open(spec, &Render, this) != kPlatformAudioOk) {
        mError.InitCStr(output->ErrorText());
        delete output;
        return 1;
    }
    // A device that took another rate would play out of tune and with wrong time constants.
    if (format.mSampleRate != 0 && output->SampleRate() != format.mSampleRate) {
        LStrBuilder text;
        text.AppendCStr("The audio device plays at ");
        WriteInt(output->SampleRate(), text);
        text.AppendCStr(" Hz; the simulator needs ");
        WriteInt(format.mSampleRate, text);
        text.AppendCStr(" Hz.");
        mError.InitCStr(text.CStr());
        output->Close();
        delete output;
        return 1;
    }
    // Set only after every check has passed, so a failed Open leaves the object closed.
    mOutput = output;
    // Bits are rounded up to whole bytes: 32 bits give (32 + 7) / 8 = 4, so a stereo frame takes 8
    // bytes.
    mBytesPerFrame = ((u32(format.mBitsPerSample) + 7) / 8) * format.mChannels;
    mSampleRate = output->SampleRate();
    mMaxFrames = output->MaxFrames();
    return 0;
}

void CAudioOut::Close()
{
    if (!mOutput)
        return;
    // Rendering must end before the device and the frame size go away, because Render uses them.
    Stop();
    mOutput->Close();
    delete mOutput;
    mOutput = nullptr;
    mBytesPerFrame = 0;
    mMaxFrames = 0;
    mSampleRate = 0;
}

bool CAudioOut::Start()
{
    if (!mOutput)
        return false;
    if (mOutput->Start() != kPlatformAudioOk) {
        mError.InitCStr(mOutput->ErrorText());
        return false;
    }
    return true;
}

void CAudioOut::Stop()
{
    if (mOutput)
        mOutput->Stop();
}

void CAudioOut::SetClient(void* context, CAudioRenderClientFn fn)
{
    mClientContext = context;
    mClientFn = fn;
}

void CAudioOut::SetOutput(CAudioRenderInfo& info, const void* buffer, u32 byteCount)
{
    // For 512 mono frames the block is 2048 bytes; a client that gives 1000 has the other 1048
    // cleared. Excess bytes are cut off, and a null buffer clears the whole block.
    const u32 blockBytes = info.mFrames * mBytesPerFrame;
    const u32 n = buffer ? std::min(byteCount, blockBytes) : 0;
    if (n > 0)
        std::memcpy(info.mSamples, buffer, n);
    // The device's block is handed over whole; what the client did not give is silence.
    std::memset(reinterpret_cast<u8*>(info.mSamples) + n, 0, blockBytes - n);
    info.mByteSize = n;
    info.mOutputSet = true;
}

bool CAudioOut::Render(void* self, i32* samples, u32 frames)
{
    auto* out = static_cast<CAudioOut*>(self);
    CAudioRenderInfo info{frames, samples, 0, false};
    const u32 byteCount = frames * out->mBytesPerFrame;
    if (!out->mClientFn || !out->mClientFn(out->mClientContext, out, info, byteCount))
        return false;  // the platform plays the block as silence
    // A client may return true without calling SetOutput; the block is cleared so that its old
    // contents are not played.
    if (!info.mOutputSet)
        std::memset(samples, 0, byteCount);
    return true;
}
