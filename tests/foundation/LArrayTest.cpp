/*
 * Exercises a growable array of fixed-size elements, mostly through its four-byte form LArray4
 * and, for other element sizes, through LArray itself. A test fills a fresh array, applies one
 * kind of change and compares the elements, the count and often the capacity with worked values.
 * The capacity checks tell two growth paths apart: inserting a single element into a full array
 * leaves spare room, while calls that take a number of elements grow to just what they need.
 * Expected capacities therefore depend on how an array was filled before the step under test.
 */
#include "foundation/LArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<u32> Elements(const LArray4& a)
{
    // With a count of zero both ends are the same pointer, so an empty array gives an empty
    // vector.
    return std::vector<u32>(a.Data(), a.Data() + a.Count());
}

using V = std::vector<u32>;

// Each value equals its index, so a lost or shifted element shows in the comparison. The single
// appends also leave spare room that later capacity checks count on: 5 elements sit in 33 slots,
// 40 in 68.
void Fill(LArray4& a, u32 n)
{
    for (u32 i = 0; i < n; ++i)
        a.AppendOne(i);
}

TEST(LArrayTest, SingleInsertsGrowTo33ThenToTwiceTheNeed)
{
    // The capacity after each single insert into a full array: count + 1 + 32 while
    // count + 1 <= 32, else 2 x (count + 1).
    LArray4 a;
    u32 expected = 0;
    for (u32 n = 0; n < 300; ++n) {
        // Zero at the start marks the empty array as full. The capacity then steps through 33, 68
        // (2 x 34), 138, 278 and 558, and stays put between those steps.
        if (n == expected)
            expected = n + 1 <= 32 ? n + 1 + 32 : 2 * (n + 1);
        ASSERT_TRUE(a.InsertOne(n, n));
        ASSERT_EQ(a.Capacity(), expected) << "after " << n + 1 << " inserts";
    }
    EXPECT_EQ(a.Count(), 300u);
    EXPECT_EQ(a[299], 299u);
}

TEST(LArrayTest, FirstInsertMakes33SlotsAndAFullExactArrayGrowsBy33)
{
    LArray4 a;
    a.InsertOne(0, 7u);
    EXPECT_EQ(a.Capacity(), 33u);
    LArray4 exact;
    const u32 five[5] = {1, 2, 3, 4, 5};
    exact.Append(five, 5); // exact growth
    EXPECT_EQ(exact.Capacity(), 5u);
    exact.InsertOne(5, 6u);
    EXPECT_EQ(exact.Capacity(), 38u); // 6 + 32
}

TEST(LArrayTest, InsertIndexesBeyondTheCountAppend)
{
    LArray4 a;
    Fill(a, 3);
    // The array goes from 0 1 2 to 0 1 2 9, then gets 7 8 at its end. The last insert, at index 1,
    // is in range and moves six elements up.
    ASSERT_TRUE(a.InsertOne(100, 9u));
    const u32 two[2] = {7, 8};
    ASSERT_TRUE(a.InsertN(1000, two, 2));
    ASSERT_TRUE(a.InsertOne(1, 5u));
    EXPECT_EQ(Elements(a), (V{0, 5, 1, 2, 9, 7, 8}));
}

TEST(LArrayTest, MultiInsertsGrowExactlyAndMoveLaterElementsUp)
{
    LArray4 a;
    const u32 three[3] = {10, 20, 30};
    ASSERT_TRUE(a.InsertN(0, three, 3));
    EXPECT_EQ(a.Capacity(), 3u);
    // Puts 10 20 in front of the old element 1, so 10 20 30 becomes 10, 10 20, 20 30.
    ASSERT_TRUE(a.InsertN(1, three, 2));
    EXPECT_EQ(a.Capacity(), 5u);
    EXPECT_EQ(Elements(a), (V{10, 10, 20, 20, 30}));
    ASSERT_TRUE(a.InsertN(0, nullptr, 2)); // room only
    EXPECT_EQ(a.Count(), 7u);
    // The old first element, moved up by the two opened slots.
    EXPECT_EQ(a[2], 10u);
    ASSERT_TRUE(a.InsertN(3, three, 0));
    EXPECT_EQ(a.Count(), 7u);
}

TEST(LArrayTest, InsertCopiesFillsForEveryElementSize)
{
    for (u16 size : {u16(1), u16(2), u16(3), u16(4), u16(8)}) {
        LArray a(size);
        std::vector<u8> edge(size, 0xEE), fill(size);
        // The bytes of one fill element differ from each other, so a copy with the wrong stride or
        // byte order would fail the comparison.
        for (u16 i = 0; i < size; ++i)
            fill[i] = u8(0x10 + i);
        ASSERT_TRUE(a.Append(edge.data(), 1));
        ASSERT_TRUE(a.Append(edge.data(), 1));
        // The two edge elements end up on both sides of the five copies: one stays at 0, the other
        // moves from 1 to 6.
        ASSERT_TRUE(a.InsertCopies(1, fill.data(), 5));
        ASSERT_EQ(a.Count(), 7u);
        EXPECT_EQ(std::memcmp(a.At(0), edge.data(), size), 0) << "size " << size;
        for (u32 i = 1; i <= 5; ++i)
            EXPECT_EQ(std::memcmp(a.At(i), fill.data(), size), 0) << "size " << size << " at " << i;
        EXPECT_EQ(std::memcmp(a.At(6), edge.data(), size), 0) << "size " << size;
        EXPECT_EQ(a.At(7), nullptr);
    }
}

