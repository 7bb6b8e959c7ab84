/*
 * Decodes one token at a time into the caller's buffer. A literal goes straight to the output and
 * the window; a match is expanded whole into the history's match buffer and handed out from there,
 * so a Read may stop inside a match and the next one resumes at mPendingIndex. ReadByte, ReadCStr
 * and ReadAll go through Read and share that state.
 */
#include "foundation/LLzssReader.h"

#include "foundation/LByteStream.h"
#include "foundation/LTextSink.h"

LLzssReader::LLzssReader(LByteStream& stream, u64 start, u64 end)
    : mStream(stream), mStart(start), mEnd(end), mHistory(kIndexBits, kLengthBits)
{
    mBits.Init(&mStream, mEnd);
    if (!mHistory.IsValid())
        mEnded = 1;
}

LLzssReader::~LLzssReader() = default;

u32 LLzssReader::Read(void* destination, u32 n)
{
    u8* out = static_cast<u8*>(destination);
    u32 produced = 0;
    while (produced < n) {
        // A new token is read only when the pending match is used up, so CopyMatch cannot
        // overwrite undelivered bytes.
        if (mPendingIndex < mPendingCount) {
            out[produced++] = mHistory.Match()[mPendingIndex++];
            continue;
        }
        if (mEnded)
            break;
        u32 flag = 0;
        if (!mBits.ReadBits(1, flag)) {
            mEnded = 1;
            break;
        }
        if (flag) {
            u32 literal = 0;
            if (!mBits.ReadBits(8, literal)) {
                mEnded = 1;
                break;
            }
            mHistory.Put(u8(literal));
            out[produced++] = u8(literal);
            continue;
        }
        u32 distance = 0;
        u32 length = 0;
        if (!mBits.ReadBits(kIndexBits, distance) || distance == 0 ||
            !mBits.ReadBits(kLengthBits, length)) {
            mEnded = 1;
            break;
        }
        // With threshold 2, length 0 gives 3 bytes and length 15 gives 18, which is MaxMatch.
        u32 count = length + mHistory.Threshold() + 1;
        mHistory.CopyMatch(distance, count);
        mPendingIndex = 0;
        mPendingCount = count;
    }
    return produced;
}

// A returned 0 may also be decoded data. IsEnded turns true only when a read beyond the last byte
// is tried.
u8 LLzssReader::ReadByte()
{
    // Input runs ahead of output (a match's bytes are delivered after its bits were read),
    // so the input position says nothing about whether a byte is left.
    u8 byte = 0;
    if (Read(&byte, 1) != 1)
        byte = 0;
    mLastByte = byte;
    return byte;
}

void LLzssReader::ReadCStr(LTextSink& sink)
{
    u8 byte = 0;
    while (Read(&byte, 1) == 1 && byte != 0)
        sink.Append(reinterpret_cast<const char*>(&byte), 1);
}

void LLzssReader::ReadAll(LByteStream& output)
{
    u8 block[kReadAllBlock];
    for (;;) {
        // A short block marks the end; output of exactly 4096 bytes takes a second pass that
        // writes 0 bytes.
        u32 got = Read(block, kReadAllBlock);
        output.Write(block, got);
        if (got < kReadAllBlock)
            break;
    }
}

void LLzssReader::Rewind()
{
    mStream.Seek(mStart);
    mBits.Drop();
    mPendingIndex = 0;
    mPendingCount = 0;
    // After a failed allocation the reader stays ended, so Read never reaches a null buffer.
    mEnded = mHistory.IsValid() ? 0 : 1;
}
