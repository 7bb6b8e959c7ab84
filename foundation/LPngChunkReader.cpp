/*
 * Checks the signature, then steps from chunk to chunk by a stored offset, so the caller may read
 * some, all or none of a chunk's data between calls to Next. An error is final: later calls return
 * false.
 */
#include "foundation/LPngChunkReader.h"

#include "foundation/LByteStream.h"

#include <cstring>

namespace {

const u8 kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr u64 kCrcSize = 4;

u32 BigEndian32(const u8* b)
{
    // Widened before the shift, as a promoted byte of 0x80 or more would reach the sign bit.
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

} // namespace

LPngChunkReader::LPngChunkReader(LByteStream& stream)
    : mStream(&stream)
{
    u8 signature[8];
    u64 got = sizeof signature;
    mStream->Read(signature, got);
    if (got != sizeof signature || std::memcmp(signature, kSignature, sizeof signature) != 0)
        mError = 1;
    else
        mNext = mStream->Position();
}

bool LPngChunkReader::Next()
{
    if (mError)
        return false;
    mStream->Seek(mNext);
    u8 header[8];
    u64 got = sizeof header;
    mStream->Read(header, got);
    if (got != sizeof header) {
        mError = 1;
        return false;
    }
    mLength = BigEndian32(header);
    mType = BigEndian32(header + 4);
    // A header at 8 with length 13 gives 16 + 13 + 4 = 33.
    u64 after = mStream->Position() + mLength + kCrcSize;
    if (after < mNext) { // wrapped at the top of the range
        mError = 1;
        return false;
    }
    mNext = after;
    return true;
}
