/*
 * An array manager is checked through the block pointer and element count that it updates inside
 * its owner, and then through a byte buffer that follows the same sizing rules. Counts are in
 * elements, while the helpers below fill and compare single bytes, so a test with 2-byte elements
 * passes them twice the count.
 */
#include "foundation/LByteBuf.h"
#include "foundation/LMallocArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An owner with the two fields the manager writes, as the library's containers have them.
struct Owner {
    // Neither mCount nor mData has an initialiser here. The manager's constructor sets both
    // through the addresses it is given, even for an initial count of 0.
    Owner(u16 elemSize, u32 initial) : mArray(&mData, &mCount, elemSize, initial) {}
    ~Owner() { mArray.Free(); }
    u32 mCount;
    u8* mData;
    LMallocArray<u8> mArray;
};

void Fill(Owner& o, u32 n)
{
    for (u32 i = 0; i < n; ++i)
        o.mData[i] = u8(i + 1);
}

bool Holds(const Owner& o, u32 n)
{
    for (u32 i = 0; i < n; ++i)
        if (o.mData[i] != u8(i + 1))
            return false;
    return true;
}

TEST(LMallocArrayTest, ConstructorAllocatesTheInitialCount)
{
    Owner none(4, 0);
    EXPECT_EQ(none.mData, nullptr);
    EXPECT_EQ(none.mCount, 0u);
    Owner some(4, 3);
    EXPECT_NE(some.mData, nullptr);
    EXPECT_EQ(some.mCount, 3u);
}

TEST(LMallocArrayTest, ResizeKeepsContentsWhenAskedAlsoWhenShrinking)
{
    Owner o(1, 8);
    Fill(o, 8);
    ASSERT_TRUE(o.mArray.Resize(20, true));
    EXPECT_EQ(o.mCount, 20u);
    EXPECT_TRUE(Holds(o, 8));
    ASSERT_TRUE(o.mArray.Resize(5, true));
    EXPECT_EQ(o.mCount, 5u);
    EXPECT_TRUE(Holds(o, 5));
    // Without keep, a block that is large enough is still resized in place.
    ASSERT_TRUE(o.mArray.Resize(3, false));
    EXPECT_EQ(o.mCount, 3u);
    EXPECT_TRUE(Holds(o, 3));
    // Resizing to 0 counts as success and leaves the owner with no block at all.
    ASSERT_TRUE(o.mArray.Resize(0, true));
    EXPECT_EQ(o.mData, nullptr);
    EXPECT_EQ(o.mCount, 0u);
}

TEST(LMallocArrayTest, ReserveAddsTheExtraOnlyWhenTheBlockIsTooSmall)
{
    Owner o(2, 0);
    ASSERT_TRUE(o.mArray.Reserve(0, 10, true)); // holds 0 already
    EXPECT_EQ(o.mCount, 0u);
    // Too small a block grows to minimum plus extra, here 4 + 6 = 10. The next call asks for 10,
    // which already fits, so its extra of 50 is ignored; asking for 11 gives 11 + 1 = 12.
    ASSERT_TRUE(o.mArray.Reserve(4, 6, true));
    EXPECT_EQ(o.mCount, 10u);
    Fill(o, 20);
    ASSERT_TRUE(o.mArray.Reserve(10, 50, true));
    EXPECT_EQ(o.mCount, 10u);
    ASSERT_TRUE(o.mArray.Reserve(11, 1, true));
    EXPECT_EQ(o.mCount, 12u);
    EXPECT_TRUE(Holds(o, 20)); // 10 elements of 2 bytes kept
    EXPECT_FALSE(o.mArray.Reserve(0xFFFFFFFFu, 1, true)); // min + extra does not fit a u32
    EXPECT_EQ(o.mCount, 12u);
}

TEST(LMallocArrayTest, AssignMakesExactlyNElementsAndDetachHandsTheBlockOver)
{
    const u8 source[6] = {1, 2, 3, 4, 5, 6};
    Owner o(2, 10);
    ASSERT_TRUE(o.mArray.Assign(source, 3));
    EXPECT_EQ(o.mCount, 3u);
    EXPECT_TRUE(Holds(o, 6));
    ASSERT_TRUE(o.mArray.Assign(source, 0));
    EXPECT_EQ(o.mData, nullptr);
    ASSERT_TRUE(o.mArray.Assign(source, 2));
    // Detach clears the owner's fields, so the destructor no longer frees this block and the
    // caller must do it with std::free.
    u8* block = o.mArray.Detach();
    EXPECT_EQ(o.mData, nullptr);
    EXPECT_EQ(o.mCount, 0u);
    EXPECT_EQ(std::memcmp(block, source, 4), 0);
    std::free(block);
}

TEST(LByteBufTest, FreshBufferHasNoBlockAndSizesFollowTheArrayRules)
{
    LByteBuf buf;
    EXPECT_EQ(buf.Size(), 0u);
    EXPECT_EQ(buf.Data(), nullptr);
    ASSERT_TRUE(buf.Reserve(65, 65, false));
    EXPECT_EQ(buf.Size(), 130u);
    LByteBuf sized(16);
    EXPECT_EQ(sized.Size(), 16u);
}

} // namespace
