/*
 * Checks temporary files that are made on construction and deleted with their object. The fixture
 * redirects the user's temporary folder into a scratch folder; the tests then make files there or
 * in a given folder and look at name, type, permissions and lifetime through std::filesystem.
 * Paths travel as volume URLs, so PathOf and PosixPathToVolumeUrl convert between the two forms.
 * Inner scopes end an object's life, so that what it leaves on disk can be checked afterwards.
 */
#include "foundation/LTempFile.h"

#include "foundation/FileOps.h"
#include "foundation/LTicks.h"
#include "foundation/VolumeUrl.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

// Points XDG_RUNTIME_DIR at a scratch folder of mode 0700, so that the user's temporary
// folder is made there and goes with the test.
class LTempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // Takes the folder from the path of a file in it, with links resolved, so that later path
        // comparisons are between real paths.
        mDir = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // An unset variable and an empty one are different states, and TearDown has to restore the
        // right one.
        mHadRuntime = old != nullptr;
        if (old)
            mOldRuntime = old;
        // Must follow the copy above, since changing the variable can invalidate the pointer from
        // getenv.
        setenv("XDG_RUNTIME_DIR", mDir.c_str(), 1);
        // Also makes the folder: the tests below read its permissions and put files into it before
        // any temporary file exists.
        mTempUrl = Str(UserTempFolderUrl());
        ASSERT_EQ(mTempUrl, Str(PosixPathToVolumeUrl((mDir + "/TavrixSet").c_str())));
    }
    void TearDown() override
    {
        if (mHadRuntime)
            setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    std::string PathOf(const LStr& url) { return Str(VolumeUrlToPosixPath(url.CStr())); }

    ScratchDir mScratch;
    std::string mDir;
    std::string mTempUrl;
    bool mHadRuntime = false;
    std::string mOldRuntime;
};

} // namespace

TEST_F(LTempFileTest, TheFileIsPrivateAndGoesWithItsObject)
{
    EXPECT_EQ(fs::status(mDir + "/TavrixSet").permissions(), fs::perms::owner_all);
    std::string path;
    {
        LTimedTempFile temp("undo", nullptr);
        ASSERT_TRUE(temp.Created());
        EXPECT_FALSE(temp.Failed());
        path = PathOf(temp.Path());
        EXPECT_EQ(fs::path(path).parent_path().string(), mDir + "/TavrixSet");
        // rfind with position 0 matches only at the start, so this tests for a prefix.
        EXPECT_EQ(fs::path(path).filename().string().rfind("undo", 0), 0u);
        // symlink_status does not follow links, so a link to a regular file would fail.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(LTempFileTest, FilesMadeAtOnceAllGetTheirOwnName)
{
    // Keeps all the files alive together, so that no name becomes free again while others are
    // being chosen.
    std::vector<std::unique_ptr<LTimedTempFile>> files;
    std::set<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        files.push_back(std::make_unique<LTimedTempFile>("undo", nullptr));
        ASSERT_TRUE(files.back()->Created()) << i;
        paths.insert(Str(files.back()->Path()));
    }
    // The set merges equal paths, so a smaller size would mean that a name was given twice.
    EXPECT_EQ(paths.size(), files.size());
    files.clear();
    for (const std::string& url : paths)
        EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf(LStr(url.c_str()))))) << url;
}

TEST_F(LTempFileTest, PlantedNamesAreNeitherFollowedNorReused)
{
    // Someone who can guess the tick count plants a link or a file under every name the next
    // seconds would give: the temporary file must go elsewhere and touch none of them.
    std::string folder = mDir + "/TavrixSet";
    std::string target = mDir + "/target";
    LTicks now = GetTicks();
    std::vector<std::string> planted;
    for (u32 i = 0; i < 3000; ++i) {
        // The cast brings the sum back to the tick type, so names past the counter's largest value
        // wrap as the counter does.
        std::string name = folder + "/undo" + std::to_string(LTicks(now + i));
        // Odd entries are links to a target that does not exist, even ones are files holding the
        // single byte 'k'.
        if (i % 2)
            fs::create_symlink(target, name);
        else
            ScratchDir::Put(name, {'k'});
        planted.push_back(name);
    }
    {
        LTimedTempFile temp("undo", nullptr);
        ASSERT_TRUE(temp.Created());
        std::string path = PathOf(temp.Path());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(fs::file_size(path), 0u);
        for (const std::string& name : planted)
            EXPECT_NE(path, name);
    }
    // Creating a file through one of the links would have made the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    for (size_t i = 0; i < planted.size(); ++i) {
        // The files must still hold their byte and the links must still be links, so neither kind
        // was overwritten or replaced.
        if (i % 2 == 0)
            EXPECT_EQ(ScratchDir::Get(planted[i]), std::vector<unsigned char>{'k'}) << planted[i];
        else
            EXPECT_TRUE(fs::is_symlink(planted[i])) << planted[i];
    }
}

TEST_F(LTempFileTest, AGivenFolderIsUsedWithTheNumberBeforeTheExtension)
{
    std::string folderUrl = Str(PosixPathToVolumeUrl(mDir.c_str()));
    LTimedTempFile temp("ring.tmp", folderUrl.c_str());
    ASSERT_TRUE(temp.Created());
    std::string name = fs::path(PathOf(temp.Path())).filename().string();
    // "ring" and ".tmp" take eight characters, so a longer name has at least one between them; the
    // last check requires these to be digits.
    ASSERT_GT(name.size(), 8u);
    EXPECT_EQ(name.substr(0, 4), "ring");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_EQ(name.substr(4, name.size() - 8).find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(LTempFileTest, AFailedFileDeletesNothing)
{
    // This folder is never made, so no file can be created in it.
    std::string missingUrl = Str(PosixPathToVolumeUrl((mDir + "/missing").c_str()));
    {
        LTimedTempFile temp("undo", missingUrl.c_str());
        EXPECT_TRUE(temp.Failed());
        EXPECT_FALSE(temp.Created());
    }
    {
        // A plain LTempFile only names the file; it deletes nothing it did not make.
        ScratchDir::Put(mDir + "/kept", {'k'});
        LTempFile named("kept", Str(PosixPathToVolumeUrl(mDir.c_str())).c_str());
        EXPECT_FALSE(named.Created());
        EXPECT_EQ(Str(named.Path()), Str(PosixPathToVolumeUrl((mDir + "/kept").c_str())));
    }
    // Checked after named is destroyed, which is when a wrong deletion would have happened.
    EXPECT_TRUE(fs::exists(mDir + "/kept"));
}
