#pragma once

// A file stream with a 512-byte block buffer: many small reads and writes (the chunk reader
// and writer work a few bytes at a time) become transfers of blocks aligned to 512-byte file
// offsets, and long aligned runs go to and from the file directly.
//
// One block is held at a time. Written bytes stay in it (dirty) until the stream moves out of
// it, flushes or is destroyed; every operation first writes a dirty block back. Bytes of a
// gap left by seeking past the end of the file and writing there read as zeros.

#include "foundation/LForkStream.h"
#include "foundation/LTypes.h"

class LBufForkStream final : public LForkStream {
public:
    static constexpr u32 kBlockSize = 512;

    // The file named by a volume URL, or by a POSIX path.
    LBufForkStream(const char* volumeUrl, u32 mode);
    LBufForkStream(LPosixPath path, u32 mode);
    ~LBufForkStream() override; // writes a dirty block back, then closes

    void Seek(u64 position) override;
    // Writes the block back and makes the file end at the position.
    void Flush() override;
    void Write(const void* bytes, u64 count) override;
    void Read(void* destination, u64& count) override;
    void SeekToEnd() override;

private:
    void WriteBack();
    // Drops the block when the position lies outside it.
    void DropBlockUnlessHeld();
    // Bytes of the block from the position on (0 when the position is outside the block).
    u64 BlockAvail() const;
    // Reads up to one block of the file at start into the block buffer; the count read.
    u64 LoadBlock(u64 start);

    // While mValid > 0, mBlockStart is a multiple of kBlockSize and the position lies in
    // [mBlockStart, mBlockStart + mValid].
    u64 mBlockStart = 0; // file offset of the block
    u32 mValid = 0;      // bytes of the block that hold file data
    u8 mDirty = 0;       // the block holds bytes not yet in the file
    u8 mBlock[kBlockSize];
};
