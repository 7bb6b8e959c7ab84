/*
 * Checks an array of strings through its contents, its capacity and the reference counts of the
 * strings in it. Texts copies the contents out for comparison, and TailIsEmpty inspects the slots
 * behind the count, which must not keep a removed or moved string alive. Together they follow
 * inserting, growing, removing, clearing and destroying.
 */
#include "foundation/LStrArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const LStrArray& a)
{
    std::vector<std::string> texts;
    for (u32 i = 0; i < a.Count(); ++i)
        texts.emplace_back(a.At(i).CStr());
    return texts;
}

using T = std::vector<std::string>;

// Every slot past the count holds the shared empty string.
bool TailIsEmpty(const LStrArray& a)
{
    // Compares blocks, not texts: a separate block with an empty text would fail.
    for (u32 i = a.Count(); i < a.Capacity(); ++i)
        if (a.Slots()[i].Rep() != LStr().Rep())
            return false;
    return true;
}

TEST(LStrArrayTest, FullArrayGrowsToTwiceTheCountPlusTwo)
{
    // Capacities after successive inserts into an array made with capacity 0: 2, 6, 14.
    LStrArray a(0);
    EXPECT_EQ(a.Capacity(), 0u);
    // Growth happens only when the array is full: 2 x 0 + 2 = 2, then 2 x 2 + 2 = 6, then 2 x 6 +
    // 2 = 14.
    const u32 expected[] = {2, 2, 6, 6, 6, 6, 14};
    for (u32 i = 0; i < 7; ++i) {
        ASSERT_TRUE(a.InsertAt(i, LStr(std::to_string(i).c_str())));
        EXPECT_EQ(a.Capacity(), expected[i]) << "after " << i + 1 << " inserts";
    }
    EXPECT_EQ(Texts(a), (T{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(TailIsEmpty(a));

    LStrArray three(3);
    // An index past the count, such as 99, appends.
    for (const char* s : {"a", "b", "c"})
        three.InsertAt(99, LStr(s));
    EXPECT_EQ(three.Capacity(), 3u);
    three.InsertAt(1, LStr("x")); // full with 3: grows to 8
    EXPECT_EQ(three.Capacity(), 8u);
    EXPECT_EQ(Texts(three), (T{"a", "x", "b", "c"}));
    EXPECT_TRUE(TailIsEmpty(three));
}

TEST(LStrArrayTest, InsertAtClampsAndMovesLaterStringsUp)
{
    LStrArray a(10);
    // Index 5 in an empty array is clamped to 0. The later inserts give "a c", "a b c" and, at
    // index 3, which equals the count, "a b c d".
    a.InsertAt(5, LStr("c"));
    a.InsertAt(0, LStr("a"));
    a.InsertAt(1, LStr("b"));
    a.InsertAt(3, LStr("d"));
    EXPECT_EQ(Texts(a), (T{"a", "b", "c", "d"}));
    EXPECT_TRUE(TailIsEmpty(a));
}

TEST(LStrArrayTest, InsertingOneOfItsOwnStringsInsertsThatString)
{
    for (u32 capacity : {3u, 10u}) { // grows, and has room
        LStrArray a(capacity);
        for (const char* s : {"a", "b", "c"})
            a.InsertAt(99, LStr(s));
        // The argument names a string of the array that is about to move. With capacity 3 the
        // array grows here, with 10 it shifts in place; either way the "c" chosen before the move
        // must go in.
        a.InsertAt(0, a.At(2));
        a.InsertAt(4, a.At(1));
        EXPECT_EQ(Texts(a), (T{"c", "a", "b", "c", "a"})) << "capacity " << capacity;
    }
}

TEST(LStrArrayTest, RemoveAtMovesLaterStringsDownAndIgnoresIndexesPastTheCount)
{
    LStrArray a(4);
    for (const char* s : {"a", "b", "c"})
        a.InsertAt(99, LStr(s));
    // 3 equals the count, the first index that holds nothing.
    a.RemoveAt(3);
    a.RemoveAt(100);
    EXPECT_EQ(Texts(a), (T{"a", "b", "c"}));
    // Adds a second count to "a", so that the block can still be inspected after the array drops
    // it.
    LStr kept(a.At(0));
    a.RemoveAt(0);
    EXPECT_EQ(Texts(a), (T{"b", "c"}));
    EXPECT_TRUE(TailIsEmpty(a));
    EXPECT_EQ(kept.Rep()->RefCount(), 1); // the array let go of the removed string
    a.RemoveAt(1);
    EXPECT_EQ(Texts(a), (T{"b"}));
}

TEST(LStrArrayTest, ClearEmptiesTheSlotsAndKeepsTheCapacity)
{
    LStrArray a(2);
    LStr s("held");
    a.InsertAt(0, s);
    a.InsertAt(1, s);
    a.InsertAt(2, s);
    // One count for s and one for each of three slots. The third insert grew the array from 2 to
    // 6, so growing must leave no extra counts.
    EXPECT_EQ(s.Rep()->RefCount(), 4);
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Capacity(), 6u);
    EXPECT_EQ(s.Rep()->RefCount(), 1);
    EXPECT_TRUE(TailIsEmpty(a));
}

TEST(LStrArrayTest, DestroyingTheArrayReleasesItsStrings)
{
    LStr s("held");
    {
        LStrArray a(1);
        a.InsertAt(0, s);
        a.InsertAt(0, s);
        // The second insert grows the full array and moves the first string, yet the count is just
        // s plus two slots.
        EXPECT_EQ(s.Rep()->RefCount(), 3);
    }
    EXPECT_EQ(s.Rep()->RefCount(), 1);
}

} // namespace
