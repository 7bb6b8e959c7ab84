#pragma once

// Reads one chunk of the chunk file format at the current position of a byte stream:
//   u32 tag, u32 data length (both big-endian), the data, and one pad byte when the length
//   is odd (the next chunk starts at an even distance from the data start).
// Reads never pass the chunk's data end: a value that would straddle it is not read at all
// and the stream is left at the data end, so every later read of the chunk fails at once.
// A chunk opened inside a parent is clamped to the parent's data end; a header that does not
// fit gives tag 0, which readers take as the end of the enclosing chunk.
//
// Walking the children of a chunk:
//   LChunkReader child(stream, parent);
//   while (child.Tag() != 0) { ...read...; child.Skip(); child.OpenSub(parent); }
//
// Read failures are reported as false; stream errors stay in the stream.

#include "foundation/Forward.h"
#include "foundation/LTypes.h"

class LChunkReader {
public:
    // Opens a chunk at the stream's position with no parent limit (stream not owned).
    explicit LChunkReader(LByteStream& stream);
    // Opens a chunk at the stream's position inside parent (same stream).
    LChunkReader(LByteStream& stream, const LChunkReader& parent);

    // Reopens this reader on the chunk at the stream position, inside parent.
    void OpenSub(const LChunkReader& parent);
    // Moves the stream to the following chunk, past padding and unread data.
    void Skip();

    bool ReadU32(u32& value);
    bool ReadU8(u8& value);
    // A NUL-terminated text with every line end (CR, LF, CR LF, LF CR) turned into LF. False,
    // and text unchanged, when the chunk ends or a read fails before the zero byte.
    bool ReadCStr(LStr& text);

    u32 Tag() const { return mTag; }
    u64 DataEnd() const { return mDataEnd; }
    u64 Next() const { return mNext; }
    // Bytes left before the data end.
    u64 Remaining() const;

private:
    void Open(u64 limit);
    // Reads n bytes (n <= 8) when they all lie before the data end; else moves to the data
    // end and returns false.
    bool ReadExact(u8* bytes, u32 n);

    LByteStream* mStream; // not owned
    u64 mDataEnd = 0;     // stream position just past the data
    u64 mNext = 0;        // stream position of the following chunk
    u32 mTag = 0;         // 0 when no chunk could be opened
};
