#pragma once

// Writes one chunk of the chunk file format to a byte stream:
//   u32 tag, u32 data length (both big-endian), the data, and one zero pad byte when the length
//   is odd. The length counts the data only, not the header and not the pad.
// Begin writes the header with a zero length; End goes back and fills in the length. Child
// chunks are written to the parent's stream and must be ended before the parent, strictly
// nested:
//   LChunkWriter top;   top.BeginTop(stream, 'YTXS');  top.WriteU32('DSGN');
//   LChunkWriter child; child.Begin(top, 'UDUD');      ...; child.End();
//   top.End();
// Write errors stay in the stream (the caller tests it once at the end). Used by one thread
// at a time, like its stream.

#include "foundation/Forward.h"
#include "foundation/LTypes.h"

class LChunkWriter {
public:
    LChunkWriter() = default;
    LChunkWriter(const LChunkWriter&) = delete;
    LChunkWriter& operator=(const LChunkWriter&) = delete;

    // Starts a chunk at the stream's position (stream not owned).
    void BeginTop(LByteStream& stream, u32 tag);
    // Starts a chunk at the parent's stream position, inside the parent.
    void Begin(LChunkWriter& parent, u32 tag);
    // Writes the length at the header (seeking there and back) and a pad byte when it is odd.
    // A chunk longer than a u32 can say is a write error.
    void End();

    void WriteU8(u8 value);
    void WriteU32(u32 value); // big-endian
    void WriteBytes(const void* bytes, u64 count);
    // The text up to its first zero byte with every CR and every CR LF pair written as one
    // LF, then a zero byte. Null writes only the zero byte.
    void WriteString(const char* text);

    LByteStream* Stream() const { return mStream; }

private:
    u64 mStart = 0;                // stream position of the chunk header
    LByteStream* mStream = nullptr; // not owned
};
