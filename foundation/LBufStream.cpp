/*
 * Serves reads and writes from one of three memory targets, told apart by whether mBuffer or
 * mArray is set. Writes beyond the current room grow a buffer or an array, while a fixed block
 * refuses them. A growable target may be larger than the written data until Flush cuts it at the
 * position. The destructor flushes too, so the target must outlive the stream.
 */
#include "foundation/LBufStream.h"

#include "foundation/LArray.h"
#include "foundation/LByteBuf.h"

#include <cstring>

LBufStream::LBufStream()
    : LByteStream(kStreamWritable)
{
}

LBufStream::~LBufStream()
{
    // Flush cuts at the position, so the position first moves to the end of the data; otherwise a
    // stream that wrote 10 bytes and then sought back to 4 would keep only 4.
    if ((mBuffer || mArray) && !HasError()) {
        mPosition = mLength;
        LBufStream::Flush();
    }
}

void LBufStream::Reset()
{
    mPosition = 0;
    mMode = kStreamWritable;
    mError = kStreamErrNone;
    mCapacity = 0;
    mLength = 0;
    mData = nullptr;
    mBuffer = nullptr;
    mArray = nullptr;
}

void LBufStream::InitOnBuffer(void* data, u64 size)
{
    Reset();
    mData = static_cast<u8*>(data);
    // A null block has nothing to read and no room to write into.
    mCapacity = data ? size : 0;
    mLength = data ? size : 0;
}

void LBufStream::InitOnHandle(LByteBuf& buffer)
{
    Reset();
    mBuffer = &buffer;
    mData = buffer.Data();
    mCapacity = buffer.Size();
}

void LBufStream::InitOnArray(LArray& array)
{
    Reset();
    mArray = &array;
}

const u8* LBufStream::ReadData() const
{
    // The array is asked for its storage on each call because growth may move it; mData stays null
    // for an array target.
    return mArray ? mArray->Data() : mData;
}

void LBufStream::Seek(u64 position)
{
    if (HasError())
        return;
    mPosition = position;
}

void LBufStream::Read(void* destination, u64& count)
{
    if (HasError() || mPosition >= mLength) {
        count = 0;
        return;
    }
    // With length 10 and position 8, a request for 5 bytes delivers 2; running short is not an
    // error.
    u64 k = mLength - mPosition;
    if (count < k)
        k = count;
    if (k != 0)
        std::memcpy(destination, ReadData() + mPosition, size_t(k));
    mPosition += k;
    count = k;
}

void LBufStream::Write(const void* bytes, u64 count)
{
    if (!MayWrite(count))
        return;
    u64 need = mPosition + count;

    if (mArray) {
        // Taken before the write can raise the count, since the gap to be zeroed starts at the old
        // end.
        u32 oldCount = mArray->Count();
        // MayWrite has ruled out a wrapping sum, and a need that fits 32 bits means position and
        // count fit as well, so the casts lose nothing.
        if (need > 0xFFFFFFFFu || !mArray->Write(u32(mPosition), bytes, u32(count))) {
            SetError(kStreamErrWrite);
            return;
        }
        // The array leaves a gap before the position uninitialised.
        if (mPosition > oldCount)
            std::memset(mArray->Data() + oldCount, 0, size_t(mPosition - oldCount));
        mPosition = need;
        if (mLength < mPosition)
            mLength = mPosition;
        return;
    }

    if (mBuffer && need > mCapacity && need <= 0xFFFFFFFFu) {
        // Doubling growth; on failure ask for less spare room, down to none.
        u64 extra = need;
        // A need of 100 asks for 100 spare bytes, then 50, 25, 12, 6, 3, 1 and 0. If even that
        // fails, the capacity stays as it was and the check after the loop records the error.
        for (;;) {
            u64 room = 0xFFFFFFFFu - need;
            u32 ask = u32(extra < room ? extra : room);
            if (mBuffer->Reserve(u32(need), ask, true)) {
                mData = mBuffer->Data();
                mCapacity = mBuffer->Size();
                break;
            }
            if (extra == 0)
                break;
            extra /= 2;
        }
    }

    // A write that does not fit is refused whole: no byte is stored and the position stays.
    if (need > mCapacity) {
        SetError(kStreamErrWrite);
        return;
    }
    // A growable buffer's bytes past the length are stale; a gap must read as zeros.
    if (mBuffer && mPosition > mLength)
        std::memset(mData + mLength, 0, size_t(mPosition - mLength));
    std::memcpy(mData + mPosition, bytes, size_t(count));
    mPosition = need;
    if (mLength < mPosition)
        mLength = mPosition;
}

void LBufStream::Flush()
{
    if (HasError())
        return;
    if (mBuffer) {
        u64 oldLength = mLength;
        if (mPosition > 0xFFFFFFFFu || !mBuffer->Resize(u32(mPosition), true)) {
            SetError(kStreamErrWrite);
            return;
        }
        // Resizing may move the block, so the pointer is fetched again before the gap is zeroed
        // through it.
        mData = mBuffer->Data();
        mCapacity = mBuffer->Size();
        if (mPosition > oldLength)
            std::memset(mData + oldLength, 0, size_t(mPosition - oldLength));
        mLength = mPosition;
        return;
    }
    if (mArray) {
        u32 oldCount = mArray->Count();
        if (mPosition > 0xFFFFFFFFu || !mArray->SetCount(u32(mPosition))) {
            SetError(kStreamErrWrite);
            return;
        }
        // Elements the stream never wrote: old contents below the old count are kept as the
        // array had them, new ones are zeroed.
        u64 from = oldCount > mLength ? oldCount : mLength;
        if (mPosition > from)
            std::memset(mArray->Data() + from, 0, size_t(mPosition - from));
        mLength = mPosition;
        return;
    }
    if (!IsWritable()) {
        SetError(kStreamErrNotWritable);
        return;
    }
    mLength = mPosition;
}
