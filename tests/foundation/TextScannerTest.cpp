/*
 * Tests functions that take numbers, words, lines and characters from a byte stream, and one that
 * converts the line ends of a whole string. What a stream function leaves unread matters as much
 * as its result, because the next call starts there. Most tests are therefore tables: each case
 * wraps its input in a reader, makes one call, and compares the result and the rest of the stream.
 * Collecting the rest uses the stream up, so it is done last.
 */
#include "foundation/TextScanner.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A reader over a text (which must outlive it).
struct Reader {
    explicit Reader(const std::string& text) : mText(text), mStream(mText.data(), mText.size()) {}

    // What is left unread.
    std::string Rest()
    {
        std::string rest;
        u8 c;
        // Reads on until ReadChar reports the end, so a second call would give an empty string.
        while (mStream.ReadChar(c))
            rest += char(c);
        return rest;
    }

    // Has to stay before the stream: members are initialized in the order of their declaration,
    // and the stream is built on this string's data.
    std::string mText;
    LMemReadStream mStream;
};

TEST(TextScannerTest, ReadIntTable)
{
    struct Case {
        std::string input;
        bool inLine; // ReadIntInLine
        bool ok;
        i32 value;
        std::string rest;
    };
    // Signs are consumed even when no digit follows, so "-x" fails and leaves only "x". A number
    // that is too large wraps: 4294967301 is 2^32 + 5 and reads as 5.
    const Case cases[] = {
        {"42x", false, true, 42, "x"},
        {"  \t\r\n 7 8", false, true, 7, " 8"},
        {"\r5", true, false, 0, "\r5"},     // the in-line form stops at the line end
        {" \t5\n", true, true, 5, "\n"},
        {"-x", false, false, 0, "x"},
        {"-", false, false, 0, ""},
        {"", false, false, 0, ""},
        {"   ", false, false, 0, ""},
        {"-+-5", false, true, -5, ""},       // any "-" among the signs makes it negative
        {"+-5", false, true, -5, ""},
        {"--5", false, true, -5, ""},
        {"++5;", false, true, 5, ";"},
        {"12-3", false, true, 12, "-3"},     // a sign after a digit ends the number
        {"- 5", false, false, 0, " 5"},
        {"2147483647", false, true, 2147483647, ""},
        {"4294967301", false, true, 5, ""},  // modulo 2^32
        {"-2147483648", false, true, INT32_MIN, ""},
        {"2.5", false, true, 2, ".5"},
        {"\xC2\xA0" "3", false, false, 0, "\xC2\xA0" "3"}, // bytes of 0x80 and above are not blanks
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        // No case expects -99, so the failing cases also show that the value is set to 0 and not
        // left alone.
        i32 value = -99;
        bool ok = c.inLine ? ReadIntInLine(r.mStream, value) : ReadInt(r.mStream, value);
        EXPECT_EQ(ok, c.ok) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, ReadIntReadsOneNumberAfterAnother)
{
    Reader r("10 20\n-30\t+40");
    i32 sum = 0;
    i32 value;
    int count = 0;
    // The blank or line end between two numbers is skipped by the call that reads the next one.
    // The end of the input makes the fifth call fail, after 10 + 20 - 30 + 40 = 40.
    while (ReadInt(r.mStream, value)) {
        sum += value;
        ++count;
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sum, 40);
}

TEST(TextScannerTest, ReadWordTable)
{
    struct Case {
        std::string input;
        bool inLine; // ReadWordInLine
        bool ok;
        std::string word;
        std::string rest;
    };
    // Bytes of 0x80 and above are part of a word, so UTF-8 letters stay whole. The blank that ends
    // a word is left unread.
    const Case cases[] = {
        {"  alpha beta", false, true, "alpha", " beta"},
        {"\n\n word\n", false, true, "word", "\n"},
        {"\n word", true, false, "", "\n word"},
        {"\t word\n", true, true, "word", "\n"},
        {"last", false, true, "last", ""},
        {"", false, false, "", ""},
        {" \r\n ", false, false, "", ""},
        {"caf\xC3\xA9 x", false, true, "caf\xC3\xA9", " x"},
        {"a\vb", false, true, "a", "\vb"},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        LStrBuilder word;
        // The sink already holds a "<", which would be lost if the function cleared it before
        // writing.
        word.Append("<", 1);
        bool ok = c.inLine ? ReadWordInLine(r.mStream, word) : ReadWord(r.mStream, word);
        EXPECT_EQ(ok, c.ok) << c.input;
        EXPECT_EQ(std::string(word.CStr()), "<" + c.word) << c.input; // appended to the sink
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, ReadWordStrGivesAString)
{
    Reader r(" one two ");
    // Unlike the form that appends to a builder, this one replaces the old content, and on failure
    // it leaves the string empty. The last call finds only the trailing blank.
    LStr word("old");
    EXPECT_TRUE(ReadWordStr(r.mStream, word));
    EXPECT_STREQ(word.CStr(), "one");
    EXPECT_TRUE(ReadWordStr(r.mStream, word));
    EXPECT_STREQ(word.CStr(), "two");
    EXPECT_FALSE(ReadWordStr(r.mStream, word));
    EXPECT_TRUE(word.IsEmpty());
}

TEST(TextScannerTest, ReadLineStopsBeforeTheLineEnd)
{
    struct Case {
        std::string input;
        bool ok;
        std::string line;
        std::string rest;
    };
    // An empty line and the end of the input both return false. They differ in what is left: the
    // line end is still there in the first case, nothing in the second. A caller has to take the
    // line end with a separate call before it reads the next line.
    const Case cases[] = {
        {"\n", false, "", "\n"},
        {"", false, "", ""},
        {"abc\r\nd", true, "abc", "\r\nd"},
        {"  two words  \n", true, "  two words  ", "\n"},
        {"end", true, "end", ""},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        LStrBuilder line;
        EXPECT_EQ(ReadLine(r.mStream, line), c.ok) << c.input;
        EXPECT_EQ(std::string(line.CStr()), c.line) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, SkipLineEndTakesOneLineEndOfAnyConvention)
{
    struct Case {
        std::string input;
        bool ok;
        std::string rest;
    };
    // CR and LF next to each other count as one line end in either order, but the same byte twice
    // is two, so "\n\n" leaves one "\n". Text without a line end is consumed to the end and gives
    // false.
    const Case cases[] = {
        {"\r\nx", true, "x"},
        {"\n\n", true, "\n"},
        {"\r\r", true, "\r"},
        {"\n\rx", true, "x"},
        {"\r\n\r\n", true, "\r\n"},
        {"\rx", true, "x"},
        {"ab\nx", true, "x"}, // the rest of the line goes with it
        {"\n", true, ""},
        {"\r", true, ""},
        {"abc", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        EXPECT_EQ(SkipLineEnd(r.mStream), c.ok) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, ReadNumberTokenTable)
{
    struct Case {
        std::string input;
        std::string token;
        std::string rest;
    };
    // The token takes any run of signs in front, then digits with at most one dot. A second dot, a
    // later sign or a letter ends it and stays unread: "1.5.3" gives "1.5" and leaves ".3".
    const Case cases[] = {
        {"1.5.3", "1.5", ".3"},
        {"  -12k", "-12", "k"},
        {"+-.5e3", "+-.5", "e3"},
        {"1-2", "1", "-2"},
        {".5.", ".5", "."},
        {"1.+", "1.", "+"},
        {"\n5", "", "\n5"},   // blank skipping stops at the line end
        {"\t 7\n", "7", "\n"},
        {"x", "", "x"},
        {"", "", ""},
        {"1e5", "1", "e5"},   // no exponent
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        LStrBuilder token;
        // Only the characters are collected, with no check that they form a number: "+-.5" is
        // passed on as it stands.
        ReadNumberToken(r.mStream, token);
        EXPECT_EQ(std::string(token.CStr()), c.token) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, NextNonBlankInLineConsumesOneByte)
{
    struct Case {
        std::string input;
        u8 byte;
        std::string rest;
    };
    // A line end is not a blank here but a result: " \t\r\nx" gives the CR and leaves "\nx". At
    // the end of the input the result is 0.
    const Case cases[] = {
        {"  k rest", 'k', " rest"},
        {" \t\r\nx", '\r', "\nx"},
        {"\nx", '\n', "x"},
        {"   ", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        EXPECT_EQ(NextNonBlankInLine(r.mStream), c.byte) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, ReadTrimmedTextKeepsInnerBlanks)
{
    struct Case {
        std::string input;
        std::string text;
    };
    // Whether blanks belong to the text is known only when something else follows them. In the
    // long case the 90 spaces before the "z" are kept, while the 80 line ends after it are
    // dropped.
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\n\t first line\n  second \r\n", "first line\n  second"},
        {"x", "x"},
        {"   ", ""},
        {"", ""},
        {std::string(100, ' ') + std::string(70, 'y') + std::string(90, ' ') + "z" +
             std::string(80, '\n'),
         std::string(70, 'y') + std::string(90, ' ') + "z"},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        LStrBuilder text;
        ReadTrimmedText(r.mStream, text);
        EXPECT_EQ(std::string(text.CStr()), c.text) << c.input;
        // The function reads to the end of the input, so the trailing blanks are gone from the
        // stream too.
        EXPECT_EQ(r.Rest(), "");
    }
}

TEST(TextScannerTest, ReadUtf8CharTable)
{
    struct Case {
        std::string input;
        int result;
        u32 codePoint;
        std::string rest;
    };
    // The payload bits are joined without further checks: C3 A9 gives 3 * 64 + 0x29 = 0xE9. When a
    // byte does not continue the character, only the bytes before it are consumed, so reading can
    // resume at that byte.
    const Case cases[] = {
        {"A", kUtf8Char, 'A', ""},
        {"\xC3\xA9x", kUtf8Char, 0xE9, "x"},
        {"\xE2\x82\xAC", kUtf8Char, 0x20AC, ""},
        {"\xF0\x9F\x8E\xB9", kUtf8Char, 0x1F3B9, ""},
        {"\xF7\xBF\xBF\xBF", kUtf8Char, 0x1FFFFF, ""}, // beyond Unicode, still assembled
        {"\xC0\x80", kUtf8Char, 0, ""},                 // overlong forms are not rejected
        {"\xED\xA0\x80", kUtf8Char, 0xD800, ""},        // nor surrogates
        {"", kUtf8End, 0, ""},
        {"\xE2\x82", kUtf8Malformed, 0, ""},            // the input ends inside the character
        {"\x80z", kUtf8Malformed, 0, "z"},              // a continuation byte cannot lead
        {"\xF8\x80", kUtf8Malformed, 0, "\x80"},
        {"\xFF", kUtf8Malformed, 0, ""},
        {"\xE2" "ab", kUtf8Malformed, 0, "ab"},         // the byte that breaks it stays unread
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        // A start value that no case expects, so the end of the input and a malformed character
        // must both set 0. C0 80 gives 0 as well, and only the result tells these apart.
        u32 codePoint = 12345;
        EXPECT_EQ(ReadUtf8Char(r.mStream, codePoint), c.result) << c.input;
        EXPECT_EQ(codePoint, c.codePoint) << c.input;
        EXPECT_EQ(r.Rest(), c.rest) << c.input;
    }
}

TEST(TextScannerTest, NormalizeLineEndsTable)
{
    struct Case {
        std::string input;
        const char* separator;
        std::string output;
    };
    // Pairs are taken from the left, so "\r\n\r\n" is two line ends and "\r\r" is two as well. The
    // separator may be longer than what it replaces, or empty, which joins the lines.
    const Case cases[] = {
        {"x\r\ny\rz", "\n", "x\ny\nz"},
        {"a\n\rb", "\n", "a\nb"},         // LF CR is one line end
        {"a\r\rb", "\n", "a\n\nb"},
        {"a\r\n\r\nb\r\n", "\n", "a\n\nb\n"},
        {"\r\n", "\n", "\n"},
        {"a\nb", "\r\n", "a\r\nb"},
        {"a\nb\n", "", "ab"},
        {"", "\n", ""},
    };
    for (const Case& c : cases) {
        // Built with a length and compared by length, so the check does not depend on a
        // terminator.
        LStr in(c.input.data(), u32(c.input.size()));
        LStr out = NormalizeLineEnds(in, c.separator);
        EXPECT_EQ(std::string(out.CStr(), out.Length()), c.output) << c.input;
    }
}

TEST(TextScannerTest, NormalizeLineEndsReturnsAnUnchangedTextItself)
{
    LStr unix("one\ntwo\n\nthree\n");
    // Equal Rep values show that the result shares the representation of the input and no new text
    // was built, both when the line ends already match the separator and when there are none.
    EXPECT_EQ(NormalizeLineEnds(unix, "\n").Rep(), unix.Rep());
    LStr plain("no line ends");
    EXPECT_EQ(NormalizeLineEnds(plain, "\n").Rep(), plain.Rep());
    LStr mac("one\rtwo");
    LStr changed = NormalizeLineEnds(mac, "\n");
    // A lone CR differs from the separator, so this text has to be rebuilt and gets a
    // representation of its own.
    EXPECT_NE(changed.Rep(), mac.Rep());
    EXPECT_STREQ(changed.CStr(), "one\ntwo");
}

} // namespace
