/*
 * Pulls mono samples from a render source and hands them to the audio output. Open sizes the
 * sample buffer to the output's largest block and registers Client, which then runs for each
 * block: it resets the counters, lets the source push frames, and passes on what was written.
 */
#include "simulator/CAudioSink.h"

#include <algorithm>

CAudioSink::CAudioSink() : mSampleBlock(&mSamples, &mSampleCapacity) {}

CAudioSink::~CAudioSink()
{
    Close();
    mSampleBlock.Free();  // the manager leaves freeing to its owner
}

bool CAudioSink::Open(void* context, CAudioRenderSourceFn fn)
{
    // Ends any running render thread before the fields it reads are replaced.
    Close();
    mError.InitEmpty();
    mSourceContext = context;
    mSourceFn = fn;
    mFramesRequested = 0;
    mFramesWritten = 0;
    auto* out = new CAudioOut();
    if (out->Open("", kFormat) != 0) {
        mError.InitCStr(out->ErrorText());
        delete out;
        return false;
    }
    if (out->MaxFrames() == 0 || !mSampleBlock.Resize(out->MaxFrames(), false)) {
        mError.InitCStr("The audio buffer could not be allocated.");
        delete out;
        return false;
    }
    out->SetClient(this, &Client);
    mOut = out;
    return true;
}

bool CAudioSink::Start()
{
    if (!mOut)
        return false;
    if (!mOut->Start()) {
        mError.InitCStr(mOut->ErrorText());
        return false;
    }
    return true;
}

void CAudioSink::Close()
{
    if (!mOut)
        return;
    mOut->Close();  // waits for the last block
    delete mOut;
    mOut = nullptr;
}

bool CAudioSink::Client(void* self, CAudioOut* out, CAudioRenderInfo& info, u32 byteCount)
{
    auto* sink = static_cast<CAudioSink*>(self);
    // A block longer than the buffer (the output promises none) renders only what fits.
    sink->mFramesRequested = std::min(byteCount / 4, sink->mSampleCapacity);
    sink->mFramesWritten = 0;
    if (sink->mSourceFn)
        sink->mSourceFn(sink->mSourceContext, *sink, sink->mFramesRequested);
    // If 500 of 512 frames were pushed, this passes 2000 bytes, and SetOutput clears the remaining
    // 48.
    out->SetOutput(info, sink->mSamples, sink->mFramesWritten * 4);
    return true;
}
