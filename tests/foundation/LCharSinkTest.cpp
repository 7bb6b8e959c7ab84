/*
 * Runs a text sink that writes into a buffer owned by the caller and is told its capacity. The
 * tests append text until it fits exactly, overflows or has no room at all, then compare the text,
 * its length and the error flag. One byte of the capacity always goes to the closing zero, so a
 * capacity of 8 holds 7 characters.
 */
#include "foundation/LCharSink.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LCharSinkTest, TextBeyondTheCapacityIsCutAndFlagged)
{
    char buffer[20];
    std::memset(buffer, '#', sizeof buffer);
    LCharSink sink(buffer, 16);
    // Of the 18 characters, 15 ("a" to "o") are kept and the zero takes index 15, the last one
    // inside the capacity of 16.
    sink.Append("abcdefghijklmnopqr", 18);
    EXPECT_STREQ(sink.CStr(), "abcdefghijklmno");
    EXPECT_EQ(sink.Length(), 15u);
    EXPECT_TRUE(sink.HasError());
    EXPECT_EQ(buffer[16], '#'); // nothing written past the capacity
    sink.Append("x", 1);         // full: nothing more fits
    EXPECT_EQ(sink.Length(), 15u);
}

TEST(LCharSinkTest, TextThatFitsExactlyIsNotFlagged)
{
    char buffer[8];
    LCharSink sink(buffer, 8);
    sink.AppendCStr("abc");
    sink.AppendCStr("defg");
    EXPECT_STREQ(sink.CStr(), "abcdefg");
    EXPECT_FALSE(sink.HasError());
    sink.Append(nullptr, 0);
    EXPECT_FALSE(sink.HasError());
}

TEST(LCharSinkTest, ClearAndResetEmptyTheBufferAndTheFlag)
{
    char buffer[4];
    LCharSink sink(buffer, 4);
    sink.AppendCStr("too long");
    ASSERT_TRUE(sink.HasError());
    sink.Clear();
    EXPECT_FALSE(sink.HasError());
    EXPECT_STREQ(sink.CStr(), "");
    sink.AppendCStr("ab");
    sink.Reset();
    EXPECT_EQ(sink.Length(), 0u);
    EXPECT_EQ(buffer[0], 0);
}

TEST(LCharSinkTest, ZeroCapacityKeepsNothingAndWritesNothing)
{
    // A capacity of 0 has no room even for the closing zero, so CStr() must give "" without
    // touching this byte.
    char guard = '#';
    LCharSink sink(&guard, 0);
    EXPECT_STREQ(sink.CStr(), "");
    sink.AppendCStr("a");
    EXPECT_TRUE(sink.HasError());
    EXPECT_EQ(guard, '#');
    LCharSink none(nullptr, 10);
    none.AppendCStr("a");
    EXPECT_TRUE(none.HasError());
    EXPECT_STREQ(none.CStr(), "");

    char one[1];
    LCharSink nulOnly(one, 1);
    nulOnly.AppendCStr("a");
    EXPECT_STREQ(nulOnly.CStr(), "");
    EXPECT_TRUE(nulOnly.HasError());
}

} // namespace
