/*
 * Puts a buffer of one block between the caller and LForkStream. Reads and small or unaligned
 * writes pass through mBlock, while runs of whole blocks at aligned positions go directly to or
 * from the file. The base class reads and writes at mPosition, so WriteBack and LoadBlock point it
 * at the block for the transfer and then restore the caller's position. A dirty block has to be
 * written back before the buffer is reused for another part of the file.
 */
#include "foundation/LBufForkStream.h"

#include <cstring>

namespace {

constexpr u64 kBlock = LBufForkStream::kBlockSize;

u64 RoundDown(u64 position)
{
    return position - position % kBlock;
}

} // namespace

LBufForkStream::LBufForkStream(const char* volumeUrl, u32 mode)
    : LForkStream(volumeUrl, mode, 0)
{
}

LBufForkStream::LBufForkStream(LPosixPath path, u32 mode)
    : LForkStream(path, mode, 0)
{
}

LBufForkStream::~LBufForkStream()
{
    // The buffer belongs to this class, so its last changes must go out before the base destructor
    // runs.
    WriteBack();
}

void LBufForkStream::WriteBack()
{
    if (!mDirty)
        return;
    u64 saved = mPosition;
    mPosition = mBlockStart;
    LForkStream::Write(mBlock, mValid);
    mPosition = saved;
    mDirty = 0;
}

void LBufForkStream::DropBlockUnlessHeld()
{
    // A position right at the end of the valid bytes counts as held, so that an append there
    // continues in the same block.
    if (mPosition < mBlockStart || mPosition > mBlockStart + mValid) {
        mBlockStart = mPosition;
        mValid = 0;
    }
}

u64 LBufForkStream::BlockAvail() const
{
    if (mPosition < mBlockStart || mPosition > mBlockStart + mValid)
        return 0;
    return mBlockStart + mValid - mPosition;
}

// Returns the number of bytes read, fewer than a block at the end of the file. The caller sets
// mBlockStart and mValid, and must have no dirty bytes left in the buffer.
u64 LBufForkStream::LoadBlock(u64 start)
{
    u64 saved = mPosition;
    mPosition = start;
    u64 got = kBlock;
    LForkStream::Read(mBlock, got);
    mPosition = saved;
    return got;
}

void LBufForkStream::Seek(u64 position)
{
    if (HasError())
        return;
    WriteBack();
    mPosition = position;
    DropBlockUnlessHeld();
}

void LBufForkStream::Flush()
{
    if (HasError())
        return;
    // The block goes out before the base flush so that its bytes are covered by it.
    WriteBack();
    LForkStream::Flush();
    mBlockStart = mPosition;
    mValid = 0;
}

void LBufForkStream::SeekToEnd()
{
    if (HasError())
        return;
    // Held bytes may extend the file, so they are written before the base class looks for its end.
    WriteBack();
    LForkStream::SeekToEnd();
    DropBlockUnlessHeld();
}

void LBufForkStream::Write(const void* bytes, u64 count)
{
    if (!MayWrite(count))
        return;
    const u8* source = static_cast<const u8*>(bytes);
    u64 remaining = count;
    while (remaining > 0) {
        // A write of 2 * kBlock bytes at position 10 puts kBlock - 10 bytes into the first block,
        // sends one whole block directly and buffers the last 10.
        if (remaining < kBlock || mPosition % kBlock != 0) {
            // WriteBack stores the block from its start, so the file's bytes around the new ones
            // must be loaded first or they would be overwritten.
            if (mValid == 0) {
                mBlockStart = RoundDown(mPosition);
                u64 got = LoadBlock(mBlockStart);
                if (HasError())
                    return;
                u64 offset = mPosition - mBlockStart;
                // Past the end of the file the buffer still holds an earlier block's bytes;
                // the gap up to the position must be zeros.
                if (got < offset)
                    std::memset(mBlock + got, 0, size_t(offset - got));
                mValid = u32(got > offset ? got : offset);
            }
            u64 offset = mPosition - mBlockStart;
            u64 k = kBlock - offset;
            if (remaining < k)
                k = remaining;
            // k is 0 when the position stands at the end of a full block; the code below then
            // writes that block back and starts the next.
            if (k > 0) {
                mDirty = 1;
                std::memcpy(mBlock + offset, source, size_t(k));
                mPosition += k;
                source += k;
                remaining -= k;
                if (mValid < offset + k)
                    mValid = u32(offset + k);
                if (remaining == 0)
                    return;
            }
        }
        WriteBack();
        mBlockStart = mPosition;
        mValid = 0;
        if (HasError())
            return;
        if (remaining >= kBlock) {
            u64 run = RoundDown(remaining);
            LForkStream::Write(source, run);
            if (HasError())
                return;
            source += run;
            remaining -= run;
            mBlockStart = mPosition;
        }
    }
}

void LBufForkStream::Read(void* destination, u64& count)
{
    if (HasError() || count == 0) {
        count = 0;
        return;
    }
    u8* out = static_cast<u8*>(destination);
    u64 wanted = count;
    u64 delivered = 0;
    while (wanted > 0) {
        u64 k = BlockAvail();
        if (wanted < k)
            k = wanted;
        if (k > 0) {
            std::memcpy(out + delivered, mBlock + (mPosition - mBlockStart), size_t(k));
            mPosition += k;
            delivered += k;
            wanted -= k;
            if (wanted == 0)
                break;
        }
        // Pending writes go to the file first: a direct read could miss them, and loading another
        // block would overwrite them.
        WriteBack();
        if (HasError())
            break;
        if (wanted >= kBlock && mPosition % kBlock == 0) {
            u64 got = RoundDown(wanted);
            LForkStream::Read(out + delivered, got); // advances the position
            if (got == 0)
                break;
            delivered += got;
            wanted -= got;
            mBlockStart = mPosition;
            mValid = 0;
            continue;
        }
        u64 start = RoundDown(mPosition);
        u64 got = LoadBlock(start);
        if (HasError())
            break;
        if (got < mPosition - start) {
            // The position lies past the end of the file: nothing to hold, nothing to read.
            mBlockStart = mPosition;
            mValid = 0;
            break;
        }
        mBlockStart = start;
        mValid = u32(got);
        // The block read holds nothing past the position: end of file.
        if (start + got <= mPosition)
            break;
    }
    // After an error or at the end of the file, this is the number of bytes delivered before the
    // loop stopped.
    count = delivered;
}
