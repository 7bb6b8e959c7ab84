// The file type table: four-line type strings, the lookups by index and by extension, and the
// two lists the application's resource file ships.

#include "foundation/LFileTypeTable.h"

#include "foundation/LStr.h"
#include "foundation/LStrArray.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LStrListRes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

// A table made from the given strings, in order.
class Table {
public:
    explicit Table(std::initializer_list<const char*> strings)
    {
        for (const char* s : strings)
            mStrings.InsertAt(mStrings.Count(), LStr(s));
        mTable = new LFileTypeTable(mStrings);
    }
    ~Table() { delete mTable; }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const LFileTypeTable& operator*() const { return *mTable; }
    const LFileTypeTable* operator->() const { return mTable; }

private:
    LStrArray mStrings;
    LFileTypeTable* mTable;  // owned
};

TEST(LFileTypeTableTest, EachStringOfFourLinesIsOneTypeWhateverItsLineEnds)
{
    Table table({
        "TXSE\nYTXS\ntxs\nTavrixSet set",
        "ab\rcd\rtxt\rPlain text",             // CR, short codes padded with spaces
        "only\nthree\nlines",                  // skipped: the next ones still count
        "AAAA\r\nBBBB\r\ncsv\r\nTable\r\n",    // CR LF, one line end after the last line
        "x\n\ry\n\r*\n\rAny file",               // LF CR counts as one line end
        "CCCC\nDDDD\n\nNo extension\nextra",   // an empty line is a line; the fifth is ignored
        "ABCDEF\nT\nlong\nLonger codes",       // codes keep their first four bytes
        "",
        "a\nb\nc\n",                           // three lines: the last line end opens none
    });
    struct Row {
        const char* extension;
        const char* name;
        u32 creator;
        u32 type;
    };
    const Row rows[] = {
        {"txs", "TavrixSet set", FourCC("TXSE"), FourCC("YTXS")},
        {"txt", "Plain text", FourCC("ab  "), FourCC("cd  ")},
        {"csv", "Table", FourCC("AAAA"), FourCC("BBBB")},
        {"*", "Any file", FourCC("x   "), FourCC("y   ")},
        {"", "No extension", FourCC("CCCC"), FourCC("DDDD")},
        {"long", "Longer codes", FourCC("ABCD"), FourCC("T   ")},
    };
    ASSERT_EQ(table->Count(), std::size(rows));
    for (u32 i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(Str(table->Extension(i)), row.extension) << i;
        EXPECT_EQ(Str(table->Name(i)), row.name) << i;
        EXPECT_EQ(table->Creator(i), row.creator) << i;
        EXPECT_EQ(table->Type(i), row.type) << i;
        LFileTypeEntry entry = table->Entry(i);
        EXPECT_EQ(entry.mKind, LFileTypeEntry::kFromTable) << i;
        EXPECT_EQ(Str(entry.mExtension), row.extension) << i;
        EXPECT_EQ(entry.mType, row.type) << i;
        EXPECT_EQ(entry.mCreator, row.creator) << i;
    }
}

TEST(LFileTypeTableTest, IndexesOutOfRangeGiveThePlainTextDefaults)
{
    Table table({"TXSE\nYTXS\ntxs\nTavrixSet set", "ab\ncd\ntxt\nPlain text"});
    ASSERT_EQ(table->Count(), 2u);
    for (u32 i : {2u, 5u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Str(table->Extension(i)), "") << i;
        EXPECT_EQ(Str(table->Name(i)), "") << i;
        EXPECT_EQ(table->Creator(i), FourCC("????")) << i;
        EXPECT_EQ(table->Type(i), FourCC("TEXT")) << i;
        LFileTypeEntry entry = table->Entry(i);
        EXPECT_EQ(entry.mKind, LFileTypeEntry::kFromTable) << i;
        EXPECT_EQ(Str(entry.mExtension), "txt") << i;
        EXPECT_EQ(entry.mType, FourCC("TEXT")) << i;
        EXPECT_EQ(entry.mCreator, FourCC("????")) << i;
    }
    Table empty({});
    EXPECT_EQ(empty->Count(), 0u);
    EXPECT_EQ(Str(empty->Entry(0).mExtension), "txt");
}

