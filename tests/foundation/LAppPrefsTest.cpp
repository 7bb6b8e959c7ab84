// The preference store on its file in a scratch config folder: what read-only and writable
// opens see and keep, the stored form against a reviewed golden file, and damaged files.

#include "foundation/LAppPrefs.h"

#include "tests/foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A tree as the test means it, to write through the nodes and to check them against.
struct Node {
    enum Kind { kText, kData, kDict };
    Kind kind;
    std::string key;
    // The text or the raw data, and empty for a kDict. Text is handed on as a C string, so only
    // kData may hold a NUL.
    std::string bytes;
    std::vector<Node> children;
};

Node T(std::string key, std::string text)
{
    return {Node::kText, std::move(key), std::move(text), {}};
}
Node D(std::string key, std::string bytes)
{
    return {Node::kData, std::move(key), std::move(bytes), {}};
}
Node Dict(std::string key, std::vector<Node> children)
{
    return {Node::kDict, std::move(key), "", std::move(children)};
}

// Each byte value once, so the data holds NUL, quotes, control characters and sequences that are
// not valid UTF-8.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// The tree of data/prefs-golden.json, shaped like the application's own preferences.
const std::vector<Node>& GoldenTree()
{
    // This tree and the golden file have to change together: one test writes the tree and compares
    // the bytes, then reads the file and compares the values.
    static const std::vector<Node> tree = {
        T("Dlst", "file:///Root/home/ann/Sets/"),
        Dict("Ddcs", {Dict("a0", {T("Dopn", "1 "),
                                  T("Dspc", "file:///Root/home/ann/Sets/Bass%20line.txs"),
                                  T("wplc", "10 20 300 400 "), Dict("misc", {})})}),
        D("all bytes", AllBytes()),
        D("no bytes", ""),
        T("no text", ""),
        T("$bytes", "AAEC"), // a text, though it looks like the bytes member
        T("escapes", "line one\nline two\t\"quoted\" \\ back \x01"),
        Dict("Gr\xc3\xbc\xc3\x9f" "e", {T("\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87", "\xd0\xb7\xd0\xbd\xd0\xb0\xd1\x87"),
                           T("\xe6\x97\xa5\xe6\x9c\xac", "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88 \xe2\x9c\x93"),
                           T("knob \xf0\x9f\x8e\x9b", "\xf0\x9f\x8e\xb9")}),
        Dict("deep", {Dict("er", {Dict("est", {T("leaf", "down here")})})}),
    };
    return tree;
}

// Writes depth first through the same node calls a caller would use. The target has to be a
// writable store, since a read-only one ignores the calls.
void Write(LPropNode& parent, const std::vector<Node>& nodes)
{
    for (const Node& node : nodes) {
        switch (node.kind) {
        case Node::kText:
            parent.SetString(node.key.c_str(), node.bytes.c_str());
            break;
        case Node::kData:
            parent.SetData(node.key.c_str(), node.bytes.data(), u32(node.bytes.size()));
            break;
        case Node::kDict: {
            // Opening the child has to be enough to create it: "misc" has no children to write,
            // yet Check expects it to exist.
            LPropNode child(parent, node.key.c_str());
            Write(child, node.children);
            break;
        }
        }
    }
}

// Every value of nodes is in parent, of its kind.
void Check(LPropNode& parent, const std::vector<Node>& nodes, const std::string& path = "")
{
    // Only the expected nodes are looked up here. That the store holds nothing beyond them is
    // shown by comparing its file with the golden one.
    for (const Node& node : nodes) {
        std::string where = path + "/" + node.key;
        switch (node.kind) {
        case Node::kText: {
            LStr text;
            EXPECT_TRUE(parent.GetString(node.key.c_str(), text)) << where;
            EXPECT_EQ(std::string(text.CStr(), text.Length()), node.bytes) << where;
            break;
        }
        case Node::kData: {
            // The first call passes a null buffer to learn the size, the second fills a buffer of
            // that size. "no bytes" has to answer true with size 0, which keeps empty data apart
            // from a missing key.
            u32 size = 0;
            EXPECT_TRUE(parent.GetData(node.key.c_str(), nullptr, size)) << where;
            std::string bytes(size, '\0');
            EXPECT_TRUE(parent.GetData(node.key.c_str(), bytes.data(), size)) << where;
            EXPECT_EQ(bytes, node.bytes) << where;
            break;
        }
        case Node::kDict: {
            LPropNode child(parent, node.key.c_str());
            EXPECT_TRUE(child.Exists()) << where;
            Check(child, node.children, where);
            break;
        }
        }
    }
}

std::string Text(LPropNode& node, const char* key)
{
    LStr text;
    return node.GetString(key, text) ? std::string(text.CStr(), text.Length()) : "<none>";
}

