// The preference file: its JSON form, where it lives, how damaged files are set aside and that a
// failed write leaves the old file in place.

#include "platform/PlatformPrefsFile.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Kind = PlatformPrefValue::Kind;

// Builds a text leaf; mBytes holds the characters, and the same field carries raw bytes in Data,
// so only mKind tells the two apart.
PlatformPrefValue Text(const std::string& text)
{
    PlatformPrefValue value;
    value.mKind = Kind::kText;
    value.mBytes = text;
    return value;
}

PlatformPrefValue Data(const std::string& bytes)
{
    PlatformPrefValue value;
    value.mKind = Kind::kData;
    value.mBytes = bytes;
    return value;
}

// Sets no kind, so it relies on a default-constructed value being a dictionary. That is also why
// the tests compare against a plain PlatformPrefValue() to mean "empty tree".
PlatformPrefValue Dict(std::vector<PlatformPrefEntry> entries)
{
    PlatformPrefValue value;
    value.mEntries = std::move(entries);
    return value;
}

// A failed conversion is recorded by EXPECT_TRUE but does not stop the caller, which then goes on
// with whatever the string holds.
std::string Json(const PlatformPrefValue& tree)
{
    std::string json;
    EXPECT_TRUE(PlatformPrefsToJson(tree, json));
    return json;
}

// Passes the length explicitly, so input with zero bytes, such as the binary blob below, reaches
// the parser whole instead of ending at the first zero.
bool FromJson(const std::string& json, PlatformPrefValue& tree, std::string& error)
{
    return PlatformPrefsFromJson(json.data(), json.size(), tree, error);
}

std::string Bytes(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> Vec(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// kSkipped means that the conditions for the check could not be set up, which says nothing about
// the code under test.
enum class Outcome { kPassed, kFailed, kSkipped };

// Runs check with the rights of an ordinary user: in this process when it is not root, else in
// a child that becomes "nobody" after the folder has been handed to that user.
Outcome AsOrdinaryUser(const std::string& folder, const std::function<bool()>& check)
{
    // Root is not held back by permission bits, so a read-only folder would not make its
    // operations fail. Any other user can run the check directly.
    if (geteuid() != 0)
        return check() ? Outcome::kPassed : Outcome::kFailed;
    const uid_t nobody = 65534;
    if (chown(folder.c_str(), nobody, nobody) != 0)
        return Outcome::kSkipped;
    // lchown changes a symbolic link itself and not its target, so nothing outside the folder
    // changes hands.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (lchown(item.path().c_str(), nobody, nobody) != 0)
            return Outcome::kSkipped;
    // The child works on a copy of this process's memory. A failed EXPECT or a changed variable in
    // there would never reach the parent, so check has to put its whole verdict into the returned
    // bool.
    pid_t child = fork();
    if (child < 0)
        return Outcome::kSkipped;
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        // Status 2 is kept for a failure here, so that it cannot be mistaken for a failed check,
        // which gives 1.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        // _exit leaves out the exit handlers and the flushing of stdio buffers, both inherited
        // from the parent, which would otherwise run or print twice.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal has no exit status and counts as failed, not as skipped.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Outcome::kFailed;
    if (WEXITSTATUS(status) == 2)
        return Outcome::kSkipped;
    return WEXITSTATUS(status) == 0 ? Outcome::kPassed : Outcome::kFailed;
}

// Lowers the largest file this process may write, so that writes fail part way as on a full
// disk (root included); the limit and the signal's disposition come back with the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write over
        // the limit returns an error that the tested code can handle.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        mActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    bool IsActive() const { return mActive; }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = SIG_DFL;
    bool mActive = false;
};

class PlatformPrefsFileTest : public ::testing::Test {
protected:
    // Points both variables that decide the location at the scratch folder, so the tests never
    // touch the real preferences of the user running them. The config folder itself is not created
    // here; tests that need it make it or let the write do so.
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // The file "x" is never used; its path only serves to learn the scratch folder's own path.
        mDir = fs::path(mScratch.File("x")).parent_path().string();
        // A variable that is not set is not saved, which lets TearDown leave it unset instead of
        // setting it to an empty text.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                mSaved.emplace_back(name, value);
        setenv("HOME", mDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mDir + "/config").c_str(), 1);
        mFolder = mDir + "/config/TavrixSet";
        mPath = mFolder + "/prefs.json";
    }
    void TearDown() override
    {
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : mSaved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    ScratchDir mScratch;
    std::string mDir, mFolder, mPath;
    std::vector<std::pair<std::string, std::string>> mSaved;
};

