// The preference store's node on an in-memory tree: modes, kinds of values, children and
// their handles.

#include "foundation/LCFDictPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A tree {"text" = "hello", "data" = 00 01 .. 09, "dict" = {"inner" = "x"}}, count 1 the test's.
class LCFDictPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = LPrefDict::New();
        ASSERT_NE(mRoot, nullptr);
        mRoot->SetText(LStr("text"), LStr("hello"));
        // The explicit length is needed because the first byte is zero, where a C string would
        // end. Each byte equals its index, which the GetData checks use.
        mRoot->SetData(LStr("data"), LStr("\0\1\2\3\4\5\6\7\x08\x09", 10));
        LPrefDict* dict = LPrefDict::New();
        dict->SetText(LStr("inner"), LStr("x"));
        mRoot->SetDict(LStr("dict"), dict);
        // The tree holds its own count on the dictionary, so the one from New can be given back
        // here.
        dict->Release();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its assertion, and mRoot is null then.
        if (mRoot)
            mRoot->Release();
    }

    static std::string Text(LPropNode& node, const char* key)
    {
        LStr text("unread");
        if (!node.GetString(key, text))
            return "<none>";
        return std::string(text.CStr(), text.Length());
    }

    LPrefDict* mRoot = nullptr;
};

} // namespace

TEST_F(LCFDictPrefsTest, AReadOnlyNodeReadsButChangesNothing)
{
    LCFDictPrefs root(mRoot, kPrefsReadOnly);
    EXPECT_FALSE(root.IsWritable());
    EXPECT_EQ(Text(root, "text"), "hello");
    // These four changes must be dropped without effect; the checks after the block look at the
    // tree itself for traces of them.
    root.SetString("text", "changed");
    root.SetString("new", "y");
    root.SetData("data", "z", 1);
    root.Remove("dict");
    {
        LPropNode missing(root, "missing"); // looked up, never made
        EXPECT_FALSE(missing.Exists());
        LPropNode dict(root, "dict");
        ASSERT_TRUE(dict.Exists());
        // A child takes its mode from its parent, so the write through it below is dropped too.
        EXPECT_FALSE(dict.IsWritable());
        EXPECT_EQ(Text(dict, "inner"), "x");
        dict.SetString("inner", "changed");
    }
    EXPECT_EQ(mRoot->Count(), 3u);
    EXPECT_EQ(Text(root, "text"), "hello");
    EXPECT_EQ(mRoot->Find("missing"), LPrefDict::kNotFound);
    EXPECT_EQ(mRoot->Find("new"), LPrefDict::kNotFound);
    // A second node on the same tree shows that the nested dictionary itself is unchanged, not
    // just what the first nodes saw.
    LCFDictPrefs again(mRoot, kPrefsReadOnly);
    LPropNode dict(again, "dict");
    EXPECT_EQ(Text(dict, "inner"), "x");
}

TEST_F(LCFDictPrefsTest, ANodeWithoutTreeFindsNothing)
{
    // The writable mode does not help without a dictionary: no tree is made, and children of this
    // node and their children do not exist either.
    LCFDictPrefs root(nullptr, kPrefsWritable);
    EXPECT_FALSE(root.Exists());
    LPropNode child(root, "dict");
    LPropNode grandchild(child, "inner");
    // The cast gives the braced list a single pointer type, without which it could not be deduced.
    for (LPropNode* node : {static_cast<LPropNode*>(&root), &child, &grandchild}) {
        EXPECT_FALSE(node->Exists());
        EXPECT_EQ(Text(*node, "text"), "<none>");
        // A failed GetData must set the size to 0, and 99 shows whether it did.
        u32 size = 99;
        EXPECT_FALSE(node->GetData("data", nullptr, size));
        EXPECT_EQ(size, 0u);
        node->SetString("text", "ignored");
    }
    // A node made on its own has no backend at all.
    LPropNode empty;
    EXPECT_FALSE(empty.IsWritable());
    EXPECT_EQ(Text(empty, "text"), "<none>");
}

TEST_F(LCFDictPrefsTest, GetDataCopiesAtMostTheBufferAndMeasuresWithoutOne)
{
    LCFDictPrefs root(mRoot, kPrefsReadOnly);
    const struct {
        const char* key;
        bool withBuffer;
        u32 size; // in
        bool found;
        u32 expected; // size out
    } cases[] = {
        {"data", false, 0, true, 10},   // the length
        {"data", false, 3, true, 10},
        {"data", true, 4, true, 4},     // only the buffer's size
        {"data", true, 10, true, 10},
        {"data", true, 16, true, 10},
        {"data", true, 0, true, 0},
        {"text", true, 16, false, 0},   // a text is no data
        {"dict", false, 16, false, 0},
        {"missing", true, 16, false, 0},
    };
    for (const auto& c : cases) {
        unsigned char buffer[16];
        // The 0xEE filling shows any byte written past the reported size. For a size of 4, bytes 0
        // to 3 hold their index and bytes 4 to 15 stay 0xEE.
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        // GetData changes the size it is given, so it works on a copy and leaves the table row
        // alone.
        u32 size = c.size;
        EXPECT_EQ(root.GetData(c.key, c.withBuffer ? buffer : nullptr, size), c.found)
            << c.key << " " << c.size;
        EXPECT_EQ(size, c.expected) << c.key << " " << c.size;
        if (c.withBuffer) {
            for (u32 i = 0; i < 16; ++i)
                EXPECT_EQ(buffer[i], i < c.expected ? i : 0xEE) << c.key << " byte " << i;
        }
    }
}

