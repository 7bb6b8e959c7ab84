/*
 * Runs the file system calls on real files in a scratch folder and compares the status each
 * returns with what Linux reports for that situation. The fixture gives each of its tests the same
 * small starting folder, and the tests add links, names or permissions to it as they need. Two
 * tests change more than files: one sets the umask of the process and puts it back, the other may
 * fork a child that gives up root.
 */
#include "platform/PlatformFileSystem.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using S = PlatformFsStatus;

// Each test starts with "file", holding the single byte 'k', and an empty "folder"; any other name
// is missing until the test makes it.
class PlatformFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // Resolves links in the scratch folder's own path, so that the result of PlatformRealPath
        // can be compared with P(...) as text.
        mDir = fs::canonical(fs::path(mScratch.File("x")).parent_path()).string();
        ScratchDir::Put(P("file"), {'k'});
        fs::create_directory(P("folder"));
    }
    std::string P(const std::string& name) const { return mDir + "/" + name; }

    ScratchDir mScratch;
    std::string mDir;
};

} // namespace

// Several errors share one status, and numbers without a status of their own, such as EIO and
// ENOSPC, give kOther.
TEST(PlatformFileSystem, ErrorNumbersMapToTheirStatus)
{
    struct Case {
        int error;
        S status;
    } cases[] = {
        {0, S::kOk},           {EEXIST, S::kExists},     {ENOENT, S::kNotFound},
        {ENOTDIR, S::kNotFolder}, {EISDIR, S::kIsFolder}, {ENOTEMPTY, S::kNotEmpty},
        {ENAMETOOLONG, S::kBadName}, {EINVAL, S::kBadName}, {ELOOP, S::kLoop},
        {EACCES, S::kDenied},  {EPERM, S::kDenied},      {EROFS, S::kDenied},
        {EIO, S::kOther},      {ENOSPC, S::kOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformFsStatusOfErrno(c.error), c.status) << c.error;
}

TEST_F(PlatformFileSystemTest, CallsReportWhatTheSystemSaid)
{
    // The calls run while the table is being built, in the order of its rows. Each is expected to
    // fail, so no row changes the folder for the rows after it. The name of 300 characters is over
    // the usual limit of 255 for one path component.
    struct Case {
        const char* what;
        S got;
        S expected;
    } cases[] = {
        {"create existing", PlatformCreateFile(P("file").c_str(), false), S::kExists},
        {"create in missing", PlatformCreateFile(P("no/f").c_str(), false), S::kNotFound},
        {"create below a file", PlatformCreateFile(P("file/f").c_str(), false), S::kNotFolder},
        {"create long name", PlatformCreateFile(P(std::string(300, 'n')).c_str(), false),
         S::kBadName},
        {"create empty path", PlatformCreateFile("", false), S::kBadName},
        {"create null path", PlatformCreateFile(nullptr, false), S::kBadName},
        {"mkdir existing", PlatformMakeFolder(P("folder").c_str()), S::kExists},
        {"unlink folder", PlatformUnlink(P("folder").c_str()), S::kIsFolder},
        {"unlink missing", PlatformUnlink(P("gone").c_str()), S::kNotFound},
        {"rmdir file", PlatformRemoveFolder(P("file").c_str()), S::kNotFolder},
        {"rmdir missing", PlatformRemoveFolder(P("gone").c_str()), S::kNotFound},
        {"rename missing", PlatformRename(P("gone").c_str(), P("x").c_str()), S::kNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Comes after the table, since the rows need "folder" as the fixture made it.
    ScratchDir::Put(P("folder/inside"), {});
    EXPECT_EQ(PlatformRemoveFolder(P("folder").c_str()), S::kNotEmpty);
}

// Covers a link to nothing and a link to a file. Following the first would create "target", and
// following the second would reach "file", so both are checked afterwards as well as the status.
TEST_F(PlatformFileSystemTest, ExclusiveCreationNeverFollowsALink)
{
    fs::create_symlink(P("target"), P("dangling"));
    fs::create_symlink(P("file"), P("tofile"));
    EXPECT_EQ(PlatformCreateFile(P("dangling").c_str(), true), S::kExists);
    EXPECT_EQ(PlatformCreateFile(P("tofile").c_str(), true), S::kExists);
    // symlink_status does not follow links, so this asks about the name "target" itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(P("target"))));
    EXPECT_EQ(ScratchDir::Get(P("file")), std::vector<unsigned char>{'k'});
}

TEST_F(PlatformFileSystemTest, PrivateFilesAreExactlySixHundred)
{
    // Whatever the umask: a umask that takes the owner's write bit is the hard case.
    mode_t old = umask(0277);
    // With this umask a creation mode of 0600 alone would leave 0400, so the expected owner write
    // bit has to be set regardless of the umask. The flag is what separates a private file from a
    // plain one.
    S status = PlatformCreateFile(P("private").c_str(), true);
    S plainStatus = PlatformCreateFile(P("plain").c_str(), false);
    // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test.
    umask(old);
    ASSERT_EQ(status, S::kOk);
    ASSERT_EQ(plainStatus, S::kOk);
    EXPECT_EQ(fs::status(P("private")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(P("plain")).permissions(), fs::perms::owner_read);  // 0666 less 0277
    EXPECT_EQ(fs::file_size(P("private")), 0u);
}

// The last argument of PlatformStat decides whether a link is followed: the same path is a link
// with false and a folder with true.
TEST_F(PlatformFileSystemTest, StatTellsLinksFromWhatTheyPointTo)
{
    fs::create_symlink(P("folder"), P("link"));
    PlatformItemInfo info;
    ASSERT_EQ(PlatformStat(P("link").c_str(), info, false), S::kOk);
    EXPECT_EQ(info.mKind, PlatformItemKind::kLink);
    ASSERT_EQ(PlatformStat(P("link").c_str(), info, true), S::kOk);
    EXPECT_EQ(info.mKind, PlatformItemKind::kFolder);
    ASSERT_EQ(PlatformStat(P("file").c_str(), info, true), S::kOk);
    EXPECT_EQ(info.mKind, PlatformItemKind::kFile);
    EXPECT_EQ(info.mSize, 1u);
    EXPECT_EQ(info.mOwner, uint32_t(geteuid()));
    EXPECT_EQ(PlatformStat(P("gone").c_str(), info, true), S::kNotFound);

    std::string text, real;
    EXPECT_EQ(PlatformReadLink(P("link").c_str(), text), S::kOk);
    EXPECT_EQ(text, P("folder"));
    EXPECT_EQ(PlatformReadLink(P("file").c_str(), text), S::kBadName);  // no link
    // The target need not exist, as a link only stores its text. A thousand characters show that a
    // long target comes back whole.
    std::string longTarget(1000, 'x');
    fs::create_symlink(longTarget, P("long"));
    EXPECT_EQ(PlatformReadLink(P("long").c_str(), text), S::kOk);
    EXPECT_EQ(text, longTarget);
    // "link" leads to "folder", ".." goes back up to the scratch folder, and "file" is found
    // there.
    EXPECT_EQ(PlatformRealPath(P("link/../file").c_str(), real), S::kOk);
    EXPECT_EQ(real, P("file"));
}

TEST_F(PlatformFileSystemTest, RenameReplacesAndTheReaderListsEveryName)
{
    ScratchDir::Put(P("new"), {'n'});
    EXPECT_EQ(PlatformRename(P("new").c_str(), P("file").c_str()), S::kOk);
    EXPECT_EQ(ScratchDir::Get(P("file")), std::vector<unsigned char>{'n'});

    PlatformFolderReader reader;
    std::string name;
    // A reader that was never opened gives no names instead of failing.
    EXPECT_FALSE(reader.Next(name));
    ASSERT_EQ(reader.Open(mDir.c_str()), S::kOk);
    std::set<std::string> names;
    while (reader.Next(name))
        names.insert(name);
    // "new" is gone because the rename moved it over "file", and the reader leaves out "." and
    // "..". A set is used because a folder has no fixed order.
    EXPECT_EQ(names, (std::set<std::string>{"file", "folder"}));
    EXPECT_EQ(reader.Open(P("file").c_str()), S::kNotFolder);
    // A failed Open leaves the reader closed, although it was opened on another folder before.
    EXPECT_FALSE(reader.IsOpen());
}

TEST_F(PlatformFileSystemTest, ALockedFolderGivesDenied)
{
    fs::create_directory(P("locked"));
    // Mode 0500: the owner can list and enter the folder but create nothing in it.
    fs::permissions(P("locked"), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    std::string path = P("locked/f");
    if (geteuid() != 0) {
        EXPECT_EQ(PlatformCreateFile(path.c_str(), false), S::kDenied);
        EXPECT_EQ(PlatformMakeFolder(path.c_str()), S::kDenied);
    } else {
        // Root may write anywhere: try as an unprivileged user in a child process. The scratch
        // folder is 0700, so the child is denied already on the way; that is the same answer.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, because a process that has given up root can no longer change
            // it.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            bool ok = PlatformCreateFile(path.c_str(), false) == S::kDenied &&
                      PlatformMakeFolder(path.c_str()) == S::kDenied;
            // The child reports by exit code: 0 for the right answers, 1 for a wrong one, 2 when
            // it could not change user. _exit skips the destructors and the rest of the test run,
            // which belong to the parent.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "could not change to an unprivileged user";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Gives the owner full access again, which removing anything inside the folder would need.
    fs::permissions(P("locked"), fs::perms::owner_all, fs::perm_options::replace);
}
