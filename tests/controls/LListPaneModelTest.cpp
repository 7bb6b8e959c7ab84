// Random clicks (with and without Shift and Command), drags inside and outside the pane,
// releases and scrolls on a list pane in every selection mode, against a model that keeps the
// selection as a set of items and follows the rules of the list by its own arithmetic: the
// clicked item, the anchor (from the selection's bounds on a shift-click), the rectangle a drag
// sweeps, adding or removing in the extended mode, the drag clamped to the items shown, the
// first autoscroll step, the grid cut. The seed is printed on failure.

#include "controls/LListPane.h"

#include "tests/controls/ListRig.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace {

// Plays one pseudo-random sequence of scrolls, clicks, drags and releases into both a real list,
// held by a ListRig, and a SelectionModel, and compares the two after each action. The model takes
// the same points in pane coordinates and turns them into items itself, so the list's own results
// never feed it. Both sides must get the same calls in the same order, since the first item shown,
// the anchor and the selection carry over from one step to the next. The environment is registered
// during static initialisation, before the tests run, and GoogleTest owns it.
auto* const gMouseEnvironment = testing::AddGlobalTestEnvironment(new ListMouseEnvironment);

using M = CCellSelection;
using Item = std::pair<int, int>;  // (col, row)

struct Geometry {
    CLRect mRect;
    int mItemWidth, mItemHeight, mCols, mRows;
};

// Expects Click, then any number of Move calls, then Release; Scroll comes between such gestures.
// mFirst feeds both the hit test and the scroll limits, so a scroll missed here would shift each
// later item.
class SelectionModel {
public:
    SelectionModel(u32 mode, const Geometry& g) : mMode(mode), mG(g) {}

    // A press sets the anchor by mode and then counts as a drag of one item. In kNone it records
    // the clicked item but leaves anchor and selection alone. Command matters in kExtended alone,
    // where it wins over Shift.
    void Click(const CLPoint& p, bool shift, bool command)
    {
        const CLPoint item = ItemAt(p);
        mClicked = item;
        switch (mMode) {
        case M::kSingle:
            mAnchor = item;
            break;
        case M::kRange:
            mAnchor = shift ? AnchorFromBounds(item) : item;
            break;
        case M::kExtended:
            if (command) {
                mToggling = true;
                // Decided once at the press, before DragTo changes the set: starting on a selected
                // item makes the whole drag remove, starting on an unselected one makes it add.
                mAdding = mSel.count({item.mX, item.mY}) == 0;
                mAnchor = item;
            } else if (shift) {
                mToggling = false;
                mAdding = true;
                mAnchor = AnchorFromBounds(item);
            } else {
                mToggling = false;
                mAnchor = item;
            }
            break;
        default:
            break;
        }
        DragTo(item);
    }

    void Move(const CLPoint& p)
    {
        // The direction is already cut to the scroll range, so a mouse outside the pane gives
        // zero, and no autoscroll, when the list cannot move that way.
        const CLPoint d = Direction(p);
        if (d.mX == 0 && d.mY == 0) {
            mAutoscroll = false;
        } else if (!mAutoscroll) {
            // One step on leaving the pane; further moves outside do not scroll again until the
            // direction has been zero or the button released.
            Scroll({mFirst.mX + d.mX, mFirst.mY + d.mY});
            mAutoscroll = true;
        }
        // Taken after the scroll, so the item under the mouse is counted from the new first item.
        CLPoint item = ItemAt(p);
        // Rounded up to include an item shown in part: 100 pixels of 30-wide items give 129 / 30 =
        // 4 columns, and of 35-high items 134 / 35 = 3 rows.
        const int shownCols = (Width() + mG.mItemWidth - 1) / mG.mItemWidth;
        const int shownRows = (Height() + mG.mItemHeight - 1) / mG.mItemHeight;
        item.mX = std::clamp(item.mX, mFirst.mX, mFirst.mX + shownCols - 1);
        item.mY = std::clamp(item.mY, mFirst.mY, mFirst.mY + shownRows - 1);
        DragTo(item);
    }

    void Release() { mAutoscroll = false; }
    void Scroll(const CLPoint& first) { mFirst = first; }

    bool Selected(int col, int row) const { return mSel.count({col, row}) != 0; }
    CLPoint Anchor() const { return mAnchor; }
    CLPoint Clicked() const { return mClicked; }
    CLPoint First() const { return mFirst; }
    bool Autoscrolling() const { return mAutoscroll; }
    int Changes() const { return mChanges; }

private:
    int Width() const { return std::max(0, mG.mRect.mRight - mG.mRect.mLeft); }
    int Height() const { return std::max(0, mG.mRect.mBottom - mG.mRect.mTop); }

