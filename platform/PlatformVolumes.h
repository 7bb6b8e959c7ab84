#pragma once

// The volumes that file URLs name. Linux has one tree; the volume model is laid over it so:
// - the start-up volume, always named "Root" (a fixed name rather than the disk's label, so
//   stored URLs survive a relabelled or replaced disk), stands for "/";
// - every file system mounted directly in /run/media/USER, /media/USER, /media or /mnt (USER
//   being the name of the effective user) is a further volume named after its mount point's
//   last component ("/media/ann/My Stick" is the volume "My Stick").
// A name can stand for only one mount point: mounts are taken in the order of the folders
// above, then of the mount table, and one whose name is "Root" or taken already is no volume
// of its own; its files are reached through "Root" like any other path.
//
// A table is a snapshot; Current() reads the mount table again each time (mounts come and go).

#include <cstddef>
#include <string>
#include <vector>

struct PlatformVolume {
    std::string mName;
    std::string mMountPoint;  // absolute, no trailing "/"
};

class PlatformVolumeTable {
public:
    static constexpr const char* kStartupVolumeName = "Root";

    // The mounted volumes of this process (from /proc/self/mountinfo). Any thread.
    static PlatformVolumeTable Current();
    // The table for a mount table in the format of /proc/PID/mountinfo and a user name.
    static PlatformVolumeTable FromMountInfo(const std::string& mountInfo,
                                             const std::string& userName);

    // The mounted volumes, the start-up volume not included.
    const std::vector<PlatformVolume>& Mounted() const { return mMounted; }

    // The mount point of a volume ("/" for the start-up volume); false for an unknown name.
    bool MountPointOf(const char* name, std::string& mountPoint) const;

    // The volume that holds an absolute path without "." or ".." components and without
    // repeated "/": its name goes to name, and the result is how many leading components of
    // the path its mount point takes (0 for the start-up volume).
    size_t VolumeOf(const char* path, std::string& name) const;

private:
    std::vector<PlatformVolume> mMounted;
};