TEST(LFileTypeTableTest, TheDefaultEntryNamesNoType)
{
    LFileTypeEntry entry;
    EXPECT_EQ(entry.mKind, LFileTypeEntry::kDefault);
    EXPECT_TRUE(entry.mExtension.IsEmpty());
}

TEST(LFileTypeTableTest, ExtensionsMatchExactlyAndNamesByTheirLowerCaseExtension)
{
    Table table({
        "TXSE\nYTXS\ntxs\nTavrixSet set",
        "ab\ncd\nTXT\nUpper-case text",  // a lower-case name extension can never match it
        "ab\ncd\n\nNo extension",
    });
    struct Case {
        const char* text;
        bool isName;  // FindForName, else FindExtension
        i32 index;
    };
    const Case cases[] = {
        {"txs", false, 0},
        {"TXS", false, -1},           // extensions compare byte for byte
        {"TXT", false, 1},
        {"txt", false, -1},
        {"", false, 2},
        {"xyz", false, -1},           // unknown
        {nullptr, false, 2},          // null reads as ""
        {"/home/u/Set.TXS", true, 0}, // the name's extension is lowered first
        {"/home/u/set.txs", true, 0},
        {"notes.TXT", true, -1},      // lowered to "txt": not the table's "TXT"
        {"archive.tar.txs", true, 0}, // the last dot counts
        {"README", true, 2},          // no extension looks for ""
        {"set.xyz", true, -1},
    };
    for (const Case& c : cases) {
        const i32 found = c.isName ? table->FindForName(c.text) : table->FindExtension(c.text);
        EXPECT_EQ(found, c.index) << (c.text ? c.text : "(null)");
    }
}

TEST(LFileTypeTableTest, AnyFileEntryAnswersEveryExtensionFromWhereItStands)
{
    Table table({"ab\ncd\ncsv\nTable", "ab\ncd\n*\nAny file", "TXSE\nYTXS\ntxs\nTavrixSet set"});
    EXPECT_EQ(table->FindExtension("csv"), 0);  // before the "*" entry
    EXPECT_EQ(table->FindExtension("txs"), 1);  // the first match wins, "*" included
    EXPECT_EQ(table->FindExtension("xyz"), 1);
    EXPECT_EQ(table->FindForName("no-extension"), 1);
}

TEST(LFileTypeTableTest, TheShippedListsOfferTheSetDocumentFirst)
{
    LStr path;
    ASSERT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk) << path.CStr();
    LResFile app(kAppResFile);
    for (const char* name : {"TVXFFLT", "TVXFFMT"}) {
        LRefOf<LStrListHolder> list;
        ASSERT_TRUE(LoadStrList(list, FourCC("CST#"), LResId(name), &app)) << name;
        LStrArray strings;
        for (u32 n = 0; n < GetStrListCount(list); ++n)
            ASSERT_TRUE(strings.InsertAt(n, GetStrListString(list, n)));
        LFileTypeTable table(strings);
        // Every string of the list is a well-formed type.
        ASSERT_EQ(table.Count(), strings.Count()) << name;
        ASSERT_GE(table.Count(), 1u) << name;
        EXPECT_EQ(Str(table.Extension(0)), "txs") << name;
        EXPECT_FALSE(table.Name(0).IsEmpty()) << name;
        EXPECT_EQ(table.FindForName("/home/u/My Set.TXS"), 0) << name;
        EXPECT_NE(table.Creator(0), FourCC("    ")) << name;
        EXPECT_NE(table.Type(0), FourCC("    ")) << name;
    }
    CloseResFile(kAppResFile);
}

}  // namespace
