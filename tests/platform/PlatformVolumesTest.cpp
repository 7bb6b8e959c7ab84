/*
 * Checks how a mount table becomes a list of named volumes, and how volume names and paths
 * translate into each other. The first three tests give FromMountInfo a fixed text and a user
 * name, so their results do not depend on the machine; the last reads the running system. A volume
 * is named after the last component of its mount point, and "Root" stands for the start-up volume,
 * which resolves to "/" but is not listed in Mounted.
 */
#include "platform/PlatformVolumes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines in the format of /proc/self/mountinfo (proc(5)); the fifth field is the mount point,
// with space, tab, newline and backslash written as octal escapes.
const char kMountInfo[] =
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "60 28 8:17 / /media/ann/My\\040Stick rw,nosuid - vfat /dev/sdb1 rw\n"
    "61 28 8:33 / /run/media/ann/CARD rw,nosuid - exfat /dev/sdc1 rw\n"
    "62 28 8:49 / /mnt/CARD rw - ext4 /dev/sdd1 rw\n"       // name taken by the one above
    "63 28 0:50 / /media/CDROM ro - iso9660 /dev/sr0 ro\n"
    "64 28 8:65 / /mnt/backup rw - ext4 /dev/sde1 rw\n"
    "65 28 8:66 / /mnt/deep/nested rw - ext4 /dev/sde2 rw\n"  // not directly in /mnt
    "66 28 8:67 / /media/ann/Root rw - ext4 /dev/sde3 rw\n"   // the start-up volume's name
    "67 28 8:68 / /media/bob/Other rw - ext4 /dev/sde4 rw\n"  // another user's
    "68 64 0:70 / /mnt/backup rw - tmpfs tmpfs rw\n"          // stacked on the same point
    "69 28 8:69 / /media/ann/tab\\011back\\134slash rw - ext4 /dev/sde5 rw\n"
    "70 28 0:71 / /media/ann rw - tmpfs tmpfs rw\n"           // a volume named ann
    "broken line\n"
    "\n";

} // namespace

TEST(PlatformVolumes, MountsDirectlyInTheVolumeFoldersAreVolumes)
{
    PlatformVolumeTable table = PlatformVolumeTable::FromMountInfo(kMountInfo, "ann");
    // The order follows the folders, not the lines: /run/media/ann, /media/ann, /media, then /mnt.
    // So CARD comes before My Stick, though its line is later. The two mounts on /mnt/backup give
    // one entry.
    struct Expected {
        const char* name;
        const char* mountPoint;
    } expected[] = {
        {"CARD", "/run/media/ann/CARD"},
        {"My Stick", "/media/ann/My Stick"},
        {"tab\tback\\slash", "/media/ann/tab\tback\\slash"},
        {"CDROM", "/media/CDROM"},
        {"ann", "/media/ann"},
        {"backup", "/mnt/backup"},
    };
    // Fatal on a mismatch, since the loop indexes Mounted by the expected count.
    ASSERT_EQ(table.Mounted().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.Mounted()[i].mName, expected[i].name) << i;
        EXPECT_EQ(table.Mounted()[i].mMountPoint, expected[i].mountPoint) << i;
    }
}

TEST(PlatformVolumes, NamesAndPathsMapBothWays)
{
    PlatformVolumeTable table = PlatformVolumeTable::FromMountInfo(kMountInfo, "ann");
    std::string point;
    EXPECT_TRUE(table.MountPointOf("Root", point));
    EXPECT_EQ(point, "/");
    EXPECT_TRUE(table.MountPointOf("My Stick", point));
    EXPECT_EQ(point, "/media/ann/My Stick");
    EXPECT_FALSE(table.MountPointOf("Other", point));
    // point still held My Stick's path, so this shows that a failed lookup clears it.
    EXPECT_EQ(point, "");
    EXPECT_FALSE(table.MountPointOf("", point));
    EXPECT_FALSE(table.MountPointOf(nullptr, point));

    struct Case {
        const char* path;
        const char* volume;
        // The number of leading path components that the mount point takes up: 3 for /media/ann/My
        // Stick, which leaves a/b of the first path, and 0 for "/".
        size_t skip;
    } cases[] = {
        {"/media/ann/My Stick/a/b", "My Stick", 3},
        {"/media/ann/My Stick", "My Stick", 3},
        {"/media/ann/My Sticky/a", "ann", 2},  // whole components only
        {"/media/ann/Root/x", "ann", 2},       // the deepest volume that holds the path
        {"/mnt/CARD/x", "Root", 0},            // reached through the start-up volume
        {"/mnt/deep/nested/x", "Root", 0},
        {"/run/media/ann/CARD", "CARD", 4},
        {"/home/ann", "Root", 0},
        {"/", "Root", 0},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(table.VolumeOf(c.path, name), c.skip) << c.path;
        EXPECT_EQ(name, c.volume) << c.path;
    }
}

TEST(PlatformVolumes, WithoutAUserNameOnlyTheSharedFoldersCount)
{
    PlatformVolumeTable table = PlatformVolumeTable::FromMountInfo(kMountInfo, "");
    std::string point;
    EXPECT_FALSE(table.MountPointOf("My Stick", point));
    EXPECT_TRUE(table.MountPointOf("CARD", point));
    // With the user "ann" this name belongs to /run/media/ann/CARD; without that folder the mount
    // in /mnt gets it.
    EXPECT_EQ(point, "/mnt/CARD");
}

TEST(PlatformVolumes, TheRunningSystemsVolumesMapBackToThemselves)
{
    PlatformVolumeTable table = PlatformVolumeTable::Current();
    // The table may be empty on some machines, and the test then passes without a check.
    for (const PlatformVolume& v : table.Mounted()) {
        std::string point, name;
        EXPECT_TRUE(table.MountPointOf(v.mName.c_str(), point));
        EXPECT_EQ(point, v.mMountPoint);
        // The returned count depends on the machine's mount points, so only the name is compared.
        table.VolumeOf(v.mMountPoint.c_str(), name);
        EXPECT_EQ(name, v.mName);
        EXPECT_NE(v.mName, "Root");
    }
}