TEST(LArrayTest, WriteExtendsTheCountToTheEndOfTheWrite)
{
    LArray4 a;
    Fill(a, 3);
    const u32 two[2] = {8, 9};
    ASSERT_TRUE(a.Write(1, two, 2)); // inside: count unchanged
    EXPECT_EQ(Elements(a), (V{0, 8, 9}));
    ASSERT_TRUE(a.Write(5, two, 2)); // beyond: count 7, slots 3 and 4 uninitialised
    EXPECT_EQ(a.Count(), 7u);
    EXPECT_EQ(a[5], 8u);
    EXPECT_EQ(a[6], 9u);
    EXPECT_EQ(a.Capacity(), 33u); // 33 from the single inserts was enough
    // A null source writes no values but still extends the count to 40 + 2 = 42. That exceeds the
    // 33 slots, so the array grows to exactly 42.
    ASSERT_TRUE(a.Write(40, nullptr, 2));
    EXPECT_EQ(a.Count(), 42u);
    EXPECT_EQ(a.Capacity(), 42u);
}

TEST(LArrayTest, RemoveClampsToTheCount)
{
    struct Case {
        u32 index, n;
        V expected;
    };
    const Case cases[] = {
        {2, 10, {0, 1}},      // runs past the end: truncates at index
        {1, 2, {0, 3, 4}},    // inside: later elements move down
        {0, 5, {}},           // exactly all
        {3, 2, {0, 1, 2}},    // index + n == count
        {5, 1, {0, 1, 2, 3, 4}}, // index at the count: nothing
        {9, 1, {0, 1, 2, 3, 4}},
        {1, 0xFFFFFFFFu, {0}},   // index + n overflows a u32
    };
    for (const Case& c : cases) {
        LArray4 a;
        Fill(a, 5);
        // In 32 bits 1 + 0xFFFFFFFF wraps to 0, which a plain check of index + n against the count
        // would take for a range inside the array.
        a.Remove(c.index, c.n);
        EXPECT_EQ(Elements(a), c.expected) << "Remove(" << c.index << ", " << c.n << ")";
    }
}

TEST(LArrayTest, SetCountKeepsElementsWhenGrowing)
{
    LArray4 a;
    Fill(a, 40);
    // The 40 appends left 68 slots, so this call has to grow the storage and carry the elements
    // over.
    ASSERT_TRUE(a.SetCount(100));
    EXPECT_EQ(a.Count(), 100u);
    for (u32 i = 0; i < 40; ++i)
        ASSERT_EQ(a[i], i);
    ASSERT_TRUE(a.SetCount(2));
    EXPECT_EQ(Elements(a), (V{0, 1}));
    EXPECT_EQ(a.Capacity(), 100u);
}

TEST(LArrayTest, SetDataReplacesTheContents)
{
    LArray4 a;
    Fill(a, 5);
    const u32 two[2] = {7, 8};
    ASSERT_TRUE(a.SetData(two, 2));
    EXPECT_EQ(Elements(a), (V{7, 8}));
    EXPECT_EQ(a.Capacity(), 33u);
    V big(50, 3);
    // 50 elements do not fit the 33 slots kept so far, so the capacity becomes exactly 50.
    ASSERT_TRUE(a.SetData(big.data(), 50));
    EXPECT_EQ(Elements(a), big);
    EXPECT_EQ(a.Capacity(), 50u);
    ASSERT_TRUE(a.SetData(nullptr, 0));
    EXPECT_EQ(a.Count(), 0u);
}

TEST(LArrayTest, CopyFromCopiesExactlyAndRefusesAnotherElementSize)
{
    LArray4 source;
    Fill(source, 5);
    LArray4 dest;
    Fill(dest, 40);
    // The 68 slots of the destination are not kept: its capacity drops to the source's count.
    ASSERT_TRUE(dest.CopyFrom(source));
    EXPECT_EQ(Elements(dest), Elements(source));
    EXPECT_EQ(dest.Capacity(), 5u);
    // Copying an array onto itself must not lose the elements, as releasing the old storage before
    // reading the source would.
    ASSERT_TRUE(dest.CopyFrom(dest));
    EXPECT_EQ(Elements(dest), Elements(source));

    LArray bytes(1);
    EXPECT_FALSE(bytes.CopyFrom(source));
    EXPECT_EQ(bytes.Count(), 0u);

    LArray4 empty;
    ASSERT_TRUE(dest.CopyFrom(empty));
    EXPECT_EQ(dest.Count(), 0u);
    EXPECT_EQ(dest.Capacity(), 0u);
}

} // namespace
