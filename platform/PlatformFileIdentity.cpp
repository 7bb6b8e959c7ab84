/*
 * Asks stat for the device and inode numbers behind a path, writing identity only on success.
 */
#include "platform/PlatformFileIdentity.h"

#include <sys/stat.h>

bool PlatformGetFileIdentity(const char* path, PlatformFileIdentity& identity)
{
    struct stat info {};
    if (!path || !*path || ::stat(path, &info) != 0)
        return false;
    identity.mDevice = uint64_t(info.st_dev);
    identity.mInode = uint64_t(info.st_ino);
    return true;
}
