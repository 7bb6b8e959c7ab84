/*
 * Thin wrappers over POSIX calls for files, folders and links that report a PlatformFsStatus
 * instead of errno. Null and empty paths are refused as kBadName before the system is asked.
 * Functions that return text clear it first and catch a failed allocation, so no exception gets
 * out and memory from the C library is still freed. PlatformFolderReader holds one open folder
 * between Open and Close, and Next steps through its names.
 */
#include "platform/PlatformFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsEmptyPath(const char* path)
{
    return !path || !*path;
}

// Call it directly after the failing call, before anything else can change errno.
PlatformFsStatus StatusOfLastError()
{
    return PlatformFsStatusOfErrno(errno);
}

// kLink can only come from lstat, since stat reports what the link points to.
PlatformItemKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PlatformItemKind::kFile;
    if (S_ISDIR(mode))
        return PlatformItemKind::kFolder;
    if (S_ISLNK(mode))
        return PlatformItemKind::kLink;
    return PlatformItemKind::kOther;
}

} // namespace

PlatformFsStatus PlatformFsStatusOfErrno(int error)
{
    switch (error) {
    case 0:
        return PlatformFsStatus::kOk;
    case EEXIST:
        return PlatformFsStatus::kExists;
    case ENOENT:
        return PlatformFsStatus::kNotFound;
    case ENOTDIR:
        return PlatformFsStatus::kNotFolder;
    case EISDIR:
        return PlatformFsStatus::kIsFolder;
    case ENOTEMPTY:
        return PlatformFsStatus::kNotEmpty;
    case ENAMETOOLONG:
    // EINVAL shares kBadName with a name that is too long.
    case EINVAL:
        return PlatformFsStatus::kBadName;
    case ELOOP:
        return PlatformFsStatus::kLoop;
    case EACCES:
    case EPERM:
    case EROFS:
        return PlatformFsStatus::kDenied;
    default:
        return PlatformFsStatus::kOther;
    }
}

PlatformFsStatus PlatformStat(const char* path, PlatformItemInfo& info, bool followLinks)
{
    // Reset first, so after a failure the caller finds default values and nothing from an earlier
    // call.
    info = PlatformItemInfo{};
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    struct stat st {};
    if ((followLinks ? stat(path, &st) : lstat(path, &st)) != 0)
        return StatusOfLastError();
    info.mKind = KindOfMode(st.st_mode);
    // Drops the file type bits: a mode of 0100644 gives 0644.
    info.mPermissions = uint32_t(st.st_mode & 07777);
    info.mOwner = uint32_t(st.st_uid);
    info.mSize = st.st_size > 0 ? uint64_t(st.st_size) : 0;
    return PlatformFsStatus::kOk;
}

PlatformFsStatus PlatformCreateFile(const char* path, bool privateFile)
{
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    mode_t mode = privateFile ? 0600 : 0666;
    int fd;
    do {
        // O_EXCL makes the check and the creation one step: anything already at path, even a
        // dangling link, gives kExists.
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return StatusOfLastError();
    PlatformFsStatus status = PlatformFsStatus::kOk;
    // The umask may have taken the owner's own bits; a private file is exactly 0600.
    if (privateFile && fchmod(fd, 0600) != 0) {
        // The status is taken before unlink can overwrite errno. The file is removed so that a
        // failed call leaves none behind; a umask of 0200, for example, would have left it at
        // 0400.
        status = StatusOfLastError();
        unlink(path);
    }
    close(fd);
    return status;
}

PlatformFsStatus PlatformMakeFolder(const char* path)
{
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    return mkdir(path, 0777) == 0 ? PlatformFsStatus::kOk : StatusOfLastError();
}

PlatformFsStatus PlatformUnlink(const char* path)
{
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    return unlink(path) == 0 ? PlatformFsStatus::kOk : StatusOfLastError();
}

PlatformFsStatus PlatformRemoveFolder(const char* path)
{
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    if (rmdir(path) == 0)
        return PlatformFsStatus::kOk;
    // POSIX lets rmdir report a folder that is not empty with either code.
    return errno == EEXIST ? PlatformFsStatus::kNotEmpty : StatusOfLastError();
}

PlatformFsStatus PlatformRename(const char* from, const char* to)
{
    if (IsEmptyPath(from) || IsEmptyPath(to))
        return PlatformFsStatus::kBadName;
    // An existing file at the target is replaced, not refused; a caller who wants to keep it must
    // check first.
    return rename(from, to) == 0 ? PlatformFsStatus::kOk : StatusOfLastError();
}

PlatformFsStatus PlatformRealPath(const char* path, std::string& out)
{
    out.clear();
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    // With a null buffer realpath allocates the result, which has to be freed below whether or not
    // the copy works.
    char* resolved = realpath(path, nullptr);
    if (!resolved)
        return StatusOfLastError();
    PlatformFsStatus status = PlatformFsStatus::kOk;
    try {
        out = resolved;
    } catch (...) {
        status = PlatformFsStatus::kOther;
    }
    std::free(resolved);
    return status;
}

PlatformFsStatus PlatformReadLink(const char* path, std::string& out)
{
    out.clear();
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    try {
        std::string buffer(256, '\0');
        for (;;) {
            // readlink adds no terminator and does not say when it cut the text. A target of 300
            // bytes fills the first 256, is read again with 512 and then trimmed to 300.
            ssize_t n = readlink(path, buffer.data(), buffer.size());
            if (n < 0)
                return StatusOfLastError();
            // A result that fills the buffer may have been cut: try again with more room.
            if (size_t(n) < buffer.size()) {
                buffer.resize(size_t(n));
                out.swap(buffer);
                return PlatformFsStatus::kOk;
            }
            // Doubling from 256 lands exactly on this limit of 1 MiB, which is still tried once
            // before giving up.
            if (buffer.size() >= (size_t(1) << 20))
                return PlatformFsStatus::kBadName;
            buffer.resize(buffer.size() * 2);
        }
    } catch (...) {
        return PlatformFsStatus::kOther;
    }
}

PlatformFsStatus PlatformCurrentFolder(std::string& out)
{
    out.clear();
    // Null and 0 let the C library allocate a buffer of the needed size, which is freed below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return StatusOfLastError();
    PlatformFsStatus status = PlatformFsStatus::kOk;
    try {
        out = cwd;
    } catch (...) {
        status = PlatformFsStatus::kOther;
    }
    std::free(cwd);
    return status;
}

PlatformFolderReader::~PlatformFolderReader()
{
    Close();
}

PlatformFsStatus PlatformFolderReader::Open(const char* path)
{
    // The folder held before is closed even if the new path turns out to be bad.
    Close();
    if (IsEmptyPath(path))
        return PlatformFsStatus::kBadName;
    DIR* dir = opendir(path);
    if (!dir)
        return StatusOfLastError();
    mDir = dir;
    return PlatformFsStatus::kOk;
}

bool PlatformFolderReader::Next(std::string& name)
{
    name.clear();
    if (!mDir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on an error, and sets errno only for the error.
        // Next returns false for either.
        errno = 0;
        dirent* entry = readdir(static_cast<DIR*>(mDir));
        if (!entry)
            return false;
        const char* n = entry->d_name;
        // Every folder lists itself and its parent; skipping them keeps a caller that walks down
        // from going in circles.
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        try {
            name = n;
        } catch (...) {
            return false;
        }
        return true;
    }
}

void PlatformFolderReader::Close()
{
    if (mDir) {
        closedir(static_cast<DIR*>(mDir));
        // Cleared so that a second Close, or the destructor after it, does nothing.
        mDir = nullptr;
    }
}
