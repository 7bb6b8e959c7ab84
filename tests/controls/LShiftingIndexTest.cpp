// Moving selected items one after another to an insertion point: the indexes and move targets
// the running index gives, against a plain vector reordered move by move.

#include "controls/LShiftingIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Moves {
    std::vector<u32> mCurrent;      // where each item stood when it was moved
    std::vector<u32> mDestination;  // the insertion index read before its move
    u32 mEnd;                       // the insertion index after the last move
};

Moves MoveAll(u32 insertion, const std::vector<u32>& selected)
{
    LShiftingIndex index;
    index.Init(insertion);
    Moves moves;
    for (u32 i : selected) {
        moves.mDestination.push_back(index.InsertionIndex());
        moves.mCurrent.push_back(index.Next(i));
    }
    moves.mEnd = index.InsertionIndex();
    return moves;
}

TEST(LShiftingIndexTest, TheMovesOfFourItemsToIndexThree)
{
    const Moves moves = MoveAll(3, {0, 1, 5, 6});
    EXPECT_EQ(moves.mCurrent, (std::vector<u32>{0, 0, 5, 6}));
    EXPECT_EQ(moves.mDestination, (std::vector<u32>{3, 3, 3, 4}));
    EXPECT_EQ(moves.mEnd, 5u);
    EXPECT_EQ(moves.mEnd - 4, 1u) << "the moved block starts at index 1";
}

// Random selections and insertion points: each item is found where the running index says,
// moved before the item that stood at the destination, and the moved items end as one block,
// in their old order, where the final index says.
TEST(LShiftingIndexTest, RandomMovesMatchAVectorReorderedMoveByMove)
{
    const unsigned seed = 7081;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 500; ++round) {
        const u32 n = 1 + rng() % 12;
        std::vector<u32> items(n);
        for (u32 i = 0; i < n; ++i)
            items[i] = i;
        std::vector<u32> selected;
        for (u32 i = 0; i < n; ++i) {
            if (rng() % 3 == 0)
                selected.push_back(i);
        }
        const u32 insertion = rng() % (n + 1);
        const Moves moves = MoveAll(insertion, selected);
        for (size_t k = 0; k < selected.size(); ++k) {
            const u32 at = moves.mCurrent[k];
            ASSERT_LT(at, n);
            ASSERT_EQ(items[at], selected[k]) << "round " << round << ", move " << k;
            const u32 dest = moves.mDestination[k];
            ASSERT_LE(dest, n);
            const bool toEnd = dest == n;
            const u32 before = toEnd ? 0 : items[dest];
            if (!toEnd && before == selected[k])
                continue;  // already just before the insertion point
            items.erase(items.begin() + at);
            const auto place = toEnd ? items.end() : std::find(items.begin(), items.end(), before);
            items.insert(place, selected[k]);
        }
        const u32 start = moves.mEnd - u32(selected.size());
        ASSERT_LE(start + selected.size(), items.size());
        EXPECT_TRUE(std::equal(selected.begin(), selected.end(), items.begin() + start))
            << "round " << round;
    }
}

}  // namespace
