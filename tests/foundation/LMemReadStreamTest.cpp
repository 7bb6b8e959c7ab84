/*
 * A reader over a memory range is checked for single-byte reads, block reads and stepping back.
 * Single-byte reads treat a zero byte like the end: they fail, give 0 and do not move on, whereas
 * a block read copies it.
 */
#include "foundation/LMemReadStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LMemReadStreamTest, ReadByteStopsAtAZeroByteWhileReadCopiesThroughIt)
{
    const u8 data[] = {'a', 0, 'b'};
    LMemReadStream r(data, sizeof data);
    u8 c = 0xFF;
    EXPECT_TRUE(r.ReadByte(c));
    EXPECT_EQ(c, 'a');
    c = 0xFF;
    EXPECT_FALSE(r.ReadChar(c));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r.Remaining(), 2u); // the zero byte was not consumed
    u8 out[4] = {};
    EXPECT_EQ(r.Read(out, 4), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 'b');
    EXPECT_FALSE(r.ReadByte(c));
    EXPECT_EQ(r.Read(out, 4), 0u);
}

TEST(LMemReadStreamTest, UngetStepsBackButNotBeforeTheStart)
{
    LMemReadStream r("xy", 2);
    u8 c = 0;
    r.Unget();
    ASSERT_TRUE(r.ReadChar(c));
    EXPECT_EQ(c, 'x');
    r.Unget();
    r.Unget();
    ASSERT_TRUE(r.ReadChar(c));
    EXPECT_EQ(c, 'x');
    ASSERT_TRUE(r.ReadChar(c));
    EXPECT_EQ(c, 'y');
    // A failed read leaves the position after 'y', so one step back gives 'y' again.
    EXPECT_FALSE(r.ReadChar(c));
    r.Unget();
    ASSERT_TRUE(r.ReadChar(c));
    EXPECT_EQ(c, 'y');
}

TEST(LMemReadStreamTest, NullOrEmptyRangeReadsNothing)
{
    // A null pointer makes the given length of 5 count as 0.
    LMemReadStream none(nullptr, 5);
    LMemReadStream empty("abc", 0);
    LMemReadStream fresh;
    for (LMemReadStream* r : {&none, &empty, &fresh}) {
        u8 c = 0xFF;
        EXPECT_FALSE(r->ReadChar(c));
        EXPECT_EQ(c, 0);
        r->Unget();
        EXPECT_EQ(r->Read(&c, 1), 0u);
        EXPECT_EQ(r->Remaining(), 0u);
    }
}

} // namespace
