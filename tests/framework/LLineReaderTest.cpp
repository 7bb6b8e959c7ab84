// Splitting resource strings into lines, whatever their line ends.

#include "framework/LLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    LLineReader reader(LStr(text.data(), u32(text.size())));
    std::vector<std::string> lines;
    LStr line;
    // The length is passed along, so the copy does not depend on a terminating zero.
    while (reader.ReadLine(line))
        lines.emplace_back(line.CStr(), line.Length());
    EXPECT_TRUE(line.IsEmpty()) << "the line after the end is empty";
    return lines;
}

TEST(LLineReaderTest, EveryLineEndConventionEndsOneLine)
{
    struct Case {
        const char* mText;
        std::vector<std::string> mLines;
    };
    // A line end closes a line and does not open another: "a\nb\n" has two lines, a lone "\n" has
    // one empty line and an empty text has none.
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},       // LF CR is one line end
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"only", {"only"}},
        {"TXSE\nYTXS\ntxs\nTavrixSet set", {"TXSE", "YTXS", "txs", "TavrixSet set"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.mText), c.mLines) << "text: " << ::testing::PrintToString(c.mText);
}

TEST(LLineReaderTest, ReadingStopsAtAZeroByte)
{
    // The explicit length of 7 carries the zero byte and the text after it into the string;
    // without it the string would end at "b" and the test would prove nothing.
    EXPECT_EQ(Lines(std::string("a\nb\0c\nd", 7)), (std::vector<std::string>{"a", "b"}));
}

TEST(LLineReaderTest, TheReaderKeepsItsStringAlive)
{
    LLineReader* reader;
    {
        LStr text(std::string(100, 'x').c_str()); // a heap block only the reader will hold
        // Made on the heap to outlive text, which is destroyed at the end of this block before the
        // first line is read.
        reader = new LLineReader(text);
    }
    LStr line;
    EXPECT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line.Length(), 100u);
    delete reader;
}

} // namespace
