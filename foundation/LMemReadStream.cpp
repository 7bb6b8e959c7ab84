/*
 * Reads by moving one cursor between two fixed pointers; an empty range points all three at a
 * static byte, so none is null.
 */
#include "foundation/LMemReadStream.h"

#include <cstring>

namespace {

const u8 kEmpty[1] = {0};

} // namespace

LMemReadStream::LMemReadStream()
{
    Init(nullptr, 0);
}

void LMemReadStream::Init(const void* data, u64 size)
{
    if (!data || size == 0) {
        mStart = kEmpty;
        mEnd = kEmpty;
    } else {
        mStart = static_cast<const u8*>(data);
        mEnd = mStart + size;
    }
    mCursor = mStart;
}

bool LMemReadStream::ReadByte(u8& byte)
{
    // The end is tested first because mEnd must not be dereferenced.
    if (mCursor == mEnd || *mCursor == 0) {
        byte = 0;
        return false;
    }
    byte = *mCursor++;
    return true;
}

void LMemReadStream::Unget()
{
    // A failed ReadByte did not advance, so Unget after it steps back over the byte before.
    if (mCursor != mStart)
        --mCursor;
}

u32 LMemReadStream::Read(void* buffer, u32 n)
{
    u64 left = Remaining();
    u32 k = left < n ? u32(left) : n;
    if (k != 0)
        std::memcpy(buffer, mCursor, k);
    mCursor += k;
    return k;
}
