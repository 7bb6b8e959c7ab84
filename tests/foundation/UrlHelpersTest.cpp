/*
 * Checks the helpers that escape names into URL segments, decode them and edit URLs, on text
 * alone, with no file or volume touched. Escaping turns a name into one segment, and decoding
 * reads it back while moving a cursor that the caller owns. The tests for splitting, resolving and
 * numbering then use URLs made of such segments. Results are turned into std::string, so EXPECT_EQ
 * compares contents, not pointers.
 */
#include "foundation/UrlHelpers.h"

#include "foundation/LStrBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes a length because the byte tested may be NUL and has no terminator after it.
std::string Escaped(const char* bytes, u32 length)
{
    LStrBuilder b;
    EscapeUrlSegment(b, bytes, length);
    return std::string(b.CStr(), b.Length());
}

std::string Escaped(const char* segment)
{
    LStrBuilder b;
    EscapeUrlSegment(b, segment);
    return b.CStr();
}

std::string Str(const LStr& s)
{
    return std::string(s.CStr(), s.Length());
}

} // namespace

// A dot is escaped only when the whole segment is "." or "..", which would otherwise read as a
// step.
TEST(UrlHelpers, EscapingKeepsOnlyTheUnreservedBytes)
{
    struct Case {
        const char* segment;
        const char* escaped;
    } cases[] = {
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},  // only the two step names are special
        {".hidden", ".hidden"},
        {"a.b", "a.b"},
        {"a b/x", "a%20b%2Fx"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"100%", "100%25"},
        {"a:b;c?d#e&f=g", "a%3Ab%3Bc%3Fd%23e%26f%3Dg"},
        {"!$'()*+,-._~", "!$'()*+,-._%7E"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Escaped(c.segment), c.escaped) << (c.segment ? c.segment : "(null)");
}

TEST(UrlHelpers, EveryByteSurvivesEscapingAndDecoding)
{
    for (int value = 0; value < 256; ++value) {
        char byte = char(value);
        std::string escaped = Escaped(&byte, 1);
        // One character means the byte stayed plain, three mean an escape: 'A' gives "A", byte 0
        // gives "%00". The byte "." is escaped here, because alone it is a whole segment.
        bool kept = escaped.size() == 1;
        EXPECT_TRUE(kept || (escaped.size() == 3 && escaped[0] == '%')) << value;
        if (!kept) {
            // Upper-case hex digits, so that one byte has one spelling.
            for (char d : escaped.substr(1))
                EXPECT_TRUE((d >= '0' && d <= '9') || (d >= 'A' && d <= 'F')) << value;
        }
        // The cursor is passed by reference and must move past exactly what was read, 1 or 3
        // characters, or a loop over a longer text would lose its place.
        const char* cursor = escaped.c_str();
        EXPECT_EQ(PercentDecodeChar(cursor), byte) << value;
        EXPECT_EQ(cursor, escaped.c_str() + escaped.size()) << value;
    }

    // A segment holding every byte but NUL comes back whole through NextUrlSegment.
    std::string all;
    // Starts at 1 because the segment is passed as a C string, which a NUL would end.
    for (int value = 1; value < 256; ++value)
        all += char(value);
    std::string escaped = "/" + Escaped(all.c_str());
    // The search skips the leading slash. Byte 47 must have become %2F, or NextUrlSegment would
    // stop there.
    EXPECT_EQ(escaped.find('/', 1), std::string::npos);
    const char* cursor = escaped.c_str();
    EXPECT_EQ(Str(NextUrlSegment(cursor)), all);
    EXPECT_EQ(*cursor, '\0');
}