    // The result is not cut to the grid: 95 pixels into 20-wide items is column 4 even with 3
    // columns. Truncation puts 5 pixels left of the pane in the first column shown, and 25 pixels
    // left one column before it.
    CLPoint ItemAt(const CLPoint& p) const
    {
        // C++ division truncates toward zero, as the list's does.
        return {(p.mX - mG.mRect.mLeft) / mG.mItemWidth + mFirst.mX,
                (p.mY - mG.mRect.mTop) / mG.mItemHeight + mFirst.mY};
    }

    // Picks the corner of the selection's bounds to extend from. With bounds (0,2) to (1,4), a
    // click on (2,5) anchors at (0,2); a click on (2,1) lies above the top and anchors at (1,4).
    CLPoint AnchorFromBounds(const CLPoint& item) const
    {
        if (mSel.empty())
            return {0, 0};
        int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (const Item& i : mSel) {
            left = std::min(left, i.first);
            top = std::min(top, i.second);
            right = std::max(right, i.first);
            bottom = std::max(bottom, i.second);
        }
        if (item.mX >= left && item.mY >= top)
            return {left, top};
        return {right, bottom};
    }

    // One axis of the autoscroll step: toward the mouse, kept in the scroll range.
    static int Step(int pos, int lo, int hi, int first, int items, int size, int extent)
    {
        int d = pos < lo ? -1 : pos >= hi ? 1 : 0;
        // The last first item that still fills the pane: 12 rows of 10 in 100 pixels give 12 - 10
        // = 2. An item larger than the pane may scroll up to the last one.
        const int limit = size <= extent ? std::max(0, items - extent / size) : std::max(items, 1) - 1;
        // A first item already beyond the limit gets an upper bound of 0, so it can step back but
        // not further on.
        return std::clamp(d, -std::max(first, 0), std::max(limit - first, 0));
    }

    CLPoint Direction(const CLPoint& p) const
    {
        return {Step(p.mX, mG.mRect.mLeft, mG.mRect.mRight, mFirst.mX, mG.mCols, mG.mItemWidth,
                     Width()),
                Step(p.mY, mG.mRect.mTop, mG.mRect.mBottom, mFirst.mY, mG.mRows, mG.mItemHeight,
                     Height())};
    }

    // Takes the corners in either order and cuts the rectangle to the grid. It is empty when the
    // rectangle misses the grid, so a plain click out there clears the selection.
    std::set<Item> Swept(const CLPoint& a, const CLPoint& b) const
    {
        std::set<Item> items;
        for (int c = std::min(a.mX, b.mX); c <= std::max(a.mX, b.mX); ++c) {
            for (int r = std::min(a.mY, b.mY); r <= std::max(a.mY, b.mY); ++r) {
                if (c >= 0 && r >= 0 && c < mG.mCols && r < mG.mRows)
                    items.insert({c, r});
            }
        }
        return items;
    }

    void DragTo(const CLPoint& item)
    {
        std::set<Item> next = mSel;
        switch (mMode) {
        case M::kSingle:
            next = Swept(item, item);
            break;
        case M::kRange:
            next = Swept(mAnchor, item);
            break;
        case M::kExtended:
            if (!mToggling) {
                next = Swept(mAnchor, item);
            } else {
                // Works on the current set, not the one at the press: an adding drag from row 2 to
                // row 5 and back to row 3 leaves rows 4 and 5 selected.
                for (const Item& i : Swept(mAnchor, item)) {
                    if (mAdding)
                        next.insert(i);
                    else
                        next.erase(i);
                }
            }
            break;
        default:
            break;
        }
        // A drag that leaves the set equal counts as no change, which is what the notice count is
        // compared with.
        if (next != mSel)
            ++mChanges;
        mSel = next;
    }

    u32 mMode;
    Geometry mG;
    std::set<Item> mSel;
    CLPoint mAnchor;
    // Compared with the list even before a first click, when the run opens with a scroll.
    CLPoint mClicked{-1, -1};
    CLPoint mFirst;
    bool mToggling = false;
    bool mAdding = false;
    bool mAutoscroll = false;
    int mChanges = 0;
};

struct ModelRun {
    u32 mMode;
    Geometry mGeometry;
    unsigned mSeed;
};

void PrintTo(const ModelRun& run, std::ostream* out)
{
    *out << "mode " << run.mMode << ", seed " << run.mSeed;
}

class LListPaneModelTest : public ::testing::TestWithParam<ModelRun> {};

