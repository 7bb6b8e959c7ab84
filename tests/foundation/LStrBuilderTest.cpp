/*
 * Checks a text builder that keeps short texts in a buffer of its own and longer ones in a heap
 * block. The tests append around the point where the text changes places and compare the heap
 * capacity with worked-out sizes. Clear empties the text but keeps the block for later, while
 * Reset gives it up, so being inline and having a heap capacity are separate states.
 */
#include "foundation/LStrBuilder.h"
#include "foundation/LStr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void AppendString(LStrBuilder& b, const std::string& s)
{
    b.Append(s.data(), u32(s.size()));
}

TEST(LStrBuilderTest, TextMovesToTheHeapAt64BytesAndGrowsToTwiceTheNeed)
{
    // Heap sizes are twice the need (length + appended + NUL) at the moment of growth.
    LStrBuilder b;
    // 63 characters and the NUL fill the 64 inline bytes exactly.
    AppendString(b, std::string(63, 'a'));
    EXPECT_TRUE(b.IsInline());
    EXPECT_EQ(b.HeapCapacity(), 0u);
    b.AppendChar('b'); // length 64: need 65
    EXPECT_FALSE(b.IsInline());
    EXPECT_EQ(b.HeapCapacity(), 130u);
    // 64 + 65 + 1 = 130 equals the capacity, and an exact fit does not grow.
    AppendString(b, std::string(65, 'c')); // need 130: fits
    EXPECT_EQ(b.HeapCapacity(), 130u);
    b.AppendChar('d'); // need 131
    EXPECT_EQ(b.HeapCapacity(), 262u);
    EXPECT_EQ(b.Length(), 130u);
    EXPECT_EQ(std::string(b.CStr()), std::string(63, 'a') + "b" + std::string(65, 'c') + "d");
    EXPECT_FALSE(b.HasError());
}

TEST(LStrBuilderTest, ClearedBuilderWritesShortTextsInlineAndReusesTheHeapBlock)
{
    LStrBuilder b;
    AppendString(b, std::string(200, 'x'));
    u32 heap = b.HeapCapacity();
    // Twice the need of 0 + 200 + 1.
    EXPECT_EQ(heap, 402u);
    b.Clear();
    EXPECT_STREQ(b.CStr(), "");
    EXPECT_EQ(b.Length(), 0u);
    EXPECT_EQ(b.HeapCapacity(), heap);
    b.AppendCStr("short");
    // The kept block does not draw a short text to the heap; the inline buffer comes first again.
    EXPECT_TRUE(b.IsInline());
    EXPECT_STREQ(b.CStr(), "short");
    AppendString(b, std::string(100, 'y')); // need 106: the old block is large enough
    EXPECT_EQ(b.HeapCapacity(), heap);
    EXPECT_EQ(std::string(b.CStr()), "short" + std::string(100, 'y'));
    b.Reset();
    EXPECT_EQ(b.HeapCapacity(), 0u);
    EXPECT_STREQ(b.CStr(), "");
}

TEST(LStrBuilderTest, SmallOldHeapBlockIsReplacedWhenTheTextLeavesTheInlineBuffer)
{
    LStrBuilder b;
    AppendString(b, std::string(64, 'a')); // heap 130
    b.Clear();
    AppendString(b, std::string(10, 'b'));
    // The ten inline characters must move along to the new block of 2 x 211 = 422 bytes, since the
    // old 130 are too few.
    AppendString(b, std::string(200, 'c')); // need 211 > 130
    EXPECT_EQ(b.HeapCapacity(), 422u);
    EXPECT_EQ(std::string(b.CStr()), std::string(10, 'b') + std::string(200, 'c'));
}

TEST(LStrBuilderTest, AppendCharMatchesAppendAcrossTheInlineBoundary)
{
    LStrBuilder byChar, byAppend;
    // 300 characters pass three growths, at needs of 65, 131 and 263, so both ways of appending
    // must agree on each new capacity.
    for (int i = 0; i < 300; ++i) {
        char c = char('a' + i % 26);
        byChar.AppendChar(c);
        // c has no NUL behind it; the given length of 1 limits what is read.
        byAppend.Append(&c, 1);
        ASSERT_STREQ(byChar.CStr(), byAppend.CStr()) << "at " << i;
        ASSERT_EQ(byChar.Length(), byAppend.Length());
        ASSERT_EQ(byChar.HeapCapacity(), byAppend.HeapCapacity()) << "at " << i;
    }
}

TEST(LStrBuilderTest, EmptyAppendsKeepAnEmptyText)
{
    LStrBuilder b;
    b.Append(nullptr, 0);
    // A null text counts as an empty one.
    b.AppendCStr(nullptr);
    EXPECT_STREQ(b.CStr(), "");
    EXPECT_EQ(b.Length(), 0u);
    AppendString(b, std::string(70, 'z'));
    // The same empty append, now with the text on the heap.
    b.Append(nullptr, 0);
    EXPECT_EQ(b.Length(), 70u);
}

TEST(LStrBuilderTest, BuiltTextBecomesAStringThroughItsCStr)
{
    LStrBuilder b;
    b.AppendCStr("part ");
    b.AppendCStr("two");
    LStr s(b.CStr());
    // Clearing the builder must not touch s, which holds its own copy.
    b.Clear();
    EXPECT_STREQ(s.CStr(), "part two");
}

} // namespace
