/*
 * Gives a file the byte stream interface through positioned reads and writes. The stream keeps its
 * own position in mPosition, so Seek touches no file and each transfer passes the offset along.
 * Both constructors end in Open or in an error, and an error already set makes the later
 * operations do nothing.
 */
#include "foundation/LForkStream.h"

#include "foundation/LStr.h"
#include "foundation/VolumeUrl.h"

LForkStream::LForkStream(const char* volumeUrl, u32 mode, u32 flags)
    : LByteStream(mode), mFlags(flags)
{
    LStr path = VolumeUrlToPosixPath(volumeUrl);
    if (path.IsEmpty())
        SetError(kStreamErrOpen);
    else
        Open(path.CStr());
}

LForkStream::LForkStream(LPosixPath path, u32 mode, u32 flags)
    : LByteStream(mode), mFlags(flags)
{
    Open(path.mText);
}

LForkStream::~LForkStream()
{
    if (mOpen)
        mFile.Close();
}

void LForkStream::Open(const char* posixPath)
{
    // Refused before the file is touched, so mOpen stays 0 and the destructor has nothing to
    // close.
    if (mFlags & kForkResource) {
        SetError(kStreamErrOpen);
        return;
    }
    int32_t rc = IsWritable() ? mFile.OpenReadWrite(posixPath) : mFile.OpenReadOnly(posixPath);
    if (rc != kPlatformFileOk) {
        SetError(kStreamErrOpen);
        return;
    }
    mOpen = 1;
}

void LForkStream::Seek(u64 position)
{
    if (HasError())
        return;
    mPosition = position;
}

void LForkStream::Read(void* destination, u64& count)
{
    if (HasError() || count == 0) {
        count = 0;
        return;
    }
    u64 done = 0;
    if (mFile.PRead(mPosition, destination, count, done) != kPlatformFileOk) {
        SetError(kStreamErrRead);
        count = 0;
        return;
    }
    // Advances by the bytes delivered, not those requested: asking for 10 with 4 left moves the
    // position by 4 and sets count to 4.
    mPosition += done;
    count = done;
}

void LForkStream::Write(const void* bytes, u64 count)
{
    if (!MayWrite(count))
        return;
    u64 done = 0;
    if (mFile.PWrite(mPosition, bytes, count, done) != kPlatformFileOk)
        SetError(kStreamErrWrite);
    // Also runs after a failed write, so the position counts the bytes reported as written before
    // the failure.
    mPosition += done;
}

void LForkStream::Flush()
{
    if (HasError())
        return;
    if (!IsWritable()) {
        SetError(kStreamErrNotWritable);
        return;
    }
    // The cut is at the position, not at the furthest byte written: in a 100-byte file, Seek(10),
    // a 5-byte Write and Flush leave 15 bytes.
    if (mFile.Truncate(mPosition) != kPlatformFileOk)
        SetError(kStreamErrWrite);
}

void LForkStream::SeekToEnd()
{
    if (HasError())
        return;
    u64 size = 0;
    if (mFile.Size(size) != kPlatformFileOk) {
        SetError(kStreamErrRead);
        return;
    }
    mPosition = size;
}