TEST_P(LListPaneModelTest, TheSelectionFollowsTheModelUnderRandomMouseWork)
{
    const ModelRun run = GetParam();
    const Geometry& g = run.mGeometry;
    SCOPED_TRACE("seed " + std::to_string(run.mSeed) + ", mode " + std::to_string(run.mMode));
    std::mt19937 rng(run.mSeed);
    ListRig rig(run.mMode, g.mRect, g.mItemWidth, g.mItemHeight, g.mCols, g.mRows);
    LListPane& list = *rig.mList;
    SelectionModel model(run.mMode, g);

    auto inPane = [&] {
        return CLPoint{g.mRect.mLeft + int(rng() % u32(g.mRect.Width())),
                       g.mRect.mTop + int(rng() % u32(g.mRect.Height()))};
    };
    // Reaches 30 pixels past each side: for a pane 100 wide, offsets run from -30 to 129.
    auto anywhere = [&] {
        return CLPoint{g.mRect.mLeft - 30 + int(rng() % u32(g.mRect.Width() + 60)),
                       g.mRect.mTop - 30 + int(rng() % u32(g.mRect.Height() + 60))};
    };
    auto check = [&](int step, const char* what) {
        SCOPED_TRACE(testing::Message() << "step " << step << " (" << what << ")");
        // Goes one item past the grid on each side, to show that nothing outside it is selected.
        for (int c = -1; c <= g.mCols; ++c) {
            for (int r = -1; r <= g.mRows; ++r)
                ASSERT_EQ(LRegion::ContainsPoint(list.Selection(), {c, r}), model.Selected(c, r))
                    << "item " << CLPoint{c, r};
        }
        ASSERT_EQ(list.Tracker().Anchor(), model.Anchor());
        ASSERT_EQ(list.Clicked(), model.Clicked());
        ASSERT_EQ(list.First(), model.First());
        ASSERT_EQ(list.IsAutoscrolling(), model.Autoscrolling());
        ASSERT_EQ(rig.Count(LListPane_SelChange), model.Changes()) << "one notice per change";
    };

    for (int step = 0; step < 1500; ++step) {
        const u32 roll = rng() % 10;
        if (roll == 0) {
            // The row may lie past the grid, up to 13 for 12 rows. The model takes it as given, so
            // the list must not clamp it.
            const CLPoint first{int(rng() % 3), int(rng() % u32(g.mRows + 2))};
            list.ScrollTo(first);
            model.Scroll(first);
            // A fatal assertion in the lambda returns from the lambda alone; this wrapper ends the
            // test at the first mismatch.
            ASSERT_NO_FATAL_FAILURE(check(step, "scroll"));
            continue;
        }
        const bool shift = rng() % 3 == 0;
        const bool command = rng() % 3 == 0;
        const CLPoint at = inPane();
        rig.Click(at, (shift ? LMouse::kShift : 0) | (command ? LMouse::kCommand : 0));
        model.Click(at, shift, command);
        ASSERT_NO_FATAL_FAILURE(check(step, "click"));
        const int moves = int(rng() % 6);
        for (int m = 0; m < moves; ++m) {
            const CLPoint to = rng() % 2 ? inPane() : anywhere();
            rig.Move(to);
            model.Move(to);
            ASSERT_NO_FATAL_FAILURE(check(step, "drag"));
        }
        rig.Release();
        model.Release();
        ASSERT_NO_FATAL_FAILURE(check(step, "release"));
    }
    // Guards against a run in which the clicks never reached the list.
    EXPECT_GT(rig.Count(LListPane_Clicked), 0);
}

// 100 x 100 pixels: 5 x 10 items of 20 x 10 over a grid of 3 x 12, so clicks reach beyond
// the grid on the right and, scrolled, below; and 30 x 35 items over 4 x 6, shown in part.
constexpr Geometry kNarrowGrid{{10, 20, 110, 120}, 20, 10, 3, 12};
constexpr Geometry kLargeItems{{10, 20, 110, 120}, 30, 35, 4, 6};

INSTANTIATE_TEST_SUITE_P(
    FixedSeeds, LListPaneModelTest,
    ::testing::Values(ModelRun{M::kNone, kNarrowGrid, 11}, ModelRun{M::kSingle, kNarrowGrid, 12},
                      ModelRun{M::kRange, kNarrowGrid, 13}, ModelRun{M::kExtended, kNarrowGrid, 14},
                      ModelRun{M::kRange, kLargeItems, 15}, ModelRun{M::kExtended, kLargeItems, 16},
                      ModelRun{M::kExtended, kNarrowGrid, 17}));

}  // namespace
