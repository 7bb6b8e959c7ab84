#pragma once

// Send pacing of a TFTP write: a congestion window over the blocks in flight and the
// retransmission time-out, from a smoothed round-trip time and its variance (all times in
// milliseconds, the smoothed time in eighths of one). Every transfer of the client limits the
// window to 1, so writes are lock-step: one unacknowledged block at a time.

#include "foundation/LTicks.h"
#include "foundation/LTypes.h"

class CRetransTimer {
public:
    explicit CRetransTimer(LTicks now);

    // A new transfer: window 1, threshold = max window, nothing in flight, growing, smoothed
    // time 8000 (1000 ms), no variance, no timed send.
    void Reset(LTicks now);
    // Lowers the largest window to max (at least 1); window and threshold follow it down.
    void SetMaxWindow(u32 max);

    // The retransmission time-out in ms: the variance (low 30 bits) plus smoothed / 8.
    u32 Rto() const;
    // A block was sent; the first one in flight is timed.
    void OnSend(LTicks now);
    // The first block in flight was acknowledged (nothing when none is in flight).
    void OnAck(LTicks now);
    // Another block was acknowledged: back off (once per back-off phase).
    void OnDupAck();
    // The transfer timer expired: back off and double the round-trip time (at most 1000 ms).
    void OnTimeout();

    u32 MaxWindow() const { return mMaxWindow; }
    u32 Window() const { return mWindow; }
    u32 Threshold() const { return mThreshold; }
    u32 InFlight() const { return mInFlight; }
    u32 Phase() const { return mPhase; }
    u32 Smoothed() const { return mSmoothed; }
    u32 Variance() const { return mVariance; }

private:
    u32 mMaxWindow = 1;
    u32 mWindow = 1;
    u32 mThreshold = 1;
    u32 mInFlight = 0;
    u32 mCounter = 0;       // acknowledgements towards the next window step
    u32 mPhase = 0;         // 0 growing, 1 backed off
    u32 mSmoothed = 8000;   // eighths of a ms
    u32 mVariance = 0;      // ms
    LTicks mSendTime;       // of the timed send
    u32 mLastSample = 1000; // ms
    u8 mTiming = 0;         // a send is being timed
};
