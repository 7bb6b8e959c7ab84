#pragma once

// A character reader over a memory range of the caller's (not copied; it must outlive the
// reader). ReadChar stops at the end of the range and at a zero byte inside it; Read copies
// through zero bytes.

#include "foundation/LCharReader.h"
#include "foundation/LTypes.h"

class LMemReadStream final : public LCharReader {
public:
    LMemReadStream(); // an empty range
    LMemReadStream(const void* data, u64 size) { Init(data, size); }

    // A null pointer or size 0 gives an empty range. The cursor goes to the start.
    void Init(const void* data, u64 size);

    // The byte at the cursor, advancing; at the end or at a zero byte stores 0, returns false
    // and stays.
    bool ReadByte(u8& byte);
    bool ReadChar(u8& byte) override { return ReadByte(byte); }
    // Moves the cursor back one byte, not before the start.
    void Unget() override;
    // Copies min(n, bytes left) bytes, zero bytes included; returns the count.
    u32 Read(void* buffer, u32 n) override;

    // Bytes between the cursor and the end.
    u64 Remaining() const { return u64(mEnd - mCursor); }

private:
    const u8* mStart;  // not owned
    const u8* mEnd;    // not owned
    const u8* mCursor; // in [mStart, mEnd]
};
