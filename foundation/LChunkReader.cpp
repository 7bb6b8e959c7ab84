/*
 * Parses a chunk header at the stream's position and then bounds reads by the data end it worked
 * out. The reader keeps no position of its own: Remaining compares the shared stream's position
 * with mDataEnd, so moving the stream elsewhere affects every reader on it. Skip must come before
 * OpenSub when walking siblings, because Open takes whatever position the stream has.
 */
#include "foundation/LChunkReader.h"

#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LByteStream.h"
#include "foundation/LStr.h"
#include "foundation/TextScanner.h"

namespace {

constexpr u64 kHeaderSize = 8;
constexpr u32 kTextRoom = 128;

u32 BigEndian32(const u8* b)
{
    // Each byte is widened before its shift, as a promoted signed int could overflow at 24 bits.
    // The bytes 0, 0, 1, 2 give 258.
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

u64 Min(u64 a, u64 b)
{
    return a < b ? a : b;
}

} // namespace

LChunkReader::LChunkReader(LByteStream& stream)
    : mStream(&stream)
{
    Open(~u64(0));
}

LChunkReader::LChunkReader(LByteStream& stream, const LChunkReader& parent)
    : mStream(&stream)
{
    OpenSub(parent);
}

void LChunkReader::OpenSub(const LChunkReader& parent)
{
    mStream = parent.mStream;
    Open(parent.mDataEnd);
}

void LChunkReader::Open(u64 limit)
{
    u64 start = mStream->Position();
    mTag = 0;
    mDataEnd = start;
    mNext = start;
    // The first test keeps the subtraction from wrapping. On this exit the tag is 0 and the data
    // end equals the start, so nothing is left to read.
    if (start > limit || limit - start < kHeaderSize)
        return;
    u8 header[kHeaderSize];
    u64 got = kHeaderSize;
    mStream->Read(header, got);
    if (got != kHeaderSize)
        return;
    u64 dataStart = start + kHeaderSize;
    u64 length = BigEndian32(header + 4);
    // Saturate instead of wrapping for positions near the top of the range.
    u64 room = ~u64(0) - dataStart;
    u64 dataEnd = dataStart + Min(length, room);
    // A chunk at 0 with length 5 has its data at 8 to 13 and the next chunk at 14; a parent ending
    // at 12 clamps both ends to 12.
    u64 next = dataStart + Min(length + (length & 1), room);
    mTag = BigEndian32(header);
    mDataEnd = Min(dataEnd, limit);
    mNext = Min(next, limit);
}

void LChunkReader::Skip()
{
    mStream->Seek(mNext);
}

u64 LChunkReader::Remaining() const
{
    u64 position = mStream->Position();
    return position < mDataEnd ? mDataEnd - position : 0;
}

bool LChunkReader::ReadExact(u8* bytes, u32 n)
{
    if (Remaining() >= n) {
        u64 got = n;
        mStream->Read(bytes, got);
        if (got == n)
            return true;
    }
    // Reached both when the value would cross the data end and when the stream delivered too few
    // bytes.
    mStream->Seek(mDataEnd);
    return false;
}

bool LChunkReader::ReadU32(u32& value)
{
    u8 bytes[4];
    if (!ReadExact(bytes, 4))
        return false;
    value = BigEndian32(bytes);
    return true;
}

bool LChunkReader::ReadU8(u8& value)
{
    return ReadExact(&value, 1);
}

bool LChunkReader::ReadCStr(LStr& text)
{
    LByteBuf buffer(kTextRoom);
    u64 length = 0;
    {
        // The inner scope matters: the stream's destructor resizes the buffer and may move its
        // block, so the length is saved inside and Data() is called only afterwards.
        LBufStream bytes;
        bytes.InitOnHandle(buffer);
        for (;;) {
            u8 byte = 0;
            if (!ReadExact(&byte, 1))
                return false;
            if (byte == 0)
                break;
            bytes.Write(&byte, 1);
        }
        if (bytes.HasError() || bytes.Length() > 0xFFFFFFFEu)
            return false;
        length = bytes.Length();
    }
    LStr raw(reinterpret_cast<const char*>(buffer.Data()), u32(length));
    text = NormalizeLineEnds(raw, "\n");
    return true;
}
