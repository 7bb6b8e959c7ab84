/*
 * Both functions ask the kernel: the link /proc/self/exe, resolved to a real path, names the
 * running program, and stat gives a file's inode.
 */
#include "platform/PlatformProcessInfo.h"

#include "platform/PlatformFileSystem.h"

#include <sys/stat.h>

bool PlatformExecutablePath(std::string& path)
{
    if (PlatformRealPath("/proc/self/exe", path) == PlatformFsStatus::kOk)
        return true;
    path.clear();
    return false;
}

int64_t PlatformFileNode(const char* path)
{
    struct stat info {};
    if (!path || ::stat(path, &info) != 0)
        return -1;
    return int64_t(info.st_ino);
}
