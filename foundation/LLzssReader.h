#pragma once

// Decodes the firmware's LZSS bit stream (no header; bits most significant first):
//   1, then 8 bits            a literal byte;
//   0, then 13 bits d, 4 bits L  a match of L + 3 bytes from d bytes back in the 8192-byte
//                              window; d = 0 ends the stream (no length bits follow).
// The stream also ends where the input ends: at the end offset given to the constructor,
// or where the source stream delivers no more bytes. Bytes at and after the end offset (a
// trailer) are never read. Once ended, the reader stays ended until Rewind.
//
// The source stream is not owned and must outlive the reader.

#include "foundation/Forward.h"
#include "foundation/LBitReader.h"
#include "foundation/LLzssHistory.h"
#include "foundation/LTypes.h"

class LLzssReader {
public:
    static constexpr u32 kIndexBits = 13;
    static constexpr u32 kLengthBits = 4;
    static constexpr u32 kReadAllBlock = 4096;

    // Does not move the stream: the caller positions it at start.
    LLzssReader(LByteStream& stream, u64 start, u64 end);
    LLzssReader(const LLzssReader&) = delete;
    LLzssReader& operator=(const LLzssReader&) = delete;
    ~LLzssReader();

    // Decodes up to n bytes into destination; the count produced (fewer only at the end).
    u32 Read(void* destination, u32 n);
    // The next decoded byte, or 0 at the end; also kept as LastByte().
    u8 ReadByte();
    u8 LastByte() const { return mLastByte; }
    // Appends decoded bytes up to, not including, a zero byte or the end.
    void ReadCStr(LTextSink& sink);
    // Decodes everything left into output, in blocks of kReadAllBlock bytes.
    void ReadAll(LByteStream& output);
    // Back to the start offset: drops the bits held, the pending match and the end state.
    // The window and its ring position are kept.
    void Rewind();

    bool IsEnded() const { return mEnded != 0; }

private:
    LByteStream& mStream; // not owned
    u64 mStart;
    u64 mEnd;
    LBitReader mBits;
    LLzssHistory mHistory;
    u32 mPendingIndex = 0; // next byte of the match buffer to deliver
    u32 mPendingCount = 0; // bytes of the current match
    u8 mLastByte = 0;
    u8 mEnded = 0;         // an end marker was met or the input ran out
};