// One tree with the awkward cases: keys starting with a dollar, empty text beside empty bytes,
// bytes with a leading zero (hence the explicit length 4), a "$bytes" key that holds a dictionary,
// and UTF-8 sequences of two, three and four bytes. It is built once and shared, so callers that
// change it take a copy first.
const PlatformPrefValue& SampleTree()
{
    static const PlatformPrefValue tree = Dict({
        {"$", Text("a key of one dollar")},
        {"$$x", Text("doubled already")},
        {"$bytes", Text("AAEC")},  // a text that looks like the bytes member
        {"bytes", Data(std::string("\0\x01\xfe\xff", 4))},
        {"empty bytes", Data("")},
        {"empty text", Text("")},
        {"nested", Dict({{"$bytes", Dict({})}, {"k", Data("x")}})},
        {"\xc3\xa9t\xc3\xa9", Text("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb9")},
    });
    return tree;
}

} // namespace

// A key that starts with a dollar gets one more in front: "$" becomes "$$" and "$$x" becomes
// "$$$x". A single-dollar "$bytes" in the JSON can therefore only mark binary data.
TEST_F(PlatformPrefsFileTest, JsonKeepsTextsBytesAndDollarKeysApart)
{
    std::string json = Json(SampleTree());
    PlatformPrefValue back;
    std::string error;
    ASSERT_TRUE(FromJson(json, back, error)) << error;
    EXPECT_EQ(back, SampleTree());
    // The encoding as the header documents it.
    EXPECT_NE(json.find("\"$$\": \"a key of one dollar\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"$$$x\": \"doubled already\""), std::string::npos) << json;
    // "AAEC" is valid base64, so without the extra dollar this text would come back as three
    // bytes.
    EXPECT_NE(json.find("\"$$bytes\": \"AAEC\""), std::string::npos) << json;
    // The bytes 00 01 FE give "AAH+", and the remaining FF gives "/w" with two padding signs.
    EXPECT_NE(json.find("\"$bytes\": \"AAH+/w==\""), std::string::npos) << json;
    // Empty bytes keep their wrapper object, which is what separates them from an empty text.
    EXPECT_NE(json.find("\"$bytes\": \"\""), std::string::npos) << json;
    EXPECT_EQ(json.back(), '\n');
}

// The top must be a dictionary, and keys and texts must be strict UTF-8: C0 AF is an overlong
// slash, ED A0 80 encodes the surrogate D800, and E6 97 lacks its third byte. One bad leaf at any
// depth refuses the whole tree.
TEST_F(PlatformPrefsFileTest, TreesThatJsonCannotHoldAreRefused)
{
    const struct {
        const char* name;
        PlatformPrefValue tree;
    } cases[] = {
        {"a text at the top", Text("x")},
        {"a key that is not UTF-8", Dict({{"bad\xff", Text("x")}})},
        {"a text that is not UTF-8", Dict({{"k", Text("\xc0\xaf")}})},
        {"an encoded surrogate deeper down", Dict({{"d", Dict({{"k", Text("\xed\xa0\x80")}})}})},
        {"a sequence cut short", Dict({{"k", Text("ab\xe6\x97")}})},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that a refusal clears the output and leaves no old or partial
        // text in it.
        std::string json = "stale";
        EXPECT_FALSE(PlatformPrefsToJson(c.tree, json)) << c.name;
        EXPECT_EQ(json, "") << c.name;
    }
}

