/*
 * Checks the mapping between Linux paths and volume URLs, whose first segment names a volume and
 * whose other segments lead down from its mount point. The plain tests use fixed tables and the
 * volumes mounted on the machine, while the fixture's tests work on real files in a scratch
 * folder. Conversions are checked in both directions, so an error in one is not hidden by the same
 * error in the other. An empty text is the sign that something has no URL or no path.
 */
#include "foundation/VolumeUrl.h"

#include "foundation/LStrBuilder.h"
#include "foundation/UrlHelpers.h"
#include "platform/PlatformVolumes.h"
#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

std::string UrlOf(const std::string& path)
{
    return Str(PosixPathToVolumeUrl(path.c_str()));
}

std::string PathOf(const std::string& url)
{
    return Str(VolumeUrlToPosixPath(url.c_str()));
}

// The scratch folder by its canonical path (the temporary folder may be reached through a link).
class VolumeUrlTest : public ::testing::Test {
protected:
    // The file "x" need not exist; its name only serves to find the folder. A fatal failure here
    // keeps gtest from running the test body, so no test works with an empty mDir.
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // File references come back with links resolved, so the expected paths must be free of
        // links too.
        mDir = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        mDirUrl = UrlOf(mDir);
        ASSERT_FALSE(mDirUrl.empty());
    }

    ScratchDir mScratch;
    std::string mDir;
    std::string mDirUrl;
};

} // namespace

// Steps and repeated slashes are resolved before the URL is made: in "/home/./u/../v" the "." is
// dropped and ".." takes "u" away, which leaves "/home/v". A ".." at the root has nothing to take
// away.
TEST(VolumeUrl, TheStartUpVolumeStandsForTheRoot)
{
    EXPECT_EQ(Str(StartupVolumeName()), "Root");
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"/", "file:///Root"},
        {"/home/u/My Set.txt", "file:///Root/home/u/My%20Set.txt"},
        {"//home///u/", "file:///Root/home/u"},
        {"/home/./u/../v", "file:///Root/home/v"},
        {"/../..", "file:///Root"},
        {"/a:b/c", "file:///Root/a%3Ab/c"},  // ":" is an ordinary character on Linux
        // A mount named like the start-up volume is no volume of its own.
        {"/media/Root/a", "file:///Root/media/Root/a"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlOf(c.path), c.url) << c.path;
    // Called directly, because UrlOf takes a std::string, which cannot be made from null.
    EXPECT_EQ(Str(PosixPathToVolumeUrl(nullptr)), "");
}

