#pragma once

// Shared pieces of the fuzz targets: a check that traps, and a read-only stream over the input
// that traps on a read reaching past a limit the target sets.

#include "foundation/LByteStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzsupport {

inline void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A read-only stream over size bytes at data (not owned). A read that would reach past
// mLimit traps (the reader under test left the range it was given); no limit by default.
class MemStream final : public LByteStream {
public:
    MemStream(const uint8_t* data, size_t size, u64 limit = ~u64(0))
        : LByteStream(kStreamReadOnly), mLimit(limit), mData(data), mSize(size)
    {
    }
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        if (count > mLimit || mPosition > mLimit - count)
            __builtin_trap();
        u64 k = mPosition < mSize ? mSize - mPosition : 0;
        if (k > count)
            k = count;
        if (k)
            std::memcpy(destination, mData + mPosition, size_t(k));
        mPosition += k;
        count = k;
    }

    u64 mLimit;

private:
    const uint8_t* mData; // not owned
    size_t mSize;
};

} // namespace fuzzsupport
