// The click-and-drag selection rules of the list's tracker, mode by mode: where the anchor
// goes on a click with and without Shift and Command, and the region a drag from it gives.
// Each row applies one step to the selection the step before left.

#include "controls/CCellSelection.h"

#include "tests/controls/ItemRegions.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using M = CCellSelection;

struct Step {
    bool mClick;  // else a drag to the item
    CLPoint mItem;
    bool mShift;
    bool mCommand;
    // After the step:
    std::vector<CLRect> mSelection;
    CLPoint mAnchor;
    bool mToggling;
    bool mAdding;
};

struct Sequence {
    const char* mWhat;
    u32 mMode;
    std::vector<Step> mSteps;
};

constexpr bool kClick = true;
constexpr bool kDrag = false;

TEST(CCellSelectionTest, ClicksAndDragsFollowTheModeRules)
{
    // Item (col, row) is the unit square at (col, row); a rectangle {l, t, r, b} is the items
    // l..r-1 by t..b-1.
    const Sequence sequences[] = {
        {"none: nothing changes, the anchor stays", M::kNone,
         {{kClick, {2, 3}, false, false, {}, {0, 0}, false, false},
          {kDrag, {4, 5}, false, false, {}, {0, 0}, false, false},
          {kClick, {1, 1}, true, true, {}, {0, 0}, false, false}}},
        {"single: the item under the mouse alone", M::kSingle,
         {{kClick, {2, 3}, false, false, {{2, 3, 3, 4}}, {2, 3}, false, false},
          {kDrag, {2, 6}, false, false, {{2, 6, 3, 7}}, {2, 3}, false, false},
          {kClick, {0, 1}, true, false, {{0, 1, 1, 2}}, {0, 1}, false, false},
          {kClick, {4, 4}, false, true, {{4, 4, 5, 5}}, {4, 4}, false, false}}},
        {"range: click, drag, and shift-click from the selection's bounds", M::kRange,
         {{kClick, {1, 2}, false, false, {{1, 2, 2, 3}}, {1, 2}, false, false},
          {kDrag, {3, 5}, false, false, {{1, 2, 4, 6}}, {1, 2}, false, false},
          {kDrag, {0, 0}, false, false, {{0, 0, 2, 3}}, {1, 2}, false, false},
          {kDrag, {1, 2}, false, false, {{1, 2, 2, 3}}, {1, 2}, false, false},
          // At or right of and below the bounds' top-left: extends from it.
          {kClick, {3, 4}, true, false, {{1, 2, 4, 5}}, {1, 2}, false, false},
          // Left of the bounds: extends from their bottom-right item.
          {kClick, {0, 3}, true, false, {{0, 3, 4, 5}}, {3, 4}, false, false},
          // Above them: likewise.
          {kClick, {2, 1}, true, false, {{2, 1, 4, 5}}, {3, 4}, false, false},
          // Command does nothing in this mode: a plain click.
          {kClick, {5, 5}, false, true, {{5, 5, 6, 6}}, {5, 5}, false, false}}},
        {"extended: command adds and removes, shift alone replaces", M::kExtended,
         {{kClick, {0, 2}, false, false, {{0, 2, 1, 3}}, {0, 2}, false, false},
          {kClick, {0, 5}, true, false, {{0, 2, 1, 6}}, {0, 2}, false, true},
          // Command on a selected item removes it, on an unselected one adds it.
          {kClick, {0, 4}, false, true, {{0, 2, 1, 4}, {0, 5, 1, 6}}, {0, 4}, true, false},
          {kClick, {0, 8}, false, true, {{0, 2, 1, 4}, {0, 5, 1, 6}, {0, 8, 1, 9}}, {0, 8}, true,
           true},
          // Command-drag from an added item adds everything swept.
          {kDrag, {0, 10}, false, false,
           {{0, 2, 1, 4}, {0, 5, 1, 6}, {0, 8, 1, 11}}, {0, 8}, true, true},
          // Swept and left again: the items stay added.
          {kDrag, {0, 9}, false, false,
           {{0, 2, 1, 4}, {0, 5, 1, 6}, {0, 8, 1, 11}}, {0, 8}, true, true},
          // Shift with command toggles from the item, not from the bounds.
          {kClick, {0, 3}, true, true, {{0, 2, 1, 3}, {0, 5, 1, 6}, {0, 8, 1, 11}}, {0, 3}, true,
           false},
          // Command-drag from a selected item removes everything swept.
          {kDrag, {0, 6}, false, false, {{0, 2, 1, 3}, {0, 8, 1, 11}}, {0, 3}, true, false},
          // Shift alone above the bounds: from their bottom-right item, replacing.
          {kClick, {0, 0}, true, false, {{0, 0, 1, 11}}, {0, 10}, false, true},
          {kClick, {1, 1}, false, false, {{1, 1, 2, 2}}, {1, 1}, false, true},
          {kDrag, {3, 0}, false, false, {{1, 0, 4, 2}}, {1, 1}, false, true}}},
        {"shift-click with nothing selected extends from item (0, 0)", M::kExtended,
         {{kClick, {2, 3}, true, false, {{0, 0, 3, 4}}, {0, 0}, false, true}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.mWhat);
        CCellSelection tracker;
        tracker.Init(sequence.mMode);
        LRegionRef selection;
        int n = 0;
        for (const Step& step : sequence.mSteps) {
            SCOPED_TRACE(testing::Message() << "step " << n++);
            selection = step.mClick
                            ? tracker.Click(selection, step.mItem, step.mShift, step.mCommand)
                            : tracker.Drag(selection, step.mItem);
            EXPECT_EQ(RectsOf(selection), RectsOf(Rects(step.mSelection)));
            EXPECT_EQ(tracker.Anchor(), step.mAnchor);
            EXPECT_EQ(tracker.IsToggling(), step.mToggling);
            EXPECT_EQ(tracker.IsAdding(), step.mAdding);
        }
    }
}

TEST(CCellSelectionTest, InitClearsTheAnchorAndTheFlags)
{
    CCellSelection tracker;
    tracker.Init(M::kExtended);
    tracker.Click(LRegionRef(), {4, 4}, false, true);
    ASSERT_TRUE(tracker.IsToggling());
    tracker.Init(M::kRange);
    EXPECT_EQ(tracker.Mode(), u32(M::kRange));
    EXPECT_EQ(tracker.Anchor(), (CLPoint{0, 0}));
    EXPECT_FALSE(tracker.IsToggling());
    EXPECT_FALSE(tracker.IsAdding());
}

}  // namespace
