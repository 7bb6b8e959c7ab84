/*
 * Finds a folder by trying its sources in order: an environment variable, then a place below the
 * home folder or, for documents, an entry in a configuration file. The temporary folder has its
 * own chain, from the runtime folder to a per-user name and last to a randomly named folder, and
 * each candidate must pass the privacy check. That last folder is the only state shared between
 * calls and has a mutex. PlatformGetUserFolder is the single way in; it turns exceptions into
 * false and wipes what a failed helper left in the path.
 */
#include "platform/PlatformUserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value of an environment variable when it is an absolute path, without trailing "/".
bool AbsoluteVariable(const char* variable, std::string& out)
{
    // An unset, empty or relative value is refused alike, and out is then left as it was.
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return false;
    out = value;
    // The size test keeps the root folder: "/home/ann//" becomes "/home/ann", but "//" becomes "/"
    // and not an empty string.
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

bool HomeFolder(std::string& out)
{
    if (AbsoluteVariable("HOME", out))
        return true;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error for getpwuid_r: it returns 0 and leaves found null, so
    // both are tested.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return false;
    // pw_dir points into buffer, so the text is copied before buffer goes away.
    out = found->pw_dir;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

// folder + tail ("/name"), without doubling the "/" of the root folder.
std::string Below(const std::string& folder, const char* tail)
{
    return (folder == "/" ? std::string() : folder) + tail;
}

// The fallback is a tail that starts with "/". Whether the resulting folder exists is not checked
// or reported.
bool BelowHome(const char* variable, const char* fallback, std::string& out)
{
    if (AbsoluteVariable(variable, out))
        return true;
    if (!HomeFolder(out))
        return false;
    out = Below(out, fallback);
    return true;
}

bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that only we can reach: owned by the effective user, rwx for the owner and
// nothing for anyone else. followLinks false refuses a symbolic link in the last component.
bool IsPrivateFolder(const std::string& path, bool followLinks)
{
    struct stat st {};
    if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0)
        return false;
    // Mode 0700 passes; 0750 fails for its group bits and 0500 fails because the owner cannot
    // write.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0 &&
           (st.st_mode & 0700) == 0700;
}

bool MakePrivateFolder(const std::string& path)
{
    // An existing item is not an error yet. The check below decides for new and old items alike,
    // and it refuses a symbolic link placed under this name.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path, false);
}

bool RuntimeFolder(std::string& out)
{
    // Here the variable may name a symbolic link; the folder it leads to is what must be private.
    // On failure out can still hold the path.
    return AbsoluteVariable("XDG_RUNTIME_DIR", out) && IsPrivateFolder(out, true);
}

// One line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path in
// quotes; a backslash takes the next character literally.
bool UserDirsEntry(const std::string& line, const char* key, const std::string& home,
                   std::string& out)
{
    // The opening quote is part of the prefix, so a line with spaces around "=" does not match,
    // nor does one that starts with "#".
    std::string prefix = std::string(key) + "=\"";
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
        return false;
    std::string value;
    size_t i = start + prefix.size();
    bool closed = false;
    for (; i < line.size(); ++i) {
        // An escaped quote is added to the value without ending it. A backslash at the very end of
        // the line stands for itself, but the value is then unclosed and refused.
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    if (!closed)
        return false;
    // "$HOME" must be followed by "/" or nothing: with the home /home/ann, "$HOME/Docs" gives
    // /home/ann/Docs, while "$HOMES/Docs" is refused.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        out = Below(home, value.c_str() + 5);
    else if (!value.empty() && value[0] == '/')
        out = value;
    else
        return false;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

bool DocumentsFolder(std::string& out)
{
    std::string home;
    if (!HomeFolder(home))
        return false;
    std::string config;
    if (BelowHome("XDG_CONFIG_HOME", "/.config", config)) {
        std::ifstream file(Below(config, "/user-dirs.dirs"));
        std::string line, found;
        // The loop does not stop at a match, so the last valid entry wins. Other lines leave found
        // alone, and a missing file leaves it empty.
        while (std::getline(file, line))
            UserDirsEntry(line, "XDG_DOCUMENTS_DIR", home, found);
        if (!found.empty() && IsFolder(found)) {
            out = found;
            return true;
        }
    }
    out = Below(home, "/Documents");
    if (!IsFolder(out))
        out = home;
    return true;
}

std::mutex gFallbackMutex;
std::string gFallbackFolder;  // locks gFallbackMutex: the mkdtemp folder once one was needed

bool TemporaryFolder(std::string& out)
{
    std::string runtime;
    if (RuntimeFolder(runtime)) {
        out = Below(runtime, "/TavrixSet");
        // A failure here is not final; the search goes on with the per-user name below.
        if (MakePrivateFolder(out))
            return true;
    }
    std::string base;
    if (!AbsoluteVariable("TMPDIR", base) || !IsFolder(base))
        base = "/tmp";
    // The user id keeps users apart in a shared folder: user 1000 gets "/tmp/TavrixSet-1000".
    std::string stem = Below(base, "/TavrixSet-") + std::to_string(geteuid());
    if (MakePrivateFolder(stem)) {
        out = stem;
        return true;
    }
    // The name is taken by an item we must not use: make an unguessable one instead.
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    // The remembered folder serves again only while it lies beside the current stem, as TMPDIR may
    // have changed, and while it is still private. The lock is held until a new one is stored, so
    // two threads cannot each make their own.
    if (!gFallbackFolder.empty() && gFallbackFolder.compare(0, stem.size() + 1, stem + "-") == 0 &&
        IsPrivateFolder(gFallbackFolder, false)) {
        out = gFallbackFolder;
        return true;
    }
    std::string pattern = stem + "-XXXXXX";
    // mkdtemp replaces the six X in pattern itself, so pattern then holds the real name.
    if (!mkdtemp(pattern.data()) || !IsPrivateFolder(pattern, false))
        return false;
    gFallbackFolder = pattern;
    out = pattern;
    return true;
}

} // namespace

bool PlatformGetUserFolder(PlatformUserFolder which, std::string& path)
{
    path.clear();
    bool ok = false;
    try {
        // A value outside the enumeration matches no case and leaves ok false.
        switch (which) {
        case PlatformUserFolder::kHome:
            ok = HomeFolder(path);
            break;
        case PlatformUserFolder::kConfig:
            ok = BelowHome("XDG_CONFIG_HOME", "/.config", path);
            break;
        case PlatformUserFolder::kData:
            ok = BelowHome("XDG_DATA_HOME", "/.local/share", path);
            break;
        case PlatformUserFolder::kCache:
            ok = BelowHome("XDG_CACHE_HOME", "/.cache", path);
            break;
        case PlatformUserFolder::kRuntime:
            ok = RuntimeFolder(path);
            break;
        case PlatformUserFolder::kDocuments:
            ok = DocumentsFolder(path);
            break;
        case PlatformUserFolder::kTemporary:
            ok = TemporaryFolder(path);
            break;
        }
    } catch (...) {
        ok = false;
    }
    // Helpers may write a path before they reject it, as RuntimeFolder does.
    if (!ok)
        path.clear();
    return ok;
}
