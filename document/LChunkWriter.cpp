/*
 * Writes tagged chunks with big-endian headers to a stream that nested writers share. BeginTop
 * reserves a zero length, and End seeks back to fill it in. A nested chunk must end before its
 * parent, whose length is measured from the stream position.
 */
#include "document/LChunkWriter.h"

#include "foundation/LByteStream.h"

namespace {

constexpr u64 kHeaderSize = 8;

void PutBigEndian32(u8* out, u32 value)
{
    out[0] = u8(value >> 24);
    out[1] = u8(value >> 16);
    out[2] = u8(value >> 8);
    out[3] = u8(value);
}

} // namespace

void LChunkWriter::BeginTop(LByteStream& stream, u32 tag)
{
    mStream = &stream;
    mStart = stream.Position();
    u8 header[kHeaderSize];
    PutBigEndian32(header, tag);
    PutBigEndian32(header + 4, 0);
    stream.Write(header, kHeaderSize);
}

void LChunkWriter::Begin(LChunkWriter& parent, u32 tag)
{
    BeginTop(*parent.mStream, tag);
}

void LChunkWriter::End()
{
    if (!mStream)
        return;
    u64 end = mStream->Position();
    // With a start of 100 and an end of 113 the length is 5, stored at 104.
    u64 length = end >= mStart + kHeaderSize ? end - mStart - kHeaderSize : 0;
    if (length > 0xFFFFFFFFu) {
        mStream->SetError(kStreamErrWrite);
        return;
    }
    u8 bytes[4];
    PutBigEndian32(bytes, u32(length));
    mStream->Seek(mStart + 4);
    mStream->Write(bytes, 4);
    mStream->Seek(end);
    // The pad byte keeps the next chunk on an even offset from this one's start; this chunk's
    // length leaves it out, but a parent's includes it.
    if (length & 1)
        WriteU8(0);
}

void LChunkWriter::WriteU8(u8 value)
{
    mStream->Write(&value, 1);
}

void LChunkWriter::WriteU32(u32 value)
{
    u8 bytes[4];
    PutBigEndian32(bytes, value);
    mStream->Write(bytes, 4);
}

void LChunkWriter::WriteBytes(const void* bytes, u64 count)
{
    if (count)
        mStream->Write(bytes, count);
}

void LChunkWriter::WriteString(const char* text)
{
    static const u8 kLineFeed = '\n';
    if (text) {
        // Runs between CRs go out as they are; a CR, or a CR LF pair, goes out as one LF.
        const char* run = text;
        const char* p = text;
        for (; *p; ++p) {
            if (*p != '\r')
                continue;
            WriteBytes(run, u64(p - run));
            WriteBytes(&kLineFeed, 1);
            // Skipping the LF of a pair keeps "a\r\nb" from gaining a second line feed.
            if (p[1] == '\n')
                ++p;
            run = p + 1;
        }
        WriteBytes(run, u64(p - run));
    }
    // The terminator is written for null text too, which thus reads as an empty string.
    WriteU8(0);
}