// A "%" without two hex digits after it stands for itself and uses up one character, so "%4"
// decodes to "%" and then "4".
TEST(UrlHelpers, DecodingTakesBrokenEscapesLiterally)
{
    struct Case {
        const char* text;
        char decoded;
        int consumed;
    } cases[] = {
        {"%41", 'A', 3},
        {"%c3", char(0xC3), 3},
        {"%C3", char(0xC3), 3},
        {"%4", '%', 1},
        {"%", '%', 1},
        {"%G1", '%', 1},
        {"%1G", '%', 1},
        {"x", 'x', 1},
        {"", '\0', 0},  // the end is not passed
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(PercentDecodeChar(cursor), c.decoded) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

TEST(UrlHelpers, AppendedSegmentsGetExactlyOneSlash)
{
    LStrBuilder b;
    AppendUrlSegment(b, "Root");
    EXPECT_STREQ(b.CStr(), "/Root");
    b.Clear();
    b.AppendCStr("file:///");
    AppendUrlSegment(b, "Root");
    // An empty segment must not lead to a doubled slash once the next segment is added.
    AppendUrlSegment(b, "");
    AppendUrlSegment(b, "a b");
    EXPECT_STREQ(b.CStr(), "file:///Root/a%20b");
}

TEST(UrlHelpers, NextSegmentSkipsSlashesAndStopsAtTheNext)
{
    const char* path = "//a%20b/x//";
    const char* cursor = path;
    EXPECT_EQ(Str(NextUrlSegment(cursor)), "a b");
    // Two slashes and the five characters of "a%20b" make 7: the cursor rests on the next slash,
    // which the following call skips.
    EXPECT_EQ(cursor, path + 7);
    EXPECT_EQ(Str(NextUrlSegment(cursor)), "x");
    EXPECT_EQ(Str(NextUrlSegment(cursor)), "");
    EXPECT_EQ(*cursor, '\0');
    // %2F decodes to a "/" inside the segment; it does not split it.
    cursor = "a%2Fb/c";
    EXPECT_EQ(Str(NextUrlSegment(cursor)), "a/b");
}

TEST(UrlHelpers, SplitGivesTheFolderTextAndTheDecodedName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/x/y/", "/x/", "y"},
        {"/x/y", "/x/", "y"},
        {"/x/y//", "/x/", "y"},
        {"file:///D/a%20b.txt", "file:///D/", "a b.txt"},
        {"/y", "/", "y"},
        {"y", "", "y"},
        {"/", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The old text has to be replaced even where there is no name, as for "/".
        LStr name("stale");
        EXPECT_EQ(Str(SplitUrlPath(c.path, name)), c.folder) << c.path;
        EXPECT_EQ(Str(name), c.name) << c.path;
    }
}

TEST(UrlHelpers, FileNameIsTheDecodedLastSegmentOfThePath)
{
    EXPECT_EQ(Str(UrlFileName("file:///Root/home/My%20Set.txs")), "My Set.txs");
    EXPECT_EQ(Str(UrlFileName("http://h/a/b.html?q=1#top")), "b.html");
    EXPECT_EQ(Str(UrlFileNameStr(LStr("file:///Root"))), "Root");
    EXPECT_EQ(Str(UrlFileName("")), "");
}

// The name is escaped as one segment, so "g/h" becomes "g%2Fh" and stays in the same folder. After
// a closing slash there is no last segment to replace and the name is added; an empty name leaves
// the URL as it is.
TEST(UrlHelpers, ResolvingANameReplacesTheLastSegment)
{
    struct Case {
        const char* url;
        const char* name;
        const char* result;
    } cases[] = {
        {"file:///D/x/a.txt", "b c.txt", "file:///D/x/b%20c.txt"},
        // Names that look like steps, schemes, queries or folders stay one plain segment.
        {"file:///D/x/a.txt", "..", "file:///D/x/%2E%2E"},
        {"file:///D/x/a.txt", "c:d?e#f", "file:///D/x/c%3Ad%3Fe%23f"},
        {"file:///D/x/a.txt", "g/h", "file:///D/x/g%2Fh"},
        {"file:///D/x/", "n", "file:///D/x/n"},
        {"file:///D/x/a.txt", "", "file:///D/x/a.txt"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        LStr url(c.url);
        ResolveUrlPath(url, c.name);
        EXPECT_EQ(Str(url), c.result) << c.url << " + " << c.name;
    }
}

TEST(UrlHelpers, NumbersGoBeforeTheExtensionOfTheLastSegment)
{
    struct Case {
        const char* url;
        // Wide enough for 4294967295, the largest unsigned 32-bit number, which must be written in
        // full.
        i64 number;
        const char* result;
    } cases[] = {
        {"file:///D/x/a.txt", 2, "file:///D/x/a2.txt"},
        {"file:///D/x/a", 2, "file:///D/x/a2"},
        {"file:///D/x/a.tar.gz", 2, "file:///D/x/a.tar2.gz"},
        {"file:///D/x.y/a", 3, "file:///D/x.y/a3"},  // a dot in a folder is no extension
        {"file:///D/x/a.b%20x", 2, "file:///D/x/a.b%20x2"},  // "a.b x" has no extension
        {"file:///D/x/My%20Set.txs", 10, "file:///D/x/My%20Set10.txs"},
        {"file:///D/x/undo", 4294967295, "file:///D/x/undo4294967295"},
    };
    for (const Case& c : cases) {
        LStr url(c.url);
        MakeNumberedUrl(url, c.number);
        EXPECT_EQ(Str(url), c.result) << c.url;
    }
}

TEST(UrlHelpers, ExtensionsAreFoundInTheLastComponent)
{
    struct Case {
        const char* name;
        // Without an extension this is the length of the name, 5 for "noext". "a." gives 1, the
        // place of its dot, though no text follows it.
        u32 dot;  // the offset FindFileExt gives
        const char* lower;
    } cases[] = {
        {"a.txt", 1, "txt"},
        {"a.TXS", 1, "txs"},
        {"a.txt  ", 1, "txt"},  // trailing spaces keep the extension
        {"a.b x", 5, ""},       // a space and more text: no extension
        {"a. b", 4, ""},
        {"a.tar.gz", 5, "gz"},
        {"noext", 5, ""},
        {"dir.d:file", 10, ""},  // ":" and "\" separate components
        {"dir.d\\file", 10, ""},
        {"x:a.Png", 3, "png"},
        {".bashrc", 0, "bashrc"},
        {"a.", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFileExt(c.name), c.dot) << c.name;
        EXPECT_EQ(Str(FileExtLower(c.name)), c.lower) << c.name;
    }
    EXPECT_EQ(FindFileExt(nullptr), 0u);
}
