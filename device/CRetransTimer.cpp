/*
 * Estimates the retransmission time from acknowledgement delays and sizes the send window. OnSend
 * and OnAck count the packets in flight, and OnAck feeds the estimate and grows the window.
 * OnDupAck and OnTimeout shrink it to 1 and enter phase 1, which the next counted acknowledgement
 * ends.
 */
#include "device/CRetransTimer.h"

#include <algorithm>

namespace {

constexpr u32 kInitialSmoothed = 8000;  // 1000 ms in eighths
constexpr u32 kMaxSmoothed = 8000;

}  // namespace

CRetransTimer::CRetransTimer(LTicks now) : mSendTime(now)
{
}

void CRetransTimer::Reset(LTicks now)
{
    mWindow = 1;
    mThreshold = mMaxWindow;
    mInFlight = 0;
    mCounter = 0;
    mPhase = 0;
    mSmoothed = kInitialSmoothed;
    mVariance = 0;
    mSendTime = now;
    mLastSample = 1000;
    mTiming = 0;
}

void CRetransTimer::SetMaxWindow(u32 max)
{
    mMaxWindow = std::max<u32>(1, max);
    mWindow = std::min(mWindow, mMaxWindow);
    mThreshold = std::min(mThreshold, mMaxWindow);
}

u32 CRetransTimer::Rto() const
{
    return (mVariance & 0x3FFFFFFFu) + mSmoothed / 8;
}

void CRetransTimer::OnSend(LTicks now)
{
    // Only the first packet sent with none in flight is timed.
    if (mInFlight++ == 0) {
        mSendTime = now;
        mTiming = 1;
    }
}

void CRetransTimer::OnAck(LTicks now)
{
    // A loss sets the count to 0, so acknowledgements that arrive before the next send change
    // nothing.
    if (mInFlight == 0)
        return;
    --mInFlight;
    u32 sample = mLastSample;
    if (mTiming) {
        const i32 elapsed = TicksDiff(now, mSendTime);
        sample = elapsed > 0 ? u32(elapsed) : 0;
        mTiming = 0;
        mLastSample = sample;
    }
    // Integer arithmetic as in the classic estimator; err may be negative.
    const i64 err = i64(sample) - i64(mSmoothed / 8);
    // mSmoothed is in eighths of a millisecond. From 8000 and 0, a 200 ms sample gives err -800,
    // smoothed 7200 and variance 800, so Rto is 800 + 900 = 1700 ms.
    const i64 smoothed = std::clamp<i64>(i64(mSmoothed) + err, 0, i64(0xFFFFFFFFu));
    mSmoothed = u32(smoothed);
    mVariance = mVariance - mVariance / 4 + u32(err < 0 ? -err : err);
    if (mPhase == 0) {
        // Below the threshold each acknowledgement adds one; from there on it takes a whole window
        // of them.
        if (mWindow < mThreshold) {
            ++mWindow;
        } else if (mWindow < mMaxWindow) {
            if (++mCounter >= mWindow) {
                ++mWindow;
                mCounter = 0;
            }
        }
    } else {
        mCounter = 0;
        mPhase = 0;
    }
}

void CRetransTimer::OnDupAck()
{
    if (mPhase == 1)
        return;
    mSmoothed = u32(std::min<u64>(2ull * mSmoothed, kMaxSmoothed));
    mThreshold = std::max<u32>(1, mWindow / 2);
    mWindow = 1;
    mInFlight = 0;
    mPhase = 1;
}

void CRetransTimer::OnTimeout()
{
    // Repeated timeouts in one recovery halve the threshold only once.
    if (mPhase != 1) {
        mThreshold = std::max<u32>(1, mWindow / 2);
        mPhase = 1;
    }
    mSmoothed = u32(std::min<u64>(2ull * mSmoothed, kMaxSmoothed));
    mWindow = 1;
    mInFlight = 0;
}
