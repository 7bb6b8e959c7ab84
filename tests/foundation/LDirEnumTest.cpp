/*
 * Builds a small tree of folders, files and symbolic links in a scratch directory and looks items
 * up by volume URL. Each case goes through both LDirEnum and LFileItem, which must agree on status
 * and kind. In folder mode the answer describes the first item inside the folder; otherwise it
 * describes the named item itself. Status 0 means found and 3 means nothing was found.
 */
#include "foundation/LDirEnum.h"

#include "foundation/VolumeUrl.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(LDirEnum, ItemsAreFoundAndToldApartByKind)
{
    ScratchDir scratch;
    ASSERT_TRUE(scratch.IsValid());
    std::string dir = fs::canonical(fs::path(scratch.File("x")).parent_path()).string();
    fs::create_directories(dir + "/only folder/inner");
    fs::create_directories(dir + "/only file");
    ScratchDir::Put(dir + "/only file/f.txt", {'x'});
    fs::create_directories(dir + "/empty");
    // A relative target is resolved from the link's own directory, so this one reaches the folder
    // beside it and is reported as a directory.
    fs::create_symlink("only folder", dir + "/folder link");
    // The link itself exists but its target does not, and the lookup must report status 3 as for a
    // missing item.
    fs::create_symlink("gone", dir + "/dangling");

    struct Case {
        const char* name;
        bool folderMode;
        u32 status;
        bool isDirectory;
    } cases[] = {
        {"only folder", true, 0, true},  // its first item is the folder "inner"
        {"only file", true, 0, false},
        {"empty", true, 3, false},
        {"missing", true, 3, false},
        {"only file/f.txt", true, 3, false},  // a file is no folder to list
        {"only folder", false, 0, true},
        {"folder link", false, 0, true},
        {"only file/f.txt", false, 0, false},
        {"dangling", false, 3, false},
        {"missing", false, 3, false},
    };
    for (const Case& c : cases) {
        std::string url = std::string(PosixPathToVolumeUrl((dir + "/" + c.name).c_str()).CStr());
        LDirEnum e;
        e.Open(url.c_str(), c.folderMode);
        EXPECT_EQ(e.Status(), c.status) << c.name << (c.folderMode ? " as folder" : " as file");
        EXPECT_EQ(e.IsDirectory(), c.isDirectory) << c.name;

        LFileItem item(url.c_str(), c.folderMode ? 1 : 0);
        EXPECT_EQ(item.Status(), c.status) << c.name;
        EXPECT_EQ(item.IsDirectory(), c.isDirectory) << c.name;
        EXPECT_STREQ(item.Path().CStr(), url.c_str());
    }

    // Opening again forgets the item before.
    LDirEnum e;
    e.Open(PosixPathToVolumeUrl((dir + "/only folder").c_str()).CStr(), false);
    EXPECT_TRUE(e.IsDirectory());
    e.Open(PosixPathToVolumeUrl((dir + "/missing").c_str()).CStr(), false);
    EXPECT_EQ(e.Status(), 3u);
    EXPECT_FALSE(e.IsDirectory());
}