std::string Bytes(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> Vec(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Points the config folder at a scratch folder for the length of each test, so the stores opened
// in it do not touch the user's own preferences. A test must open its stores in its body, after
// SetUp has changed the environment.
class LAppPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        mDir = fs::path(mScratch.File("x")).parent_path().string();
        // The value is copied before setenv runs, as that may invalidate the pointer from getenv.
        if (const char* value = std::getenv("XDG_CONFIG_HOME"))
            mSaved = value;
        // The "config" folder itself is not created, which lets a test check whether a store made
        // it.
        setenv("XDG_CONFIG_HOME", (mDir + "/config").c_str(), 1);
        // The folder used when the application name given to LAppPrefs is empty or null.
        mFolder = mDir + "/config/TavrixSet";
        mPath = mFolder + "/prefs.json";
    }
    void TearDown() override
    {
        // A variable that was set but empty ends up unset as well; the XDG rules treat the two
        // alike.
        if (mSaved.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", mSaved.c_str(), 1);
    }

    // The names in the preference folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(mFolder))
            names.push_back(item.path().filename().string());
        // directory_iterator has no fixed order. After sorting, "prefs.json" comes before
        // "prefs.json.damaged-...", because a text sorts before its own extensions.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string GoldenPath()
    {
        // Without the variable the path is relative, so the tests then have to be started from the
        // top of the source tree.
        const char* source = std::getenv("TAVRIX_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/foundation/data/prefs-golden.json";
    }

    ScratchDir mScratch;
    std::string mDir, mFolder, mPath, mSaved;
};

} // namespace

TEST_F(LAppPrefsTest, NothingStoredReadsAsNoTreeAndWritesNothing)
{
    LAppPrefs prefs("", kPrefsReadOnly);
    EXPECT_FALSE(prefs.IsWritable());
    EXPECT_FALSE(prefs.Root().Exists());
    // A child below a root that does not exist can still be opened and asked, so callers need no
    // check at each level.
    LPropNode child(prefs.Root(), "vwpf");
    EXPECT_FALSE(child.Exists());
    EXPECT_EQ(Text(prefs.Root(), "Dlst"), "<none>");
    prefs.Root().SetString("Dlst", "ignored");
    EXPECT_TRUE(prefs.Close());
    // Neither the ignored SetString nor the Close, which still reports success, may create even
    // the folder.
    EXPECT_FALSE(fs::exists(mDir + "/config"));
}

TEST_F(LAppPrefsTest, AWritableOpenWorksOnACopyStoredAtClose)
{
    LAppPrefs writer(nullptr, kPrefsWritable);
    EXPECT_TRUE(writer.IsWritable());
    ASSERT_TRUE(writer.Root().Exists()); // an empty tree when nothing is stored
    {
        // The node lives in its own block, so it is gone before Close gives up the tree it points
        // into.
        LPropNode view(writer.Root(), "vwpf");
        view.SetString("font", "Sans 12");
    }
    // Nothing is stored before Close.
    LAppPrefs early("", kPrefsReadOnly);
    EXPECT_FALSE(early.Root().Exists());
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close()); // once only; the first result again
    // After Close the root reads as no tree, so a value that is still needed has to be read
    // before.
    EXPECT_FALSE(writer.Root().Exists());
    // Equality with owner_all means mode 700: the group and others have no access to the folder.
    EXPECT_EQ(fs::status(mFolder).permissions(), fs::perms::owner_all);

    const std::string stored = Bytes(ScratchDir::Get(mPath));
    {
        LAppPrefs reader("", kPrefsReadOnly);
        LPropNode view(reader.Root(), "vwpf");
        EXPECT_EQ(Text(view, "font"), "Sans 12");
        // A read-only open changes nothing, in memory or on disk.
        view.SetString("font", "Serif");
        reader.Root().Remove("vwpf");
        // The same node is read after both ignored calls: neither the new text nor the removal of
        // its parent entry may show.
        EXPECT_EQ(Text(view, "font"), "Sans 12");
        EXPECT_TRUE(reader.Close());
    }
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), stored);

    // Another application's store is another file.
    LAppPrefs other("Other", kPrefsWritable);
    other.Root().SetString("k", "v");
    EXPECT_TRUE(other.Close());
    EXPECT_TRUE(fs::exists(mDir + "/config/Other/prefs.json"));
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), stored);
}

TEST_F(LAppPrefsTest, ClosingWithoutChangesWritesTheTreeBackAndKeepsOtherKeys)
{
    fs::create_directories(mFolder);
    // Only the "prefs" member is the tree that Root() gives. "other" lies beside it and has to
    // survive the rewrite.
    ScratchDir::Put(mPath, Vec("{\"other\":{\"$bytes\":\"AQI=\"},\"prefs\":{\"Dlst\":\"x\"}}"));
    LAppPrefs prefs("", kPrefsWritable);
    EXPECT_EQ(Text(prefs.Root(), "Dlst"), "x");
    EXPECT_TRUE(prefs.Close());
    // Rewritten in the writer's own layout, with the same content.
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), "{\n"
                                             "    \"other\": {\n"
                                             "        \"$bytes\": \"AQI=\"\n"
                                             "    },\n"
                                             "    \"prefs\": {\n"
                                             "        \"Dlst\": \"x\"\n"
                                             "    }\n"
                                             "}\n");
}

