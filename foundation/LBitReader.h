#pragma once

// Reads bit fields, most significant bit of each byte first, from a byte stream, fetching one
// byte at a time. An optional limit is the stream position where the bits end: bytes at or
// beyond it are never fetched.

#include "foundation/Forward.h"
#include "foundation/LTypes.h"

class LBitReader {
public:
    LBitReader() = default;

    // Holds no bits; stream not owned.
    void Init(LByteStream* stream, u64 limit = ~u64(0));
    // Forgets the bits held (after the stream was moved).
    void Drop() { mBitsLeft = 0; }

    // The next count bits (count 0 to 32) as the low bits of value, first bit highest. False
    // with value 0 when the input ends first; the bits taken so far are then lost.
    bool ReadBits(u32 count, u32& value);

private:
    LByteStream* mStream = nullptr; // not owned
    u64 mLimit = ~u64(0);
    u32 mBitsLeft = 0; // bits of mByte not yet read
    u8 mByte = 0;      // the next bit is bit 7
};