// Segments are split first and decoded afterwards. "Root%2Fx" is therefore one segment, the
// unknown volume "Root/x", and not the folder "x" on "Root".
TEST(VolumeUrl, UrlsThatNameNoFileGiveNoPath)
{
    struct Case {
        const char* url;
        const char* path;
    } cases[] = {
        {"file:///Root", "/"},
        {"file:///Root/", "/"},
        {"file:///Root/home/u/My%20Set.txt", "/home/u/My Set.txt"},
        {"file:///Root//a//b/", "/a/b"},
        {"/Root/a", "/a"},  // the path of a volume URL on its own
        {"file:///Root/a%3Ab", "/a:b"},
        {"file:///Root/a%2Fb", ""},   // no Linux name holds a "/"
        {"file:///Root/a%00b", ""},   // nor a NUL byte
        {"file:///Root%2Fx/a", ""},
        {"file:///No%20Such%20Volume%20here/a", ""},
        {"file:///", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathOf(c.url), c.path) << c.url;
}

// Escaped dots count as steps as well, with hex digits of either case. In
// "/a/%2E%2E/%2E%2E/%2E%2E/b" the first step up removes "a", the other two find nothing to remove,
// and "/b" is left.
TEST(VolumeUrl, StepsUpNeverLeaveTheVolume)
{
    struct Case {
        const char* url;
        const char* path;
    } cases[] = {
        {"file:///Root/%2E%2E/%2E%2E/etc/passwd", "/etc/passwd"},
        {"file:///Root/a/%2E%2E/%2E%2E/%2E%2E/b", "/b"},
        {"file:///Root/a/%2E/b/%2e%2e/c", "/a/c"},
        {"file:///Root/a/../../b", "/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathOf(c.url), c.path) << c.url;
}

TEST(VolumeUrl, StepsUpStopAtAMountedVolumesOwnFolder)
{
    // What is checked depends on the machine, so the expected values are built from the table and
    // not written out.
    PlatformVolumeTable volumes = PlatformVolumeTable::Current();
    for (const PlatformVolume& v : volumes.Mounted()) {
        LStrBuilder b;
        b.AppendCStr("file:///");
        EscapeUrlSegment(b, v.mName.c_str());
        std::string volumeUrl = b.CStr();
        // The steps up end at the mount point, not at "/", so the result is a file inside the
        // volume and not the system's own.
        EXPECT_EQ(PathOf(volumeUrl + "/%2E%2E/%2E%2E/%2E%2E/etc/passwd"),
                  v.mMountPoint + "/etc/passwd");
        EXPECT_EQ(UrlOf(v.mMountPoint + "/a b"), volumeUrl + "/a%20b");
        EXPECT_EQ(PathOf(volumeUrl + "/a%20b"), v.mMountPoint + "/a b");
        EXPECT_EQ(UrlOf(v.mMountPoint), volumeUrl);
        EXPECT_EQ(PathOf(volumeUrl), v.mMountPoint);
        LStr mountPoint;
        EXPECT_TRUE(VolumeExists(v.mName.c_str(), mountPoint));
        EXPECT_EQ(Str(mountPoint), v.mMountPoint);
        // Its folder's path and the path of its URL give the same URL.
        for (const std::string& text : {v.mMountPoint + "/x", "/" + v.mName + "/x"}) {
            LStr url;
            EXPECT_TRUE(MakeDirPath(text.c_str(), url, false)) << text;
            EXPECT_EQ(Str(url), volumeUrl + "/x") << text;
        }
    }
    // With an empty table the loop above checked nothing, so the test is reported as skipped
    // instead of passed.
    if (volumes.Mounted().empty())
        GTEST_SKIP() << "no volume is mounted here";
}

TEST_F(VolumeUrlTest, OddNamesGoThereAndBackUnchanged)
{
    struct Case {
        const char* name;
        const char* segment;
    } cases[] = {
        {"My Set.txs", "My%20Set.txs"},
        {"100%", "100%25"},
        {"a%20b", "a%2520b"},  // a name that looks escaped stays itself
        {"a:b", "a%3Ab"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x99\xAA", "%C3%A9t%C3%A9%20%E2%99%AA"},
        {"\xFF\xFE", "%FF%FE"},  // not UTF-8 at all
        {"...", "..."},
        {".hidden", ".hidden"},
        {"..x", "..x"},
        {"x..", "x.."},
        {"q?#;", "q%3F%23%3B"},
    };
    for (const Case& c : cases) {
        std::string path = mDir + "/" + c.name;
        // The file has to exist, since VolumeUrlToFSRef fails for a missing item.
        ScratchDir::Put(path, {'x'});
        std::string url = UrlOf(path);
        // For "a%20b" the "%" itself becomes "%25", giving "a%2520b"; decoding that once brings
        // back the name, while decoding twice would give "a b".
        EXPECT_EQ(url, mDirUrl + "/" + c.segment) << c.name;
        EXPECT_EQ(PathOf(url), path) << c.name;
        EXPECT_EQ(Str(UrlFileName(url.c_str())), c.name);
        LStr ref;
        EXPECT_TRUE(VolumeUrlToFSRef(url.c_str(), ref)) << c.name;
        EXPECT_EQ(Str(ref), path);
    }
}

TEST_F(VolumeUrlTest, FileReferencesFollowLinksToTheRealItem)
{
    std::string target = mDir + "/real file";
    ScratchDir::Put(target, {'x'});
    fs::create_directory(mDir + "/sub");
    // A relative link target counts from the folder that holds the link, so "../real file" leads
    // from "sub" back to mDir.
    fs::create_symlink("../real file", mDir + "/sub/link");

    LStr ref("stale");
    ASSERT_TRUE(VolumeUrlToFSRef(UrlOf(mDir + "/sub/link").c_str(), ref));
    EXPECT_EQ(Str(ref), target);
    EXPECT_EQ(Str(FSRefToVolumeUrl(ref.CStr())), mDirUrl + "/real%20file");

    // A failure must also clear the reference, which still holds the target from the call above.
    EXPECT_FALSE(VolumeUrlToFSRef((mDirUrl + "/missing").c_str(), ref));
    EXPECT_EQ(Str(ref), "");
    EXPECT_EQ(Str(FSRefToVolumeUrl("")), "");
}

TEST_F(VolumeUrlTest, RelativePathsStartAtTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    fs::path saved = fs::current_path();
    fs::current_path(mDir);
    EXPECT_EQ(Str(CurrentDirUrl()), mDirUrl);
    EXPECT_EQ(UrlOf("a b"), mDirUrl + "/a%20b");
    EXPECT_EQ(UrlOf("./x/../y"), mDirUrl + "/y");

    LStr url;
    // The folder "a" does not exist: the step up is worked out on the text, without asking the
    // file system.
    EXPECT_TRUE(MakeDirPath("a/../b c", url, false));
    EXPECT_EQ(Str(url), mDirUrl + "/b%20c");

    // A current folder that was removed has no URL, and relative paths have no place.
    fs::create_directory(mDir + "/gone");
    // Linux lets a process remove the folder it is in, which leaves it without a usable current
    // path.
    fs::current_path(mDir + "/gone");
    fs::remove(mDir + "/gone");
    EXPECT_EQ(Str(CurrentDirUrl()), "");
    EXPECT_EQ(UrlOf("a"), "");
    EXPECT_FALSE(MakeDirPath("a", url, false));
    EXPECT_TRUE(MakeDirPath((mDirUrl + "/a").c_str(), url, false));  // a whole URL needs none
    fs::current_path(saved);
}

TEST_F(VolumeUrlTest, MakeDirPathTakesPathsAndVolumeUrlsAlike)
{
    std::string expected = mDirUrl + "/x/y/z";
    struct Case {
        std::string text;
    } cases[] = {
        {mDir + "/x/y/z"},
        {mDir + "//x/./q/../y/z/"},
        {expected},  // a whole volume URL
        {expected.substr(7)},  // its path: the first segment names the volume
    };
    for (const Case& c : cases) {
        LStr url;
        EXPECT_TRUE(MakeDirPath(c.text.c_str(), url, false)) << c.text;
        EXPECT_EQ(Str(url), expected) << c.text;
    }
    // With false as the last argument the calls above only work out the URL and create no folder.
    EXPECT_FALSE(fs::exists(mDir + "/x"));

    LStr url("stale");
    EXPECT_FALSE(MakeDirPath("", url, true));
    EXPECT_EQ(Str(url), "");
}

TEST_F(VolumeUrlTest, MakeDirPathCanCreateTheFoldersAboveTheLastSegment)
{
    LStr url;
    // The last segment may be meant as a file, so only "new folder" and "inner" are created. On
    // disk the name has a real space; only the URL has %20.
    ASSERT_TRUE(MakeDirPath((mDir + "/new folder/inner/leaf.txs").c_str(), url, true));
    EXPECT_EQ(Str(url), mDirUrl + "/new%20folder/inner/leaf.txs");
    EXPECT_TRUE(fs::is_directory(mDir + "/new folder/inner"));
    EXPECT_FALSE(fs::exists(mDir + "/new folder/inner/leaf.txs"));
}

TEST(VolumeUrl, OnlyKnownVolumesExist)
{
    LStr mountPoint("stale");
    EXPECT_TRUE(VolumeExists("Root", mountPoint));
    EXPECT_EQ(Str(mountPoint), "/");
    EXPECT_FALSE(VolumeExists("No Such Volume here", mountPoint));
    // A failed lookup clears the mount point, so "/" from the call before does not remain.
    EXPECT_EQ(Str(mountPoint), "");
    EXPECT_FALSE(VolumeExists("", mountPoint));
    EXPECT_FALSE(VolumeExists(nullptr, mountPoint));
}
