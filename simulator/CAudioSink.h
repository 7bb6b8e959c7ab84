#pragma once

// The simulator engine's audio sink: owns the audio output while it plays, asks the engine's
// render source for each block, and turns the four-lane sums the engine pushes into mono
// 32-bit signed samples at 44100 Hz.
//
// One block: the output's render thread calls the sink, which sets frames requested to the
// block's length and frames written to 0 and calls the render source; the source pushes one
// lane sum per frame (Push), and whatever it did not push plays as silence. The sample buffer
// is sized once when the output opens; the render path allocates nothing.
//
// Threads: Open, Start and Close on the main thread, never while holding a lock that the
// render source takes (Close waits for the last block). The render source, Push and the frame
// counters: render thread only, inside the render call.

#include "foundation/LMallocArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "simulator/CAudioOut.h"
#include "simulator/CDspVec.h"

#include <cmath>

class CAudioSink;

// The render source (context not owned): pushes frames lane sums to sink (frames = the sink's
// FramesPending()). Render thread.
using CAudioRenderSourceFn = void (*)(void* context, CAudioSink& sink, u32 frames);

// A lane sum as a sample: sum × 2147483647 (in double), truncated towards zero; sums outside
// -1 … 1 saturate to the 32-bit range, NaN gives 0.
inline i32 SumToSample(f32 sum)
{
    const f64 scaled = f64(sum) * 2147483647.0;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return 2147483647;
    if (scaled <= -2147483648.0)
        return -2147483647 - 1;
    return i32(scaled);
}

// The four lanes of v added as ((lane 0 + lane 1) + (lane 2 + lane 3)) in f32, as a sample.
inline i32 LaneSumToSample(const CDspVec& v)
{
    return SumToSample((Lane(v, 0) + Lane(v, 1)) + (Lane(v, 2) + Lane(v, 3)));
}

class CAudioSink {
public:
    static constexpr CAudioStreamFormat kFormat = {44100, 1, 32, 1, 0};

    CAudioSink();
    ~CAudioSink();  // Close
    CAudioSink(const CAudioSink&) = delete;
    CAudioSink& operator=(const CAudioSink&) = delete;

    // Closes a current output, stores the render source and opens the default output device
    // with kFormat. False (nothing open; ErrorText says why) when the device refuses or the
    // buffer cannot be had.
    bool Open(void* context, CAudioRenderSourceFn fn);
    // Starts the output; false when closed or the device refused.
    bool Start();
    // Stops and deletes the output; nothing when closed.
    void Close();
    bool IsOpen() const { return mOut != nullptr; }
    // The open output, else null (owned by the sink).
    CAudioOut* Output() const { return mOut; }
    const char* ErrorText() const { return mError.CStr(); }

    // Render thread, inside the render call:
    // Stores one frame; frames beyond the requested count are dropped.
    void Push(const CDspVec& laneSum)
    {
        if (mFramesWritten < mFramesRequested)
            mSamples[mFramesWritten++] = LaneSumToSample(laneSum);
    }
    u32 FramesRequested() const { return mFramesRequested; }
    u32 FramesWritten() const { return mFramesWritten; }
    u32 FramesPending() const { return mFramesRequested - mFramesWritten; }

private:
    static bool Client(void* self, CAudioOut* out, CAudioRenderInfo& info, u32 byteCount);

    void* mSourceContext = nullptr;            // not owned
    CAudioRenderSourceFn mSourceFn = nullptr;
    u32 mFramesRequested = 0;                  // of the block being rendered
    u32 mFramesWritten = 0;
    i32* mSamples = nullptr;                   // managed by mSampleBlock
    u32 mSampleCapacity = 0;                   // frames; the output's MaxFrames
    LMallocArray<i32> mSampleBlock;            // after the two fields it manages
    CAudioOut* mOut = nullptr;                 // owned; null while closed
    LStr mError;
};
