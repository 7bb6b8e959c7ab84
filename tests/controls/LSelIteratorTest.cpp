// Walking a selection region item by item: the four orders on a table of regions, and random
// regions against every item of their bounds visited in the same order by brute force.

#include "controls/LSelIterator.h"

#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares the items an LSelIterator yields, in order, with an expected list. Items joins
// rectangles into one region, where each unit cell is one item, and Walk runs an iterator over it
// from Init until Next returns false. The first test writes its expected lists out by hand; the
// second takes them from BruteForce, which asks the region about each cell of its bounds. Walk and
// BruteForce take the same two flags, so a result and its reference are made from equal arguments.
LRegionRef Items(std::initializer_list<CLRect> rects)
{
    LRegionRef region;
    for (const CLRect& r : rects)
        LRegion::Union(region, LRegion::FromRect(r));
    return region;
}

std::vector<CLPoint> Walk(const LRegionRef& region, bool columnOrder, bool backward)
{
    // Next also moves to the first item, so Item is read only after Next has returned true.
    LSelIterator it;
    it.Init(region, columnOrder, backward);
    std::vector<CLPoint> items;
    while (it.Next())
        items.push_back(it.Item());
    EXPECT_FALSE(it.Next()) << "stays at the end";
    return items;
}

// Every item of the bounds in the order, kept where the region holds it.
std::vector<CLPoint> BruteForce(const LRegionRef& region, bool columnOrder, bool backward)
{
    const CLRect b = LRegion::Bounds(region);
    std::vector<CLPoint> items;
    const int lines = columnOrder ? b.Width() : b.Height();
    const int along = columnOrder ? b.Height() : b.Width();
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < along; ++j) {
            const int line = backward ? lines - 1 - i : i;
            const int pos = backward ? along - 1 - j : j;
            const CLPoint item = columnOrder ? CLPoint{b.mLeft + line, b.mTop + pos}
                                             : CLPoint{b.mLeft + pos, b.mTop + line};
            if (LRegion::ContainsPoint(region, item))
                items.push_back(item);
        }
    }
    return items;
}

TEST(LSelIteratorTest, VisitsTheItemsInEachOrder)
{
    // Items (0, 0), (2, 0) and (1, 3): two rows, one row between them without items.
    const LRegionRef region = Items({{0, 0, 1, 1}, {2, 0, 3, 1}, {1, 3, 2, 4}});
    struct Case {
        bool mColumnOrder;
        bool mBackward;
        std::vector<CLPoint> mItems;
    };
    // By columns, (1, 3) comes between the other two: its column is 1, though its row is the last.
    const Case cases[] = {
        {false, false, {{0, 0}, {2, 0}, {1, 3}}},
        {false, true, {{1, 3}, {2, 0}, {0, 0}}},
        {true, false, {{0, 0}, {1, 3}, {2, 0}}},
        {true, true, {{2, 0}, {1, 3}, {0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(region, c.mColumnOrder, c.mBackward), c.mItems)
            << "column order " << c.mColumnOrder << ", backward " << c.mBackward;
    EXPECT_TRUE(Walk(LRegionRef(), false, false).empty()) << "nothing selected";
}

TEST(LSelIteratorTest, RandomRegionsAreWalkedAsTheBruteForceOrderHasThem)
{
    const unsigned seed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, 12);
    for (int round = 0; round < 300; ++round) {
        LRegionRef region;
        const int rects = 1 + round % 5;
        for (int k = 0; k < rects; ++k) {
            const int l = coord(rng), t = coord(rng);
            // coord(rng) / 3 is 0 to 4, so each side is 1 to 5 items long and the rectangle is
            // never empty.
            const CLRect r{l, t, l + 1 + coord(rng) / 3, t + 1 + coord(rng) / 3};
            if (rng() % 4 == 0)
                LRegion::Subtract(region, LRegion::FromRect(r));
            else
                LRegion::Union(region, LRegion::FromRect(r));
        }
        for (int order = 0; order < 4; ++order) {
            const bool columnOrder = order & 1;
            const bool backward = order & 2;
            ASSERT_EQ(Walk(region, columnOrder, backward), BruteForce(region, columnOrder, backward))
                << "round " << round << ", column order " << columnOrder << ", backward " << backward;
        }
    }
}

}  // namespace
