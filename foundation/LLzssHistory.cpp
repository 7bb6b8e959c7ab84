/*
 * Sets up a zero-filled LZSS window and copies matches out of it. With 12 index and 4 length bits,
 * the size is 4096, the threshold 17 / 9 = 1 and the longest match 17.
 */
#include "foundation/LLzssHistory.h"

#include <cstring>

LzssWindow::LzssWindow(u32 indexBits, u32 lengthBits)
    : mIndexBits(indexBits), mLengthBits(lengthBits), mSize(u32(1) << indexBits),
      mThreshold((indexBits + lengthBits + 1) / 9), mMaxMatch((u32(1) << lengthBits) + mThreshold),
      mWindow(mSize)
{
    if (mWindow.Data())
        std::memset(mWindow.Data(), 0, mSize);
}

LLzssHistory::LLzssHistory(u32 indexBits, u32 lengthBits)
    : LzssWindow(indexBits, lengthBits), mMatch(MaxMatch())
{
}

void LLzssHistory::CopyMatch(u32 distance, u32 count)
{
    u8* out = mMatch.Data();
    // Each byte is put before the next is fetched, so a match longer than its distance repeats its
    // own output. The count must not exceed MaxMatch(), the size of mMatch.
    for (u32 i = 0; i < count; ++i) {
        u8 byte = Back(distance);
        Put(byte);
        out[i] = byte;
    }
}
