/*
 * Assembles bit fields through a one-byte buffer whose unread bits stay at the top, so a field may
 * start and end anywhere within a byte.
 */
#include "foundation/LBitReader.h"

#include "foundation/LByteStream.h"

void LBitReader::Init(LByteStream* stream, u64 limit)
{
    mStream = stream;
    mLimit = limit;
    mBitsLeft = 0;
    mByte = 0;
}

bool LBitReader::ReadBits(u32 count, u32& value)
{
    value = 0;
    if (count > 32)
        return false;
    u32 bits = 0;
    while (count > 0) {
        if (mBitsLeft == 0) {
            if (!mStream || mStream->Position() >= mLimit)
                return false;
            u8 byte = 0;
            u64 got = 1;
            mStream->Read(&byte, got);
            if (got != 1)
                return false;
            mByte = byte;
            mBitsLeft = 8;
        }
        // With 3 bits left and a count of 5, the first pass takes 3 and the next takes 2 from a
        // new byte.
        u32 take = count < mBitsLeft ? count : mBitsLeft;
        bits = (bits << take) | (u32(mByte) >> (8 - take));
        mByte = u8(u32(mByte) << take);
        mBitsLeft -= take;
        count -= take;
    }
    value = bits;
    return true;
}