TEST_F(LAppPrefsTest, ATreeIsStoredAsTheGoldenFileAndReadBackEqual)
{
    {
        LAppPrefs prefs("", kPrefsWritable);
        Write(prefs.Root(), GoldenTree());
        ASSERT_TRUE(prefs.Close());
    }
    const std::string golden = Bytes(ScratchDir::Get(GoldenPath()));
    ASSERT_FALSE(golden.empty()) << "missing " << GoldenPath();
    // Comparing bytes also fixes the order of the keys, the indentation and the escapes, which a
    // comparison of values would let change.
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), golden);
    {
        LAppPrefs prefs("", kPrefsReadOnly);
        Check(prefs.Root(), GoldenTree());
    }

    // The golden file read by a fresh store gives the same tree, and writing it back
    // unchanged gives the same bytes (nothing more, nothing less).
    fs::remove_all(mFolder);
    // The folder is emptied first because copy_file refuses to replace an existing file.
    fs::create_directories(mFolder);
    fs::copy_file(GoldenPath(), mPath);
    {
        LAppPrefs prefs("", kPrefsWritable);
        Check(prefs.Root(), GoldenTree());
        ASSERT_TRUE(prefs.Close());
    }
    EXPECT_EQ(Bytes(ScratchDir::Get(mPath)), golden);
}

TEST_F(LAppPrefsTest, ADamagedFileIsSetAsideAndTheDefaultsAreUsed)
{
    // A repeatable pattern rather than random bytes. As 97 is odd, the first 256 steps pass
    // through every byte value once.
    std::string blob;
    for (int i = 0; i < 300; ++i)
        blob += char((i * 97 + 13) & 0xFF);
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"truncated JSON", "{\n    \"prefs\": {\n        \"Dlst\": \"file:///Ro"},
        {"wrong top type", "[\"prefs\", {\"Dlst\": \"x\"}]"},
        {"a number where a text belongs", "{\"prefs\": {\"Dlst\": 12}}"},
        {"a binary blob", blob},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the damaged copy found at the end belongs to
        // this case.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        ScratchDir::Put(mPath, Vec(c.contents));

        // The capture spans both opens below, so their reports are counted together.
        testing::internal::CaptureStderr();
        {
            LAppPrefs prefs("", kPrefsReadOnly);
            EXPECT_FALSE(prefs.Root().Exists());
        }
        {
            LAppPrefs prefs("", kPrefsWritable); // the quit after such a start
            EXPECT_EQ(Text(prefs.Root(), "Dlst"), "<none>");
            prefs.Root().SetString("Dlst", "fresh");
            EXPECT_TRUE(prefs.Close());
        }
        std::string report = testing::internal::GetCapturedStderr();
        // One line for the two opens together: the second one must not report the same damage
        // again.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_NE(report.find(mPath), std::string::npos) << report;

        std::vector<std::string> names = Names();
        // An ASSERT, because names[1] is read below and would not exist if the file had not been
        // set aside.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "prefs.json");
        EXPECT_EQ(names[1].rfind("prefs.json.damaged-", 0), 0u) << names[1];
        // The damaged bytes are kept exactly, even though a new file now has the old name.
        EXPECT_EQ(Bytes(ScratchDir::Get(mFolder + "/" + names[1])), c.contents);
        LAppPrefs prefs("", kPrefsReadOnly);
        EXPECT_EQ(Text(prefs.Root(), "Dlst"), "fresh");
    }
}

TEST_F(LAppPrefsTest, AStoreThatCannotBeWrittenTellsTheCaller)
{
    // A file where the folder should be: the tree is there to work on, but it cannot be kept.
    fs::create_directories(mDir + "/config");
    // A plain file takes the place of the folder, so the folder cannot be made and Close has
    // nowhere to write. Unlike mode bits, this also stops root.
    ScratchDir::Put(mFolder, Vec("not a folder"));
    LAppPrefs blocked("", kPrefsWritable);
    ASSERT_TRUE(blocked.Root().Exists());
    blocked.Root().SetString("Dlst", "x");
    EXPECT_EQ(Text(blocked.Root(), "Dlst"), "x");
    EXPECT_FALSE(blocked.Close());
    // A second Close has to repeat the failure, not turn it into success because there is nothing
    // left to do.
    EXPECT_FALSE(blocked.Close());
    EXPECT_EQ(Bytes(ScratchDir::Get(mFolder)), "not a folder");

    // A name that is not one folder name has no file at all.
    LAppPrefs escaping("../escape", kPrefsWritable);
    ASSERT_TRUE(escaping.Root().Exists());
    EXPECT_FALSE(escaping.Close());
    EXPECT_FALSE(fs::exists(mDir + "/escape"));
}