TEST_F(PlatformPrefsFileTest, DamagedJsonIsRefusedWithAReason)
{
    std::string blob;
    // 131 is odd, so the 512 steps produce each of the 256 byte values exactly twice, zero
    // included.
    for (int i = 0; i < 512; ++i)
        blob += char((i * 131 + 7) & 0xFF);
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"empty", ""},
        {"truncated", "{\"prefs\": {\"a\": \"b\""},
        {"trailing garbage", "{} x"},
        {"binary blob", blob},
        {"top array", "[\"a\"]"},
        {"top text", "\"prefs\""},
        {"top bytes", "{\"$bytes\": \"AA==\"}"},
        {"number", "{\"a\": 1}"},
        {"boolean", "{\"a\": true}"},
        {"null", "{\"a\": null}"},
        {"array", "{\"a\": [\"x\"]}"},
        {"bytes not a text", "{\"a\": {\"$bytes\": 5}}"},
        {"bytes beside a key", "{\"a\": {\"$bytes\": \"AA==\", \"b\": \"c\"}}"},
        {"bytes not base64", "{\"a\": {\"$bytes\": \"A*==\"}}"},
        {"unknown dollar key", "{\"a\": {\"$other\": \"x\"}}"},
        {"not UTF-8", "{\"a\": \"\xff\xfe\"}"},
    };
    for (const auto& c : cases) {
        // Starts from a full tree, so the last check proves that a failed parse empties it rather
        // than leaving old or half-read entries.
        PlatformPrefValue tree = SampleTree();
        std::string error;
        EXPECT_FALSE(FromJson(c.json, tree, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(tree, PlatformPrefValue()) << c.name;
    }
}

// An empty or null name selects the default folder; another name replaces just that one path
// component. Without XDG_CONFIG_HOME the location falls back to .config under HOME.
TEST_F(PlatformPrefsFileTest, TheFileLivesInTheConfigFolder)
{
    std::string path;
    ASSERT_TRUE(PlatformPrefsFilePath("", path));
    EXPECT_EQ(path, mPath);
    ASSERT_TRUE(PlatformPrefsFilePath("Other", path));
    EXPECT_EQ(path, mDir + "/config/Other/prefs.json");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(PlatformPrefsFilePath(nullptr, path));
    EXPECT_EQ(path, mDir + "/.config/TavrixSet/prefs.json");
    // The name must be a single plain component, or the file could land outside the config folder.
    // The path still holds the previous success at first, so the check for "" shows that a refusal
    // clears it.
    for (const char* name : {".", "..", "a/b", "/etc"}) {
        EXPECT_FALSE(PlatformPrefsFilePath(name, path)) << name;
        EXPECT_EQ(path, "") << name;
    }
}

TEST_F(PlatformPrefsFileTest, WritingMakesPrivateFoldersAndReadingGivesTheTreeBack)
{
    PlatformPrefValue tree;
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kMissing);
    EXPECT_EQ(tree, PlatformPrefValue());

    ASSERT_TRUE(PlatformWritePrefsFile(mPath.c_str(), SampleTree()));
    // Both levels were created by the write, and both must have mode 0700, not just the innermost
    // one.
    for (const std::string& folder : {mDir + "/config", mFolder})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    // No temporary file may remain beside the finished one.
    EXPECT_EQ(Names(mFolder), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), Json(SampleTree()));
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kOk);
    EXPECT_EQ(tree, SampleTree());

    // A file in the place of the folder: nothing to read, and nothing can be written.
    std::string blocked = mDir + "/config/Blocked";
    ScratchDir::Put(blocked, Vec("x"));
    std::string inside = blocked + "/prefs.json";
    // A path that runs through a plain file counts as missing, not as damaged, so nothing is moved
    // away.
    EXPECT_EQ(PlatformReadPrefsFile(inside.c_str(), tree), PlatformPrefsRead::kMissing);
    EXPECT_FALSE(PlatformWritePrefsFile(inside.c_str(), SampleTree()));
    EXPECT_EQ(Bytes(ScratchDir::Get(blocked)), "x");
}

TEST_F(PlatformPrefsFileTest, DamagedFilesAreSetAsideUnderFreeNamesAndReportedOnce)
{
    fs::create_directories(mFolder);
    const std::string first = "{\"prefs\": {\"a\": ";
    const std::string second = "[1, 2, 3]";
    PlatformPrefValue tree;

    ScratchDir::Put(mPath, Vec(first));
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kSetAside);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tree, PlatformPrefValue());
    EXPECT_NE(report.find(mPath), std::string::npos) << report;
    EXPECT_NE(report.find(".damaged-"), std::string::npos) << report;
    // One newline means that the whole report fits on a single line.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;

    // Once set aside, the next read finds no file and says nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kMissing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A second damaged file in the same second takes another name; neither is lost.
    ScratchDir::Put(mPath, Vec(second));
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kSetAside);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> names = Names(mFolder);
    ASSERT_EQ(names.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& name : names) {
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(name.rfind("prefs.json.damaged-", 0), 0u) << name;
        contents.push_back(Bytes(ScratchDir::Get(mFolder + "/" + name)));
    }
    std::vector<std::string> expected{first, second};
    // The names do not tell which file came first, so both lists are sorted and compared by
    // content; "[" sorts before "{", which puts the second text first.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);

    // Something that is not a file at all is set aside too.
    fs::create_directory(mPath);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kSetAside);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(mPath));
    // The two damaged files from before and the directory just moved.
    EXPECT_EQ(Names(mFolder).size(), 3u);
}

