#pragma once

// Walks the chunks of a PNG image: after the signature, each chunk is u32 length, u32 type
// (both big-endian), the data and a CRC, which is skipped unread. After Next the stream
// stands at the chunk's data.

#include "foundation/Forward.h"
#include "foundation/LTypes.h"

class LPngChunkReader {
public:
    // Reads the 8-byte signature at the stream's position (stream not owned).
    explicit LPngChunkReader(LByteStream& stream);

    // Moves to the next chunk and reads its header. False when the signature was wrong or
    // the header is incomplete (the end of the image).
    bool Next();

    u32 Length() const { return mLength; }
    u32 Type() const { return mType; }
    bool HasError() const { return mError != 0; }

private:
    LByteStream* mStream; // not owned
    u64 mNext = 0;        // stream position of the next chunk
    u32 mLength = 0;
    u32 mType = 0;
    u8 mError = 0;
};
