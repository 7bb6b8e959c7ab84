/*
 * Checks that entries come out in ascending code order whatever order they went in, read by index
 * through At and by code through Find. The first test replaces a value among a few fixed codes;
 * the second repeats each insert in a std::map, whose sorted iteration supplies the expected entry
 * for every index.
 */
#include "foundation/LTypeCountMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

TEST(LTypeCountMapTest, InsertOfAKnownCodeChangesOnlyItsValue)
{
    LTypeCountMap map;
    ASSERT_TRUE(map.Insert(30, 1));
    ASSERT_TRUE(map.Insert(10, 2));
    ASSERT_TRUE(map.Insert(20, 3));
    ASSERT_TRUE(map.Insert(10, 9));
    ASSERT_EQ(map.Count(), 3u);
    EXPECT_EQ(map.At(0).code, 10u);
    EXPECT_EQ(map.At(0).value, 9u);
    EXPECT_EQ(map.At(1).code, 20u);
    EXPECT_EQ(map.At(1).value, 3u);
    EXPECT_EQ(map.At(2).code, 30u);
    EXPECT_EQ(map.At(2).value, 1u);
    ASSERT_NE(map.Find(20), nullptr);
    EXPECT_EQ(map.Find(20)->value, 3u);
    // Three kinds of miss: a gap between stored codes, below the first and above the last.
    EXPECT_EQ(map.Find(25), nullptr);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(31), nullptr);
}

TEST(LTypeCountMapTest, RandomInsertsStaySortedAndMatchAMap)
{
    const unsigned seed = 7031;
    std::mt19937 rng(seed);
    LTypeCountMap map;
    std::map<u32, u32> model;
    for (int i = 0; i < 3000; ++i) {
        // Few distinct codes, including 0 and the largest, so replacements are common.
        u32 pick = rng() % 200;
        // Picks stop at 199, giving 0xC7C7C7C7, so no product overflows or equals 0xFFFFFFFF.
        u32 code = pick == 0 ? 0 : pick == 1 ? 0xFFFFFFFFu : pick * 0x01010101u;
        u32 value = rng();
        ASSERT_TRUE(map.Insert(code, value));
        model[code] = value;
    }
    ASSERT_EQ(map.Count(), model.size()) << "seed " << seed;
    u32 i = 0;
    for (const auto& [code, value] : model) {
        ASSERT_EQ(map.At(i).code, code) << "seed " << seed << " at " << i;
        ASSERT_EQ(map.At(i).value, value) << "seed " << seed << " at " << i;
        ASSERT_NE(map.Find(code), nullptr);
        ++i;
    }
}

} // namespace