TEST_F(PlatformPrefsFileTest, ADamagedFileThatCannotBeMovedIsStuckAndStays)
{
    fs::create_directories(mFolder);
    ScratchDir::Put(mPath, Vec("{\"prefs\""));
    // Read and search rights still let the file be opened, but renaming it needs write permission
    // on the folder, so setting it aside fails.
    fs::permissions(mFolder, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    std::string path = mPath;
    testing::internal::CaptureStderr();
    Outcome outcome = AsOrdinaryUser(mDir, [path] {
        PlatformPrefValue tree;
        return PlatformReadPrefsFile(path.c_str(), tree) == PlatformPrefsRead::kStuck &&
               tree == PlatformPrefValue();
    });
    testing::internal::GetCapturedStderr();
    // Comes before the skip and the checks, so the folder is writable again on every way out of
    // the test.
    fs::permissions(mFolder, fs::perms::owner_all, fs::perm_options::replace);
    if (outcome == Outcome::kSkipped)
        GTEST_SKIP() << "could not act as an ordinary user";
    EXPECT_EQ(outcome, Outcome::kPassed);
    EXPECT_EQ(Names(mFolder), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), "{\"prefs\"");
}

// A write that fails before the rename, whatever the cause, must leave the old file whole.
TEST_F(PlatformPrefsFileTest, AFailedWriteLeavesTheOldFile)
{
    // The filler makes the JSON far larger than the 64-byte limit and different from the old
    // content, so a partial or completed write would show in the comparison below.
    PlatformPrefValue big = SampleTree();
    big.mEntries.push_back({"filler", Text(std::string(4096, 'f'))});
    const std::string old = Json(SampleTree());

    const struct {
        const char* name;
        std::function<Outcome(const std::string& path, const PlatformPrefValue& tree)> write;
    } ways[] = {
        {"the disk fills part way",
         [](const std::string& path, const PlatformPrefValue& tree) {
             // Lives only inside this lambda: the limit holds for the whole process and would also
             // break the next round's setup write.
             FileSizeLimit limit(64);
             if (!limit.IsActive())
                 return Outcome::kSkipped;
             return PlatformWritePrefsFile(path.c_str(), tree) ? Outcome::kFailed
                                                                : Outcome::kPassed;
         }},
        {"the folder is read-only",
         [this](const std::string& path, const PlatformPrefValue& tree) {
             fs::permissions(mFolder, fs::perms::owner_read | fs::perms::owner_exec,
                             fs::perm_options::replace);
             Outcome outcome = AsOrdinaryUser(mDir, [&] {
                 return !PlatformWritePrefsFile(path.c_str(), tree);
             });
             fs::permissions(mFolder, fs::perms::owner_all, fs::perm_options::replace);
             return outcome;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from a fresh folder, free of the leftovers and the changed owner of the
        // one before.
        fs::remove_all(mFolder);
        ASSERT_TRUE(PlatformWritePrefsFile(mPath.c_str(), SampleTree()));
        Outcome outcome = way.write(mPath, big);
        if (outcome == Outcome::kSkipped) {
            std::printf("skipped: %s (no way to make the write fail here)\n", way.name);
            continue;
        }
        EXPECT_EQ(outcome, Outcome::kPassed);
        // The abandoned temporary file must be gone as well, not just the old file kept.
        EXPECT_EQ(Names(mFolder), std::vector<std::string>{"prefs.json"});
        EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), old);
        PlatformPrefValue tree;
        EXPECT_EQ(PlatformReadPrefsFile(mPath.c_str(), tree), PlatformPrefsRead::kOk);
        EXPECT_EQ(tree, SampleTree());
    }
}
