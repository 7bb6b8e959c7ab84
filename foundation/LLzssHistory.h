#pragma once

// The sliding window of the LZSS decoder: a ring of 1 << indexBits bytes, zero at the start,
// and the buffer that holds the bytes of the match being delivered.
//
// With index bits i and length bits l: window size N = 1 << i, threshold T = (i + l + 1) / 9,
// longest match F = (1 << l) + T. The firmware format uses i = 13, l = 4 (N 8192, T 2, F 18).

#include "foundation/LByteBuf.h"
#include "foundation/LTypes.h"

class LzssWindow {
public:
    // indexBits at most 24, lengthBits at most 8.
    LzssWindow(u32 indexBits, u32 lengthBits);
    LzssWindow(const LzssWindow&) = delete;
    LzssWindow& operator=(const LzssWindow&) = delete;
    virtual ~LzssWindow() = default;

    // False when the window could not be allocated.
    bool IsValid() const { return mWindow.Data() != nullptr; }

    u32 IndexBits() const { return mIndexBits; }
    u32 LengthBits() const { return mLengthBits; }
    u32 Size() const { return mSize; }
    u32 Threshold() const { return mThreshold; }
    u32 MaxMatch() const { return mMaxMatch; }
    u32 RingPos() const { return mRing; }

    // Stores a byte at the ring position and advances it.
    void Put(u8 byte)
    {
        mWindow.Data()[mRing] = byte;
        mRing = (mRing + 1) & (mSize - 1);
    }
    // The byte distance bytes behind the ring position.
    u8 Back(u32 distance) const { return mWindow.Data()[(mRing - distance) & (mSize - 1)]; }

private:
    u32 mIndexBits;
    u32 mLengthBits;
    u32 mSize;      // N
    u32 mThreshold; // T
    u32 mMaxMatch;  // F
    u32 mRing = 0;  // r
    LByteBuf mWindow;
};

class LLzssHistory final : public LzssWindow {
public:
    LLzssHistory(u32 indexBits, u32 lengthBits);

    // False when the window or the match buffer could not be allocated.
    bool IsValid() const { return LzssWindow::IsValid() && mMatch.Data() != nullptr; }

    // Copies a match of count bytes (at most MaxMatch) from distance bytes back into the
    // match buffer, each byte stored in the window at once, so a match may overlap the bytes
    // it produces (distance 1 repeats the last byte).
    void CopyMatch(u32 distance, u32 count);
    const u8* Match() const { return mMatch.Data(); }

private:
    LByteBuf mMatch; // MaxMatch bytes
};
