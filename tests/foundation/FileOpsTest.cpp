/*
 * Runs the creation, deletion, alias and bundle version calls on a real scratch folder and checks
 * both the reported result and what is left on disk. The fixture gives each name in two forms, a
 * volume URL for the calls under test and a POSIX path for the standard library, so a call's
 * effect is judged by other means than the call itself. In the creation tables status 0 is
 * success, 1 another error, 2 a path that cannot be reached and 3 a name already taken. Mode 0
 * accepts an existing entry of the same kind, 1 refuses it and 2 looks for a free numbered name.
 */
#include "foundation/FileOps.h"

#include "foundation/LSysEnv.h"
#include "foundation/VolumeUrl.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The length is passed along so that bytes after an embedded NUL would still take part in a
// comparison.
std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

// A scratch folder holding a file "file" (text "keep") and an empty folder "folder".
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // Links in the path of the temporary folder are resolved here, so the only links below
        // mDir are those a test makes. canonical needs an existing path, hence the parent folder
        // rather than "x" itself.
        mDir = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        mDirUrl = Str(PosixPathToVolumeUrl(mDir.c_str()));
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with URLs
        // that lack their volume part.
        ASSERT_FALSE(mDirUrl.empty());
        ScratchDir::Put(Path("file"), {'k', 'e', 'e', 'p'});
        fs::create_directory(Path("folder"));
    }

    std::string Path(const std::string& name) const { return mDir + "/" + name; }
    // The segments are appended as they are, so a name that needs a percent escape has to be
    // passed already escaped.
    std::string Url(const std::string& segments) const { return mDirUrl + "/" + segments; }

    ScratchDir mScratch;
    std::string mDir;
    std::string mDirUrl;
};

// kFile stands for whatever exists and is not a folder, links included.
enum class Kind { kMissing, kFile, kFolder };

// symlink_status looks at the name itself: a link to a folder is kFile, and a dangling link is not
// kMissing. A missing parent, or a file in the parent's place as in "file/child", gives kMissing
// and no exception.
Kind KindAt(const std::string& path)
{
    fs::file_status s = fs::symlink_status(path);
    if (fs::is_directory(s))
        return Kind::kFolder;
    return fs::exists(s) ? Kind::kFile : Kind::kMissing;
}

} // namespace

TEST(FileOps, JoinAppendsOneEscapedSegment)
{
    // A base that ends in a slash gets no second one, and an empty name leaves the base unchanged.
    // The name ".." becomes "%2E%2E", so it stays a segment below the base and does not climb to
    // the parent.
    struct Case {
        const char* base;
        const char* name;
        const char* path;
    } cases[] = {
        {"file:///Root/tmp", "a b", "file:///Root/tmp/a%20b"},
        {"file:///Root/tmp/", "a", "file:///Root/tmp/a"},
        {"file:///Root/tmp", "..", "file:///Root/tmp/%2E%2E"},
        {"file:///Root/tmp", "", "file:///Root/tmp"},
    };
    for (const Case& c : cases) {
        LJoinResult r = JoinUrlPath(c.base, c.name);
        EXPECT_EQ(r.mStatus, 0u);
        EXPECT_EQ(Str(r.mPath), c.path) << c.base << " + " << c.name;
    }
}

