/*
 * Builds candidate paths for a bare file name, tests them in order with stat and returns the first
 * that is not a directory. The executable's folder comes from the /proc/self/exe link and drops
 * out of the search when it is unknown. Running out of memory is caught here and ends as an empty
 * result.
 */
#include "platform/PlatformResourcePath.h"

#include <cstdlib>
#include <new>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(TAVRIX_DATA_DIR) || !defined(TAVRIX_DATA_DIR_FROM_BIN)
#error "TAVRIX_DATA_DIR and TAVRIX_DATA_DIR_FROM_BIN must name the installed data folder"
#endif

namespace {

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string Join(const std::string& folder, const char* name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

std::string PlatformExecutableDir()
{
    try {
        char buffer[PATH_MAX];
        // readlink writes no terminator, so the string is built from the returned length.
        ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0)
            return std::string();
        std::string path(buffer, size_t(n));
        size_t slash = path.rfind('/');
        // Cuts before the last slash: /opt/x/bin/app gives /opt/x/bin.
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

bool PlatformFindResourceFile(const char* fileName, std::string& path)
{
    try {
        path.clear();
        if (!fileName || !*fileName)
            return false;
        const char* override = std::getenv("TAVRIX_RESOURCE_DIR");
        if (override && *override) {
            // Set before the test, so a failed lookup still leaves the path to report.
            path = Join(override, fileName);
            return IsFile(path);
        }
        std::string places[3];
        size_t count = 0;
        std::string exeDir = PlatformExecutableDir();
        if (!exeDir.empty()) {
            places[count++] = Join(exeDir, fileName);
            places[count++] = Join(Join(exeDir, TAVRIX_DATA_DIR_FROM_BIN), fileName);
        }
        places[count++] = Join(TAVRIX_DATA_DIR, fileName);
        for (size_t i = 0; i < count; ++i) {
            if (IsFile(places[i])) {
                path = places[i];
                return true;
            }
        }
        // The executable's folder, or the configured data folder when that is unknown, because
        // count advances only for places in use.
        path = places[0];
        return false;
    } catch (const std::bad_alloc&) {
        path.clear();
        return false;
    }
}
