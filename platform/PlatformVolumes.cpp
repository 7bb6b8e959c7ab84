/*
 * Turns the text of a mount table into a list of named volumes and translates between volume names
 * and paths. Current feeds the kernel's table and the user's name to FromMountInfo, which does all
 * the choosing; the two lookups then only read the finished list. The start-up volume is never in
 * that list: the lookups handle it themselves, by name in one direction and as the answer for
 * unmatched paths in the other. An exception while building gives an empty table, which still
 * knows the start-up volume.
 */
#include "platform/PlatformVolumes.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

namespace {

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes space, tab, newline and backslash in mount points as "\ooo" (octal).
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        // Three digits must follow, the first at most 3 so that the value fits a byte ("\377" is
        // 255). "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Anything else is copied as it
        // stands.
        if (c == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && field[i + 1] <= '3' &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + field[i + 3] - '0');
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

// The fifth field of a mountinfo line (the mount point), unescaped; empty when there is none.
std::string MountPointOfLine(const std::string& line)
{
    size_t pos = 0;
    // Each round steps past one space. In "36 35 98:0 / /mnt/a rw" the fourth leaves pos at
    // "/mnt/a".
    for (int field = 0; field < 4; ++field) {
        pos = line.find(' ', pos);
        if (pos == std::string::npos)
            return std::string();
        ++pos;
    }
    size_t end = line.find(' ', pos);
    return UnescapeMountField(line.substr(pos, end == std::string::npos ? end : end - pos));
}

std::string EffectiveUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return std::string();
    // An empty name is a valid answer for FromMountInfo, which then skips the two per-user
    // folders.
    return found->pw_name;
}

bool StartsWithComponents(const char* path, const std::string& prefix)
{
    size_t n = prefix.size();
    // path[n] is read only after n characters matched, so it is within the string. The test on it
    // makes "/mnt/a" hold "/mnt/a/b" but not "/mnt/ab".
    return std::strncmp(path, prefix.c_str(), n) == 0 && (path[n] == '\0' || path[n] == '/');
}

// Counts each "/" that has something after it: 3 for "/media/ann/Stick", 0 for "/".
size_t CountComponents(const std::string& path)
{
    size_t count = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/' && i + 1 < path.size())
            ++count;
    return count;
}

} // namespace

PlatformVolumeTable PlatformVolumeTable::FromMountInfo(const std::string& mountInfo,
                                                       const std::string& userName)
{
    PlatformVolumeTable table;
    try {
        // The points are gathered first because the loop below goes by parent folder; the order of
        // the table decides only within one parent.
        std::vector<std::string> points;
        std::istringstream lines(mountInfo);
        std::string line;
        while (std::getline(lines, line)) {
            std::string point = MountPointOfLine(line);
            if (!point.empty())
                points.push_back(point);
        }
        std::vector<std::string> parents;
        // An empty name or one with "/" would not give a single folder below /media.
        if (!userName.empty() && userName.find('/') == std::string::npos) {
            parents.push_back("/run/media/" + userName);
            parents.push_back("/media/" + userName);
        }
        parents.push_back("/media");
        parents.push_back("/mnt");
        for (const std::string& parent : parents) {
            for (const std::string& point : points) {
                // Directly in the parent folder: "parent/name" with a name and no further "/".
                if (point.size() <= parent.size() + 1 ||
                    point.compare(0, parent.size(), parent) != 0 || point[parent.size()] != '/')
                    continue;
                std::string name = point.substr(parent.size() + 1);
                // Under "/media" the point "/media/ann/Stick" has the name "ann/Stick" and is
                // skipped; it counts under "/media/ann" instead.
                if (name.find('/') != std::string::npos || name == kStartupVolumeName)
                    continue;
                bool taken = false;
                // The first comer keeps a name: with /media/ann/Stick listed, /mnt/Stick is left
                // out. The mount point is compared too, as a table can list one twice when mounts
                // are stacked.
                for (const PlatformVolume& v : table.mMounted)
                    taken = taken || v.mName == name || v.mMountPoint == point;
                if (!taken)
                    table.mMounted.push_back(PlatformVolume{name, point});
            }
        }
    } catch (...) {
        // No volumes at all rather than part of the list.
        table.mMounted.clear();
    }
    return table;
}

PlatformVolumeTable PlatformVolumeTable::Current()
{
    try {
        std::ifstream file("/proc/self/mountinfo");
        std::ostringstream text;
        // If the table cannot be opened the text stays empty, and so does the list.
        text << file.rdbuf();
        return FromMountInfo(text.str(), EffectiveUserName());
    } catch (...) {
        return PlatformVolumeTable();
    }
}

bool PlatformVolumeTable::MountPointOf(const char* name, std::string& mountPoint) const
{
    mountPoint.clear();
    if (!name || !*name)
        return false;
    try {
        if (std::strcmp(name, kStartupVolumeName) == 0) {
            mountPoint = "/";
            return true;
        }
        for (const PlatformVolume& v : mMounted) {
            if (v.mName == name) {
                mountPoint = v.mMountPoint;
                return true;
            }
        }
    } catch (...) {
        mountPoint.clear();
    }
    return false;
}

size_t PlatformVolumeTable::VolumeOf(const char* path, std::string& name) const
{
    const PlatformVolume* best = nullptr;
    // A null path gets the start-up volume and the count 0.
    if (path) {
        // Mount points may nest (a volume mounted at /media/ann holds /media/ann/Stick): the
        // deepest one holds the path.
        for (const PlatformVolume& v : mMounted)
            if (StartsWithComponents(path, v.mMountPoint) &&
                (!best || v.mMountPoint.size() > best->mMountPoint.size()))
                best = &v;
    }
    try {
        name = best ? best->mName : kStartupVolumeName;
    } catch (...) {
        name.clear();
    }
    // For "/media/ann/Stick/a.txt" on the volume Stick the result is 3, so the caller's remaining
    // path is "a.txt". The count is returned even when copying the name failed and left it empty.
    return best ? CountComponents(best->mMountPoint) : 0;
}