TEST_F(FileOpsTest, CreationReportsWhatWasInTheWay)
{
    // The rows share one folder and run in order. Each new name therefore appears once only: a
    // second "new1" in mode 1 would meet the file of the first and give 3.
    enum Op { kFileOp, kFolderOp };
    struct Case {
        Op op;
        const char* name;  // below the scratch folder
        u32 mode;
        u32 status;
        Kind after;
    } cases[] = {
        {kFileOp, "new0", 0, 0, Kind::kFile},
        {kFileOp, "new1", 1, 0, Kind::kFile},
        {kFileOp, "file", 0, 0, Kind::kFile},      // an existing file is accepted
        {kFileOp, "file", 1, 3, Kind::kFile},
        {kFileOp, "folder", 0, 3, Kind::kFolder},  // a folder is not a file
        {kFileOp, "folder", 1, 3, Kind::kFolder},
        {kFileOp, "missing/child", 0, 2, Kind::kMissing},
        {kFileOp, "missing/child", 2, 2, Kind::kMissing},
        {kFileOp, "file/child", 1, 2, Kind::kMissing},  // a file on the way
        {kFolderOp, "newdir0", 0, 0, Kind::kFolder},
        {kFolderOp, "newdir1", 1, 0, Kind::kFolder},
        {kFolderOp, "folder", 0, 0, Kind::kFolder},
        {kFolderOp, "folder", 1, 3, Kind::kFolder},
        {kFolderOp, "file", 0, 3, Kind::kFile},
        {kFolderOp, "file", 1, 3, Kind::kFile},
        {kFolderOp, "missing/child", 0, 2, Kind::kMissing},
        {kFolderOp, "file/child", 0, 2, Kind::kMissing},
    };
    for (const Case& c : cases) {
        std::string url = Url(c.name);
        LFileResult r;
        // A value no row expects, so a call that leaves the status untouched fails the check.
        r.mStatus = 99;
        if (c.op == kFileOp)
            CreateFileUnique(r, url.c_str(), c.mode);
        else
            CreateFolder(r, url.c_str(), c.mode);
        std::string what = std::string(c.op == kFileOp ? "file " : "folder ") + c.name + " mode " +
                           std::to_string(c.mode);
        EXPECT_EQ(r.mStatus, c.status) << what;
        // The URL comes back unchanged in failing rows too, not just after a creation.
        EXPECT_EQ(Str(r.mPath), url) << what;
        // For failing rows this shows that the entry in the way kept its kind and that no missing
        // parent was made.
        EXPECT_EQ(KindAt(Path(c.name)), c.after) << what;
    }
    // Nothing was written into the file that was already there.
    EXPECT_EQ(ScratchDir::Get(Path("file")), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

TEST_F(FileOpsTest, AMissingVolumeOrAnUnnameableSegmentIsABadPath)
{
    // The three cases are a volume that does not exist, a segment whose "%2F" decodes to a slash,
    // which no POSIX name can hold, and an empty URL. Creation and deletion have to agree on
    // status 2 for each.
    for (const char* url : {"file:///No%20Such%20Volume%20here/a", "file:///Root/tmp/a%2Fb", ""}) {
        LFileResult file, folder, gone;
        CreateFileUnique(file, url, 0);
        CreateFolder(folder, url, 0);
        DeleteFile(gone, url);
        EXPECT_EQ(file.mStatus, 2u) << url;
        EXPECT_EQ(folder.mStatus, 2u) << url;
        EXPECT_EQ(gone.mStatus, 2u) << url;
    }
}

TEST_F(FileOpsTest, NumberedCreationTakesTheFirstFreeNumber)
{
    // With "a.txt" and "a2.txt" taken the search has to go on to "a3.txt": numbering starts at 2
    // and the number goes before the extension.
    ScratchDir::Put(Path("a.txt"), {});
    ScratchDir::Put(Path("a2.txt"), {});
    LFileResult r;
    CreateFileUnique(r, Url("a.txt").c_str(), 2);
    EXPECT_EQ(r.mStatus, 0u);
    EXPECT_EQ(Str(r.mPath), Url("a3.txt"));
    EXPECT_EQ(KindAt(Path("a3.txt")), Kind::kFile);

    // A folder of the name counts as taken too, for files and folders alike.
    CreateFolder(r, Url("folder").c_str(), 2);
    EXPECT_EQ(r.mStatus, 0u);
    EXPECT_EQ(Str(r.mPath), Url("folder2"));
    EXPECT_EQ(KindAt(Path("folder2")), Kind::kFolder);
    // "folder2" was made just above, so a file of that name has to pass over both folders and take
    // 3.
    CreateFileUnique(r, Url("folder").c_str(), 2);
    EXPECT_EQ(Str(r.mPath), Url("folder3"));
}

TEST_F(FileOpsTest, ALinkInTheWayIsNeverFollowed)
{
    // A dangling link would let an exclusive create make its target; it must count as taken.
    fs::create_symlink(Path("target"), Path("link.txt"));
    LFileResult r;
    CreateFileUnique(r, Url("link.txt").c_str(), 1);
    EXPECT_EQ(r.mStatus, 3u);
    // Numbered creation with the private flag set: the link occupies "link.txt", so the new file
    // gets the next name and the link is not replaced.
    CreateFileUnique(r, Url("link.txt").c_str(), 2, true);
    EXPECT_EQ(r.mStatus, 0u);
    EXPECT_EQ(Str(r.mPath), Url("link2.txt"));
    // Had either call opened the name through the link, "target" would exist now.
    EXPECT_FALSE(fs::exists(Path("target")));
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
}

TEST_F(FileOpsTest, PrivateFilesHaveModeSixHundred)
{
    LFileResult r;
    CreateFileUnique(r, Url("private").c_str(), 1, true);
    ASSERT_EQ(r.mStatus, 0u);
    // Compared for equality, so a single group, other or execute bit is enough to fail.
    EXPECT_EQ(fs::status(Path("private")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileOpsTest, CreatingWithoutPermissionIsAnOtherError)
{
    fs::create_directory(Path("locked"));
    // Without the write bit nothing can be added, but read and execute still allow lookups. The
    // failure is thus one of permission, status 1, and not an unreachable path, status 2.
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    // Mode bits do not bind root, so the right to write is tried out rather than derived from the
    // user id. The temporary stream is closed again at the end of this statement.
    bool privileged = static_cast<bool>(std::ofstream(Path("locked/probe")));
    if (privileged) {
        fs::remove(Path("locked/probe"));
        // The rights go back before GTEST_SKIP, which returns from the test at once.
        fs::permissions(Path("locked"), fs::perms::owner_all, fs::perm_options::replace);
        GTEST_SKIP() << "running with the right to write anywhere (root)";
    }
    LFileResult file, folder;
    CreateFileUnique(file, Url("locked/f").c_str(), 0);
    CreateFolder(folder, Url("locked/d").c_str(), 0);
    EXPECT_EQ(file.mStatus, 1u);
    EXPECT_EQ(folder.mStatus, 1u);
    // The checks above are EXPECT and not ASSERT, so this line is reached even when they fail and
    // the folder does not stay locked.
    fs::permissions(Path("locked"), fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(FileOpsTest, DeletingRemovesFilesAndLinksOnly)
{
    fs::create_symlink(Path("file"), Path("link"));
    fs::create_symlink(Path("folder"), Path("folderlink"));
    // Order matters here. "file" can only be deleted with status 0 if removing "link" before it
    // left the target alone, and its second row needs the first one to have removed it.
    struct Case {
        const char* name;
        u32 status;
        Kind after;
    } cases[] = {
        {"link", 0, Kind::kMissing},  // the link goes, its target stays (checked below)
        {"folderlink", 0, Kind::kMissing},
        {"file", 0, Kind::kMissing},
        {"file", 2, Kind::kMissing},  // nothing there any more
        {"folder", 1, Kind::kFolder},
        {"missing/child", 2, Kind::kMissing},
    };
    for (const Case& c : cases) {
        LFileResult r;
        DeleteFile(r, Url(c.name).c_str());
        EXPECT_EQ(r.mStatus, c.status) << c.name;
        EXPECT_EQ(KindAt(Path(c.name)), c.after) << c.name;
    }
    EXPECT_EQ(KindAt(Path("folder")), Kind::kFolder);
}

TEST_F(FileOpsTest, AliasesResolveToTheirTargets)
{
    // gSysEnv is shared by the whole process, so it is copied here and put back on the last line.
    // An ASSERT in between would return early and leave the changed answer to later tests.
    LSysEnv saved = gSysEnv;
    gSysEnv.mAliasAnswer = 1;
    // The targets are relative names, which are read from the folder that holds the link.
    fs::create_symlink("file", Path("link"));
    fs::create_symlink("link", Path("chain"));
    fs::create_symlink("gone", Path("dangling"));
    fs::create_symlink("loop2", Path("loop1"));
    fs::create_symlink("loop1", Path("loop2"));
    struct Case {
        const char* name;
        u32 status;
        u8 flag;
        const char* path;  // below the scratch folder; null: the URL given
    } cases[] = {
        {"file", 0, 0, "file"},
        {"folder", 0, 0, "folder"},
        {"link", 0, 1, "file"},
        {"chain", 0, 1, "file"},
        {"dangling", 3, 0, nullptr},
        {"missing", 2, 0, nullptr},
        {"missing/child", 2, 0, nullptr},
        {"loop1", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        LAliasResult r;
        ResolveAliasFile(r, Url(c.name).c_str());
        EXPECT_EQ(r.mStatus, c.status) << c.name;
        EXPECT_EQ(r.mFlag, c.flag) << c.name;
        // A failed resolution hands back the URL it was given, with the flag at 0; "chain" passes
        // through "link" and gives the final "file", not the step between.
        EXPECT_EQ(Str(r.mPath), Url(c.path ? c.path : c.name)) << c.name;
    }

    // Without link support nothing is resolved.
    gSysEnv.mAliasAnswer = 0;
    LAliasResult r;
    ResolveAliasFile(r, Url("link").c_str());
    EXPECT_EQ(r.mStatus, 0u);
    EXPECT_EQ(r.mFlag, 0);
    EXPECT_EQ(Str(r.mPath), Url("link"));
    gSysEnv = saved;
}

TEST_F(FileOpsTest, OnlyTheRunningProgramHasABundleVersion)
{
    LBundleVersion record;
    // The old text shows that a call which finds no version clears the record instead of leaving
    // it as it was.
    record.mVersion = LStr("stale");
    GetBundleVersion(record, mDirUrl.c_str());
    EXPECT_EQ(Str(GetBundleVersionText(record)), "");
    GetBundleVersion(record, "");
    EXPECT_EQ(Str(GetBundleVersionText(record)), "");
}
