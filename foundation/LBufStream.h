#pragma once

// A byte stream over memory: a fixed block of the caller's, a growable LByteBuf, or a
// growable byte LArray (element size 1). Always writable. Make one, then call exactly one
// Init function before any other call.
//
// The length is the end of the valid data: the fixed block's size, or for a growable target
// the highest position written. A growable target is sized to exactly the written data by
// Flush, and by the destructor when no error happened. Bytes of a gap left by seeking past
// the length and writing there read as zeros.

#include "foundation/Forward.h"
#include "foundation/LByteStream.h"
#include "foundation/LTypes.h"

class LBufStream final : public LByteStream {
public:
    LBufStream(); // an empty fixed block until an Init function is called
    ~LBufStream() override;

    // A fixed block of size bytes (not owned), all of them valid data. A null block has no
    // room: every write to it fails.
    void InitOnBuffer(void* data, u64 size);
    // The buffer (not owned) grows as written; its old contents are not part of the stream.
    void InitOnHandle(LByteBuf& buffer);
    // The array (not owned, element size 1) grows as written; its old elements are not part
    // of the stream.
    void InitOnArray(LArray& array);

    void Seek(u64 position) override;
    void Flush() override;
    void Write(const void* bytes, u64 count) override;
    void Read(void* destination, u64& count) override;

    u64 Length() const { return mLength; }
    u64 Capacity() const { return mCapacity; }

private:
    void Reset();
    const u8* ReadData() const;

    u64 mCapacity = 0;            // bytes available at mData
    u64 mLength = 0;              // end of the valid data
    u8* mData = nullptr;          // not owned; the fixed block, or the target buffer's data
    LByteBuf* mBuffer = nullptr;  // not owned; the target buffer or null
    LArray* mArray = nullptr;     // not owned; the target array or null
};
