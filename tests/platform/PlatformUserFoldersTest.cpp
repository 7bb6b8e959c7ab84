/*
 * Checks which paths PlatformGetUserFolder gives for the home, base, documents, runtime and
 * temporary folders as the environment and the disk change. The fixture points HOME at a scratch
 * folder and clears the other listed variables, so a test sets up just what it needs. Tests ask
 * through Folder, and prepare and inspect permissions with MakeFolder and IsPrivate. The
 * environment belongs to the whole process, so SetUp saves it first and TearDown puts it back.
 */
#include "platform/PlatformUserFolders.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A variable that a test sets has to be listed here, or its value would reach later tests.
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR", "TMPDIR"};

// Saves and restores the variables the folders come from, and gives a scratch folder.
class PlatformUserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // canonical needs a path that exists, so the folder is resolved and not the name "x" in
        // it.
        mDir = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        // Copied before the unsetting, which may invalidate what getenv returned. A variable that
        // was not set gets no entry, and TearDown then unsets it; one set to empty does get an
        // entry.
        for (const char* name : kVariables)
            if (const char* value = std::getenv(name))
                mSaved[name] = value;
        for (const char* name : kVariables)
            unsetenv(name);
        setenv("HOME", mDir.c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : kVariables) {
            auto it = mSaved.find(name);
            if (it != mSaved.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }

    static std::string Folder(PlatformUserFolder which)
    {
        // The old content shows that a failed call clears path, so "" stands for failure in the
        // tests.
        std::string path = "stale";
        if (!PlatformGetUserFolder(which, path)) {
            EXPECT_EQ(path, "");
        }
        return path;
    }

    std::string MakeFolder(const std::string& name, fs::perms perms)
    {
        std::string path = mDir + "/" + name;
        fs::create_directories(path);
        // A second step, because the umask filters the mode at creation; replace gives exactly
        // perms.
        fs::permissions(path, perms, fs::perm_options::replace);
        return path;
    }

    static bool IsPrivate(const std::string& path)
    {
        // symlink_status does not follow a link, so a link to a private folder is not private
        // itself. The mode must be exactly 0700.
        fs::file_status s = fs::symlink_status(path);
        return fs::is_directory(s) && s.permissions() == fs::perms::owner_all;
    }

    ScratchDir mScratch;
    std::string mDir;
    std::map<std::string, std::string> mSaved;
};

} // namespace

TEST_F(PlatformUserFoldersTest, BaseFoldersComeFromAbsoluteVariablesOrTheHome)
{
    EXPECT_EQ(Folder(PlatformUserFolder::kHome), mDir);
    EXPECT_EQ(Folder(PlatformUserFolder::kConfig), mDir + "/.config");
    EXPECT_EQ(Folder(PlatformUserFolder::kData), mDir + "/.local/share");
    EXPECT_EQ(Folder(PlatformUserFolder::kCache), mDir + "/.cache");

    // The trailing slash is expected to be dropped from the result.
    setenv("XDG_CONFIG_HOME", "/etc/xdg-here/", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    // An empty variable counts as unset.
    setenv("XDG_CACHE_HOME", "", 1);
    EXPECT_EQ(Folder(PlatformUserFolder::kConfig), "/etc/xdg-here");
    EXPECT_EQ(Folder(PlatformUserFolder::kData), mDir + "/.local/share");
    EXPECT_EQ(Folder(PlatformUserFolder::kCache), mDir + "/.cache");
}

TEST_F(PlatformUserFoldersTest, DocumentsFollowUserDirsWhenThatFolderExists)
{
    EXPECT_EQ(Folder(PlatformUserFolder::kDocuments), mDir);  // nothing there: the home
    fs::create_directory(mDir + "/Documents");
    EXPECT_EQ(Folder(PlatformUserFolder::kDocuments), mDir + "/Documents");

    fs::create_directories(mDir + "/.config");
    {
        // The inner block closes the stream, so the text is in the file before the next lookup.
        // Without the C++ escapes the value reads "$HOME/My \"Docs\"", which names the folder My
        // "Docs".
        std::ofstream dirs(mDir + "/.config/user-dirs.dirs");
        dirs << "# written by xdg-user-dirs-update\n"
             << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
             << "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n";
    }
    EXPECT_EQ(Folder(PlatformUserFolder::kDocuments), mDir + "/Documents");  // not made yet
    fs::create_directory(mDir + "/My \"Docs\"");
    EXPECT_EQ(Folder(PlatformUserFolder::kDocuments), mDir + "/My \"Docs\"");
}

TEST_F(PlatformUserFoldersTest, TheRuntimeFolderCountsOnlyWhenPrivate)
{
    std::string runtime = MakeFolder("run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(Folder(PlatformUserFolder::kRuntime), runtime);
    EXPECT_EQ(Folder(PlatformUserFolder::kTemporary), runtime + "/TavrixSet");
    // The test never makes this folder: the lookup creates it, with mode 0700.
    EXPECT_TRUE(IsPrivate(runtime + "/TavrixSet"));

    // A runtime folder that others may enter is not used; the temporary folder moves to TMPDIR.
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
    std::string tmp = MakeFolder("tmp", fs::perms::all);
    setenv("TMPDIR", tmp.c_str(), 1);
    EXPECT_EQ(Folder(PlatformUserFolder::kRuntime), "");
    std::string expected = tmp + "/TavrixSet-" + std::to_string(geteuid());
    EXPECT_EQ(Folder(PlatformUserFolder::kTemporary), expected);
    EXPECT_TRUE(IsPrivate(expected));
}

TEST_F(PlatformUserFoldersTest, AnythingPlantedUnderTheSharedNameIsPassedOver)
{
    std::string tmp = MakeFolder("tmp", fs::perms::all);
    setenv("TMPDIR", tmp.c_str(), 1);
    std::string stem = tmp + "/TavrixSet-" + std::to_string(geteuid());
    std::string elsewhere = MakeFolder("elsewhere", fs::perms::owner_all);

    enum Plant { kLink, kOpenFolder, kFile };
    for (Plant plant : {kLink, kOpenFolder, kFile}) {
        // After the link round this deletes the link alone and leaves elsewhere in place.
        fs::remove_all(stem);
        if (plant == kLink)
            fs::create_directory_symlink(elsewhere, stem);  // even to a private folder of ours
        else if (plant == kOpenFolder)
            MakeFolder("tmp/TavrixSet-" + std::to_string(geteuid()), fs::perms::all);
        else
            ScratchDir::Put(stem, {'x'});

        std::string folder = Folder(PlatformUserFolder::kTemporary);
        ASSERT_FALSE(folder.empty()) << plant;
        EXPECT_NE(folder, stem) << plant;
        EXPECT_EQ(fs::path(folder).parent_path().string(), tmp) << plant;
        // rfind from position 0 can match only at the start, so 0 means the name begins with the
        // prefix.
        EXPECT_EQ(fs::path(folder).filename().string().rfind("TavrixSet-", 0), 0u) << plant;
        EXPECT_TRUE(IsPrivate(folder)) << plant;
        // The same fallback folder for the rest of the process.
        EXPECT_EQ(Folder(PlatformUserFolder::kTemporary), folder) << plant;
    }
    // Nothing was created through the planted link.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}
