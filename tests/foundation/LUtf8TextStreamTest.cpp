/*
 * Reads text bytes through LUtf8TextStream laid over an in-memory LBufStream. The tests cover the
 * byte order mark, stepping back with Unget, and the scanner functions, which take the reader as
 * their source. Each scanner call continues where the one before stopped, so the order of calls in
 * the last test matters.
 */
#include "foundation/LUtf8TextStream.h"

#include "foundation/LBufStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/TextScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Appends byte by byte until ReadChar fails, so a zero byte does not end the text.
std::string ReadAll(LCharReader& reader)
{
    std::string text;
    u8 c;
    while (reader.ReadChar(c))
        text += char(c);
    return text;
}

TEST(LUtf8TextStreamTest, ByteOrderMarkIsSkippedOnlyWhenComplete)
{
    struct Case {
        std::string bytes;
        u64 start; // the stream's position when the reader is made
        std::string text;
    };
    // Literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\xBFA" would be one escape.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "A", 0, "A"},
        {"\xEF\xBB" "A", 0, "\xEF\xBB" "A"},
        {"\xEF\xBB\xBF", 0, ""},
        {"\xEF\xBB", 0, "\xEF\xBB"}, // shorter than a mark
        {"", 0, ""},
        {"xy\xEF\xBB\xBFz", 2, "z"},
        {"xyz\xEF\xBB\xBF", 1, "yz\xEF\xBB\xBF"},
        {std::string("\xEF\xBB\xBF" "a\0b", 6), 0, std::string("a\0b", 3)}, // zero bytes are read
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        LBufStream stream;
        stream.InitOnBuffer(bytes.data(), bytes.size());
        stream.Seek(c.start);
        LUtf8TextStream reader(stream);
        EXPECT_EQ(ReadAll(reader), c.text) << c.bytes;
    }
}

TEST(LUtf8TextStreamTest, UngetStepsBackOneByte)
{
    std::string bytes = "\xEF\xBB\xBF" "ab";
    LBufStream stream;
    stream.InitOnBuffer(bytes.data(), bytes.size());
    LUtf8TextStream reader(stream);
    u8 c = 0;
    ASSERT_TRUE(reader.ReadChar(c));
    EXPECT_EQ(c, 'a');
    reader.Unget();
    ASSERT_TRUE(reader.ReadChar(c));
    EXPECT_EQ(c, 'a');
    char rest[8] = {};
    EXPECT_EQ(reader.Read(rest, sizeof rest), 1u);
    EXPECT_STREQ(rest, "b");
    EXPECT_FALSE(reader.ReadChar(c));
    // The failed read overwrote the 'a' left in c with 0.
    EXPECT_EQ(c, 0);

    std::string one = "q";
    LBufStream start;
    start.InitOnBuffer(one.data(), one.size());
    LUtf8TextStream atStart(start);
    atStart.Unget(); // nothing before the first byte
    ASSERT_TRUE(atStart.ReadChar(c));
    EXPECT_EQ(c, 'q');
}

TEST(LUtf8TextStreamTest, ScannersReadAStoredText)
{
    std::string bytes = "\xEF\xBB\xBF" "width 120\r\nname  Filter\xC2\xA0" "1  \r\n-7";
    LBufStream stream;
    stream.InitOnBuffer(bytes.data(), bytes.size());
    LUtf8TextStream reader(stream);
    LStrBuilder word;
    i32 value = 0;
    ASSERT_TRUE(ReadWord(reader, word));
    EXPECT_STREQ(word.CStr(), "width");
    ASSERT_TRUE(ReadIntInLine(reader, value));
    EXPECT_EQ(value, 120);
    ASSERT_TRUE(SkipLineEnd(reader));
    LStr key;
    ASSERT_TRUE(ReadWordStr(reader, key));
    EXPECT_STREQ(key.CStr(), "name");
    LStrBuilder line;
    // ReadWordStr left both blanks after "name" unread, so they open this line. The trailing
    // blanks are kept too, while the "\r\n" stays for SkipLineEnd.
    ASSERT_TRUE(ReadLine(reader, line));
    EXPECT_STREQ(line.CStr(), "  Filter\xC2\xA0" "1  ");
    ASSERT_TRUE(SkipLineEnd(reader));
    ASSERT_TRUE(ReadInt(reader, value));
    EXPECT_EQ(value, -7);
    EXPECT_FALSE(ReadInt(reader, value));
    // Running out of text made ReadInt fail, but that does not count as a stream error.
    EXPECT_EQ(stream.Error(), 0u);
}

} // namespace