TEST_F(LCFDictPrefsTest, ValuesOfAnotherKindAreNotRead)
{
    LCFDictPrefs root(mRoot, kPrefsWritable);
    EXPECT_EQ(Text(root, "data"), "<none>");
    EXPECT_EQ(Text(root, "dict"), "<none>");
    EXPECT_EQ(Text(root, "missing"), "<none>");
    // The child must be opened under a read-only node here: under a writable one the string "text"
    // would be replaced by a dictionary.
    LCFDictPrefs readOnly(mRoot, kPrefsReadOnly);
    LPropNode notADict(readOnly, "text");
    EXPECT_FALSE(notADict.Exists());
    // Any mode but the writable one is read-only.
    LCFDictPrefs other(mRoot, 7);
    EXPECT_FALSE(other.IsWritable());
}

TEST_F(LCFDictPrefsTest, AWritableChildReplacesOtherValuesAndReusesADictionary)
{
    LCFDictPrefs root(mRoot, kPrefsWritable);
    {
        // Opening a child under a writable node puts an empty dictionary in place of "hello", even
        // if nothing is written to it.
        LPropNode replaced(root, "text"); // held a string
        ASSERT_TRUE(replaced.Exists());
        EXPECT_EQ(Text(replaced, "anything"), "<none>");
        LPropNode reused(root, "dict");
        EXPECT_EQ(Text(reused, "inner"), "x");
        // Changes through a grandchild walk up to the root's tree.
        LPropNode grandchild(reused, "deeper");
        grandchild.SetString("leaf", "made");
        // The length of 2 keeps the leading zero byte from ending the data.
        grandchild.SetData("bytes", "\0\xff", 2);
        // A null text is stored as an empty one, so the key exists and reads back as "" below.
        grandchild.SetString("null", nullptr);
    }
    u32 text = mRoot->Find("text");
    // Stops the test before an invalid index is used, as the kind check does before DictAt.
    ASSERT_NE(text, LPrefDict::kNotFound);
    ASSERT_EQ(mRoot->KindAt(text), LPrefDict::Kind::kDict);
    EXPECT_EQ(mRoot->DictAt(text)->Count(), 0u);

    // Reads through new nodes in the read-only mode, so the values must come from the tree and
    // nothing is made on the way.
    LCFDictPrefs readOnly(mRoot, kPrefsReadOnly);
    LPropNode dict(readOnly, "dict");
    LPropNode deeper(dict, "deeper");
    EXPECT_EQ(Text(dict, "inner"), "x");
    EXPECT_EQ(Text(deeper, "leaf"), "made");
    EXPECT_EQ(Text(deeper, "null"), "");
    unsigned char bytes[4] = {};
    u32 size = sizeof bytes;
    EXPECT_TRUE(deeper.GetData("bytes", bytes, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xff);
}

TEST_F(LCFDictPrefsTest, AChildStaysUsableWhenItsDictionaryIsRemoved)
{
    LCFDictPrefs root(mRoot, kPrefsWritable);
    {
        LPropNode dict(root, "dict");
        // "sub" does not exist yet and is made inside "dict", so removing "dict" detaches both
        // nodes from the tree.
        LPropNode inner(dict, "sub");
        root.Remove("dict");
        EXPECT_EQ(mRoot->Find("dict"), LPrefDict::kNotFound);
        // The nodes hold their own counts: reading and writing them touches freed memory
        // nowhere (the sanitizer build would say so) and changes nothing in the tree.
        EXPECT_EQ(Text(dict, "inner"), "x");
        // Goes into the detached dictionary, which the same node can still read back.
        inner.SetString("late", "write");
        EXPECT_EQ(Text(inner, "late"), "write");
    }
    // Of the three entries "text" and "data" remain.
    EXPECT_EQ(mRoot->Count(), 2u);
    // The count is taken after the two child nodes are gone but while root still holds its own. A
    // higher number would mean a child had kept a count on the tree.
    EXPECT_EQ(mRoot->RefCount(), 2); // the test's and the node's: every child count went back
}

TEST_F(LCFDictPrefsTest, KeysAndTextsThatAreNotUtf8AreNotStored)
{
    const struct {
        const char* name;
        const char* key;
        const char* text;
    } cases[] = {
        {"lone continuation byte in the key", "k\x80", "v"},
        {"overlong slash in the text", "k", "\xc0\xaf"},
        {"encoded surrogate in the text", "k", "\xed\xa0\x80"},
        {"cut sequence in the key", "\xe6\x97", "v"},
        {"above U+10FFFF in the text", "k", "\xf4\x90\x80\x80"},
    };
    LCFDictPrefs root(mRoot, kPrefsWritable);
    for (const auto& c : cases) {
        // One bad string, key or text, is enough for the whole call to store nothing. The count of
        // 3 shows that no empty entry is left behind under the good key.
        root.SetString(c.key, c.text);
        EXPECT_EQ(Text(root, c.key), "<none>") << c.name;
        EXPECT_EQ(mRoot->Count(), 3u) << c.name;
    }
    // A key that is not UTF-8 takes no bytes and no child either.
    root.SetData("k\x80", "x", 1);
    // A writable node would normally make a missing child, but not under a key that is not valid
    // UTF-8.
    LPropNode child(root, "k\x80");
    EXPECT_FALSE(child.Exists());
    EXPECT_EQ(mRoot->Count(), 3u);
    // Valid sequences of two and four bytes in the key and of three bytes in the text must pass
    // unchanged, so the check does not simply refuse all bytes above 0x7F.
    root.SetString("\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb9", "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(Text(root, "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb9"), "\xe6\x97\xa5\xe6\x9c\xac");
}
