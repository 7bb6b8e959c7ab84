/*
 * Wraps one POSIX descriptor, held in mFd, where -1 means that no file is open. Each way of
 * opening first closes the old descriptor and stores the new one only on success, so a failed open
 * leaves the object closed. Reads and writes pass their offset along and loop until done, without
 * a shared file position. Calls interrupted by a signal are repeated, except close, and errno is
 * turned into a result code before returning.
 */
#include "platform/PlatformFile.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Largest single transfer; longer ones loop (Linux moves at most about 2 GiB per call).
constexpr uint64_t kMaxTransfer = uint64_t(1) << 30;

// Codes not listed, such as EACCES, ENOSPC and EISDIR, become kPlatformFileOther.
int32_t MapErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPlatformFileBadPath;
    case EEXIST:
        return kPlatformFileExists;
    default:
        return kPlatformFileOther;
    }
}

bool OffsetFits(uint64_t offset, uint64_t count)
{
    // Subtracts instead of adding so that nothing can wrap: with offset at limit - 10, a count of
    // 10 fits and 11 does not.
    uint64_t limit = uint64_t(INT64_MAX);
    return offset <= limit && count <= limit - offset;
}

} // namespace

PlatformFile::~PlatformFile()
{
    // The result is dropped here; a caller who needs it must call Close itself.
    Close();
}

int32_t PlatformFile::OpenReadOnly(const char* path)
{
    Close();
    if (!path || !*path)
        return kPlatformFileBadPath;
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return MapErrno(errno);
    struct stat info {};
    // A read-only open succeeds on a folder, so the folder has to be refused here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return kPlatformFileOther;
    }
    mFd = fd;
    return kPlatformFileOk;
}

int32_t PlatformFile::OpenReadWrite(const char* path)
{
    Close();
    if (!path || !*path)
        return kPlatformFileBadPath;
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return MapErrno(errno); // a folder gives EISDIR
    mFd = fd;
    return kPlatformFileOk;
}

int32_t PlatformFile::Create(const char* path, bool exclusive, uint32_t permissions)
{
    Close();
    if (!path || !*path)
        return kPlatformFileBadPath;
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    int fd;
    do {
        // The permissions matter only when this call creates the file; an existing one keeps its
        // own.
        fd = ::open(path, flags, mode_t(permissions & 07777));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return MapErrno(errno);
    mFd = fd;
    return kPlatformFileOk;
}

int32_t PlatformFile::PRead(uint64_t offset, void* destination, uint64_t count, uint64_t& done)
{
    done = 0;
    if (mFd < 0)
        return kPlatformFileOther;
    if (!OffsetFits(offset, count))
        return kPlatformFileOther;
    auto* out = static_cast<unsigned char*>(destination);
    while (done < count) {
        // A count of 2.5 GiB goes as 1, 1 and 0.5 GiB, if no call comes up short.
        uint64_t want = count - done < kMaxTransfer ? count - done : kMaxTransfer;
        ssize_t got = ::pread(mFd, out + done, size_t(want), off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return MapErrno(errno);
        }
        // The result is still kPlatformFileOk, so callers must compare done with count to notice a
        // short read.
        if (got == 0)
            break; // end of file
        done += uint64_t(got);
    }
    return kPlatformFileOk;
}

int32_t PlatformFile::PWrite(uint64_t offset, const void* bytes, uint64_t count, uint64_t& done)
{
    done = 0;
    if (mFd < 0)
        return kPlatformFileOther;
    if (!OffsetFits(offset, count))
        return kPlatformFileOther;
    auto* in = static_cast<const unsigned char*>(bytes);
    while (done < count) {
        uint64_t want = count - done < kMaxTransfer ? count - done : kMaxTransfer;
        ssize_t put = ::pwrite(mFd, in + done, size_t(want), off_t(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return MapErrno(errno);
        }
        // Without this exit a write that moves nothing would loop forever.
        if (put == 0)
            return kPlatformFileOther; // no progress: treat as full
        done += uint64_t(put);
    }
    return kPlatformFileOk;
}

int32_t PlatformFile::Size(uint64_t& size)
{
    size = 0;
    if (mFd < 0)
        return kPlatformFileOther;
    struct stat info {};
    if (::fstat(mFd, &info) != 0)
        return MapErrno(errno);
    size = uint64_t(info.st_size);
    return kPlatformFileOk;
}

int32_t PlatformFile::Truncate(uint64_t size)
{
    // The size must fit the signed off_t used below.
    if (mFd < 0 || size > uint64_t(INT64_MAX))
        return kPlatformFileOther;
    int rc;
    do {
        rc = ::ftruncate(mFd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? kPlatformFileOk : MapErrno(errno);
}

int32_t PlatformFile::Sync()
{
    if (mFd < 0)
        return kPlatformFileOther;
    int rc;
    do {
        rc = ::fsync(mFd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? kPlatformFileOk : MapErrno(errno);
}

int32_t PlatformFile::Close()
{
    if (mFd < 0)
        return kPlatformFileOk;
    int fd = mFd;
    // Forgotten before closing, so even a failed close leaves the object closed and the number is
    // not used again.
    mFd = -1;
    // Linux releases the descriptor even when close reports EINTR; retrying could close a
    // descriptor another thread has just been given.
    return ::close(fd) == 0 ? kPlatformFileOk : MapErrno(errno);
}
