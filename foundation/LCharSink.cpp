#include "foundation/LCharSink.h"

#include <cstring>

LCharSink::LCharSink(char* buffer, u32 capacity)
    : mCapacity(buffer ? capacity : 0), mBuffer(buffer)
{
    Clear();
}

const char* LCharSink::CStr() const
{
    return mCapacity ? mBuffer : "";
}

void LCharSink::Clear()
{
    mError = 0;
    mLength = 0;
    if (mCapacity)
        mBuffer[0] = 0;
}

void LCharSink::Reset()
{
    Clear();
}

void LCharSink::Append(const char* bytes, u32 n)
{
    // Without room even for the NUL nothing is written; the guard keeps the room from wrapping.
    u32 room = mCapacity ? mCapacity - mLength - 1 : 0;
    u32 k = n < room ? n : room;
    if (k) {
        std::memcpy(mBuffer + mLength, bytes, k);
        mLength += k;
        mBuffer[mLength] = 0;
    }
    if (k < n)
        mError = 1;
}
