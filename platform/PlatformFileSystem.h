#pragma once

// Plain file system operations on POSIX paths, their errors mapped where they arise.
//
// Paths are absolute or relative to the current folder, as the system calls take them. A
// symbolic link as the last component is never followed when creating (creation is exclusive:
// a link or any other item of that name makes it fail with kExists), unlinking or renaming
// (the link itself goes); PlatformStat follows it only when asked; PlatformRealPath and the
// folder reader follow it. Every function may be called from any thread.

#include <cstdint>
#include <string>

enum class PlatformFsStatus : uint8_t {
    kOk,
    kExists,     // EEXIST
    kNotFound,   // ENOENT: the item or a folder on the way is missing
    kNotFolder,  // ENOTDIR: something on the way is not a folder
    kIsFolder,   // EISDIR
    kNotEmpty,   // ENOTEMPTY, EEXIST from rmdir
    kBadName,    // ENAMETOOLONG, EINVAL, an empty or null path
    kLoop,       // ELOOP: too many symbolic links on the way
    kDenied,     // EACCES, EPERM, EROFS
    kOther,      // everything else
};

enum class PlatformItemKind : uint8_t { kFile, kFolder, kLink, kOther };

struct PlatformItemInfo {
    PlatformItemKind mKind = PlatformItemKind::kOther;
    uint32_t mPermissions = 0;  // the mode's low 12 bits (rwx for owner, group, others; suid...)
    uint32_t mOwner = 0;        // user id
    uint64_t mSize = 0;         // bytes
};

// The item at path; followLinks false describes a symbolic link itself (lstat).
PlatformFsStatus PlatformStat(const char* path, PlatformItemInfo& info, bool followLinks);

// Creates an empty file exclusively (O_CREAT | O_EXCL | O_NOFOLLOW) and closes it. A private
// file gets exactly mode 0600 whatever the umask; any other file 0666 less the umask.
PlatformFsStatus PlatformCreateFile(const char* path, bool privateFile);

// mkdir with 0777 less the umask.
PlatformFsStatus PlatformMakeFolder(const char* path);

PlatformFsStatus PlatformUnlink(const char* path);
// Removes an empty folder.
PlatformFsStatus PlatformRemoveFolder(const char* path);
// rename(2): replaces an existing item at to atomically.
PlatformFsStatus PlatformRename(const char* from, const char* to);

// The canonical absolute path of an existing item, every symbolic link resolved (realpath).
PlatformFsStatus PlatformRealPath(const char* path, std::string& out);
// The text of a symbolic link, unresolved.
PlatformFsStatus PlatformReadLink(const char* path, std::string& out);
// The process's current folder.
PlatformFsStatus PlatformCurrentFolder(std::string& out);

// Maps an errno value to the status above.
PlatformFsStatus PlatformFsStatusOfErrno(int error);

// Lists the names in one folder, "." and ".." left out, in the order the file system gives.
// One reader is used by one thread at a time.
class PlatformFolderReader {
public:
    PlatformFolderReader() = default;
    ~PlatformFolderReader();  // closes
    PlatformFolderReader(const PlatformFolderReader&) = delete;
    PlatformFolderReader& operator=(const PlatformFolderReader&) = delete;

    // Closes what was open, then opens the folder at path.
    PlatformFsStatus Open(const char* path);
    // The next name; false at the end, on an error or when nothing is open.
    bool Next(std::string& name);
    void Close();
    bool IsOpen() const { return mDir != nullptr; }

private:
    void* mDir = nullptr;  // owned: a DIR*
};
