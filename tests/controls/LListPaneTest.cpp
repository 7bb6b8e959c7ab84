// The list pane in a recording container: item geometry and hit tests at item edges, the
// scroll range, the grid operations with the selection they move and exactly what they
// invalidate, selection changes that invalidate only the visible items that changed, drawing
// that asks only for the items the clip meets (a 10,000-row list included), resizing, the
// autoscroll of a drag outside the pane on a clock of the test's own, and what goes to the
// owner.

#include "controls/LListPane.h"
#include "framework/LBitmapGC.h"
#include "framework/LDrawContext.h"
#include "framework/LKeyboard.h"
#include "framework/LTimer.h"
#include "framework/LWinGC.h"

#include "tests/controls/ListRig.h"
#include "tests/controls/ItemRegions.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

auto* const gMouseEnvironment = testing::AddGlobalTestEnvironment(new ListMouseEnvironment);

using M = CCellSelection;

// The pane's rectangle: 100 x 100 pixels, 5 columns and 10 rows of 20 x 10 items.
constexpr CLRect kRect{10, 20, 110, 120};

// Rows top to bottom - 1 of the pane's three-column grid, in pixels, with first row 0.
CLRect RowsRect(i32 top, i32 bottom)
{
    return {10, 20 + 10 * top, 70, 20 + 10 * bottom};
}

class LListPaneTest : public ::testing::Test {
protected:
    ListRig mRig{M::kExtended, kRect, 20, 10, 3, 30};
    RecordingList& mList = *mRig.mList;

    // The list draws into a bitmap clipped to the region; the items it was asked for.
    std::vector<CLPoint> DrawClipped(const LRegionRef& clip)
    {
        LOffscreenRef bitmap = WhiteBitmap(400, 300);
        mList.mDrawn.clear();
        LBitmapGC port(bitmap);
        LPortClipSaver saver(port.IntersectClip(clip));
        mList.Draw(port);
        return mList.mDrawn;
    }
};

TEST_F(LListPaneTest, ANewListIsEmptyWithTwentyPixelItems)
{
    RecordingContainer container;
    RecordingList list(&container, M::kSingle);
    EXPECT_EQ(list.Cols(), 0);
    EXPECT_EQ(list.Rows(), 0);
    EXPECT_EQ(list.First(), (CLPoint{0, 0}));
    EXPECT_EQ(list.Clicked(), (CLPoint{-1, -1}));
    EXPECT_EQ(list.ItemWidth(), 20);
    EXPECT_EQ(list.ItemHeight(), 20);
    EXPECT_FALSE(list.Selection());
    EXPECT_EQ(list.LHandler::Next(), &container);
    EXPECT_EQ(list.Container(), &container);
    EXPECT_TRUE(list.IsOpaque());
    // The preferred size is one item, whatever the size code.
    LBitmapGC port(WhiteBitmap(1, 1));
    for (i32 code : {-13, -12, -11, -10, -3, -1, 0, 1, 250}) {
        EXPECT_EQ(list.PrefWidth(port, code), 20) << code;
        EXPECT_EQ(list.PrefHeight(port, code), 20) << code;
    }
}

TEST_F(LListPaneTest, HitTestsAtItemEdges)
{
    struct Case {
        CLPoint mFirst;
        CLPoint mPoint;
        CLPoint mItem;
        CLPoint mBoundary;
    };
    // Items are 20 x 10 from the pane's corner (10, 20); divisions truncate toward zero, so
    // a point up to one item left of or above the pane still counts as the first item.
    const Case cases[] = {
        {{0, 0}, {10, 20}, {0, 0}, {0, 0}},
        {{0, 0}, {29, 29}, {0, 0}, {1, 1}},
        {{0, 0}, {30, 29}, {1, 0}, {1, 1}},
        {{0, 0}, {29, 30}, {0, 1}, {1, 1}},
        {{0, 0}, {19, 24}, {0, 0}, {0, 0}},
        {{0, 0}, {20, 25}, {0, 0}, {1, 1}},
        {{0, 0}, {109, 119}, {4, 9}, {5, 10}},
        {{0, 0}, {110, 120}, {5, 10}, {5, 10}},
        {{0, 0}, {9, 19}, {0, 0}, {0, 0}},
        {{0, 0}, {-11, 9}, {-1, -1}, {0, 0}},
        {{2, 7}, {10, 20}, {2, 7}, {2, 7}},
        {{2, 7}, {49, 39}, {3, 8}, {4, 9}},
        {{2, 7}, {110, 120}, {7, 17}, {7, 17}},
    };
    for (const Case& c : cases) {
        mList.ScrollTo(c.mFirst);
        EXPECT_EQ(mList.ItemAt(c.mPoint), c.mItem) << c.mPoint << " first " << c.mFirst;
        EXPECT_EQ(mList.NearestBoundary(c.mPoint), c.mBoundary) << c.mPoint << " first " << c.mFirst;
        // The item's rectangle holds the point when the point is in the pane.
        if (kRect.Contains(c.mPoint)) {
            EXPECT_TRUE(mList.ItemRect(c.mItem).Contains(c.mPoint)) << c.mPoint;
        }
    }
    mList.ScrollTo({1, 4});
    EXPECT_EQ(mList.ItemRect({1, 4}), (CLRect{10, 20, 30, 30}));
    EXPECT_EQ(mList.ItemRect({0, 0}), (CLRect{-10, -20, 10, -10}));
    EXPECT_EQ(mList.ItemRect({3, 5}), (CLRect{50, 30, 70, 40}));
}

TEST_F(LListPaneTest, VisibleItemsAndTheScrollRange)
{
    struct Case {
        CLRect mRect;
        i32 mCols, mRows, mPartlyRows, mMaxFirstCol, mMaxFirstRow;
    };
    // 3 columns and 30 rows of 20 x 10 items.
    const Case cases[] = {
        {{10, 20, 110, 120}, 5, 10, 10, 0, 20},
        {{10, 20, 110, 115}, 5, 9, 10, 0, 21},
        {{10, 20, 49, 121}, 1, 10, 11, 2, 20},
        {{10, 20, 10, 20}, 0, 0, 0, 3, 30},
        {{10, 20, 5, 10}, 0, 0, 0, 3, 30},
    };
    for (const Case& c : cases) {
        mList.SetRect(c.mRect);
        EXPECT_EQ(mList.VisibleCols(), c.mCols) << c.mRect;
        EXPECT_EQ(mList.VisibleRows(), c.mRows) << c.mRect;
        EXPECT_EQ(mList.PartlyVisibleRows(), c.mPartlyRows) << c.mRect;
        EXPECT_EQ(mList.MaxFirstCol(), c.mMaxFirstCol) << c.mRect;
        EXPECT_EQ(mList.MaxFirstRow(), c.mMaxFirstRow) << c.mRect;
    }
}

TEST_F(LListPaneTest, ScrollStepsStayInTheScrollRange)
{
    struct Case {
        CLPoint mItemSize;
        CLPoint mFirst;
        CLPoint mDelta;
        CLPoint mClamped;
        CLPoint mAutoscrollAbove;  // a mouse above and left of the pane
        CLPoint mAutoscrollBelow;  // a mouse at the bottom-right corner and beyond
    };
    // The grid has 3 columns and 30 rows; with 20 x 10 items the pane shows 5 x 10 of them.
    const Case cases[] = {
        {{20, 10}, {0, 0}, {-1, -1}, {0, 0}, {0, 0}, {0, 1}},
        {{20, 10}, {0, 0}, {1, 5}, {0, 5}, {0, 0}, {0, 1}},
        {{20, 10}, {0, 18}, {0, 5}, {0, 2}, {0, -1}, {0, 1}},
        {{20, 10}, {0, 20}, {0, 1}, {0, 0}, {0, -1}, {0, 0}},
        {{20, 10}, {0, 20}, {0, -25}, {0, -20}, {0, -1}, {0, 0}},
        // Scrolled past the range (callers may): only back.
        {{20, 10}, {0, 25}, {0, 3}, {0, 0}, {0, -1}, {0, 0}},
        // Items larger than the pane: the last column and row may become the first.
        {{150, 150}, {0, 0}, {5, 50}, {2, 29}, {0, 0}, {1, 1}},
        {{150, 150}, {2, 29}, {1, 1}, {0, 0}, {-1, -1}, {0, 0}},
    };
    for (const Case& c : cases) {
        mList.SetItemSize(c.mItemSize.mX, c.mItemSize.mY);
        mList.ScrollTo(c.mFirst);
        CLPoint delta = c.mDelta;
        mList.ClampScrollDelta(delta);
        EXPECT_EQ(delta, c.mClamped) << "first " << c.mFirst << " delta " << c.mDelta;
        EXPECT_EQ(mList.AutoscrollDirection({9, 19}), c.mAutoscrollAbove) << "first " << c.mFirst;
        EXPECT_EQ(mList.AutoscrollDirection({110, 120}), c.mAutoscrollBelow) << "first " << c.mFirst;
        EXPECT_EQ(mList.AutoscrollDirection({10, 20}), (CLPoint{0, 0}));
        EXPECT_EQ(mList.AutoscrollDirection({109, 119}), (CLPoint{0, 0}));
    }
}

TEST_F(LListPaneTest, InsertingMovesTheSelectionAndInvalidatesFromTheFirstMovedItemOn)
{
    struct Case {
        const char* mWhat;
        u32 mAxis;
        i32 mRowsBefore;
        i32 mFirstRow;
        std::vector<CLRect> mSelection;
        i32 mIndex;
        i32 mCount;
        i32 mLength;  // columns or rows after
        RecordedShift mShift;
        std::vector<CLRect> mSelectionAfter;
        std::vector<CLRect> mInvalidated;  // pixels
        std::vector<std::string> mEvents;
    };
    const Case cases[] = {
        {"rows beyond the end extend the grid", LListPane::kRows, 5, 0, {}, 10, 2, 12,
         {LListPane::kRows, 10, 7}, {}, {}, {"LListPane_Change"}},
        {"rows in the middle split the selection", LListPane::kRows, 30, 0, {{0, 3, 3, 6}}, 4, 2,
         32, {LListPane::kRows, 4, 2}, {{0, 3, 3, 4}, {0, 6, 3, 8}}, {{10, 60, 110, 120}},
         {"LListPane_SelChange", "LListPane_Change"}},
        {"rows above the first visible one redraw everything", LListPane::kRows, 30, 5, {}, 0, 1,
         31, {LListPane::kRows, 0, 1}, {}, {kRect}, {"LListPane_Change"}},
        {"columns move the columns at and after the index", LListPane::kColumns, 30, 0,
         {{1, 2, 2, 3}}, 1, 1, 4, {LListPane::kColumns, 1, 1}, {{2, 2, 3, 3}},
         {{30, 20, 110, 120}}, {"LListPane_SelChange", "LListPane_Change"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        ListRig rig(M::kExtended, kRect, 20, 10, 3, c.mRowsBefore);
        rig.mList->ScrollTo({0, c.mFirstRow});
        rig.mList->SetSelection(Rects(c.mSelection));
        rig.Forget();
        if (c.mAxis == LListPane::kRows)
            rig.mList->InsertRows(c.mIndex, c.mCount);
        else
            rig.mList->InsertCols(c.mIndex, c.mCount);
        EXPECT_EQ(c.mAxis == LListPane::kRows ? rig.mList->Rows() : rig.mList->Cols(), c.mLength);
        EXPECT_EQ(rig.mList->mShifts, (std::vector<RecordedShift>{c.mShift}));
        EXPECT_EQ(RectsOf(rig.mList->Selection()), c.mSelectionAfter);
        EXPECT_EQ(RectsOf(rig.Invalidated()), c.mInvalidated);
        EXPECT_EQ(rig.mContainer.mEvents, c.mEvents);
    }
    // Nothing for fewer than one.
    mList.InsertRows(3, 0);
    mList.InsertCols(0, -2);
    EXPECT_EQ(mList.Rows(), 30);
    EXPECT_EQ(mList.Cols(), 3);
    EXPECT_TRUE(mRig.mContainer.mEvents.empty());
    EXPECT_TRUE(mList.mShifts.empty());
}

TEST_F(LListPaneTest, RemovingRowsDropsTheirSelectionAndScrollsBackWhenNoRowIsLeftBelow)
{
    struct Case {
        const char* mWhat;
        i32 mRowsBefore;
        i32 mFirstRow;
        std::vector<CLRect> mSelection;
        i32 mIndex;
        i32 mCount;
        i32 mRows;
        i32 mFirstRowAfter;
        std::vector<RecordedShift> mShifts;
        std::vector<CLRect> mSelectionAfter;
        std::vector<CLRect> mInvalidated;
        std::vector<std::string> mEvents;
        int mScrolled;
    };
    const Case cases[] = {
        {"the rows after move up", 30, 0, {{0, 2, 3, 9}}, 4, 2, 28, 0, {{LListPane::kRows, 4, -2}},
         {{0, 2, 3, 7}}, {{10, 60, 110, 120}}, {"LListPane_SelChange", "LListPane_Change"}, 0},
        {"no row left at or after the first visible one", 10, 7, {}, 5, 5, 5, 4,
         {{LListPane::kRows, 5, -5}}, {}, {kRect}, {"LListPane_Change"}, 1},
        {"the count is cut at the end", 30, 0, {{0, 29, 1, 30}}, 28, 5, 28, 0,
         {{LListPane::kRows, 28, -2}}, {}, {}, {"LListPane_SelChange", "LListPane_Change"}, 0},
        {"removing every row", 4, 2, {{0, 0, 3, 4}}, 0, 4, 0, 0, {{LListPane::kRows, 0, -4}}, {},
         {kRect}, {"LListPane_SelChange", "LListPane_Change"}, 1},
        {"fewer than one", 30, 0, {}, 3, 0, 30, 0, {}, {}, {}, {}, 0},
        {"an index at the end", 30, 0, {}, 30, 1, 30, 0, {}, {}, {}, {}, 0},
        {"an index before the start", 30, 0, {}, -1, 3, 30, 0, {}, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        ListRig rig(M::kExtended, kRect, 20, 10, 3, c.mRowsBefore);
        rig.mList->ScrollTo({0, c.mFirstRow});
        rig.mList->SetSelection(Rects(c.mSelection));
        rig.Forget();
        rig.mList->RemoveRows(c.mIndex, c.mCount);
        EXPECT_EQ(rig.mList->Rows(), c.mRows);
        EXPECT_EQ(rig.mList->First(), (CLPoint{0, c.mFirstRowAfter}));
        EXPECT_EQ(rig.mList->mShifts, c.mShifts);
        EXPECT_EQ(RectsOf(rig.mList->Selection()), c.mSelectionAfter);
        EXPECT_EQ(RectsOf(rig.Invalidated()), c.mInvalidated);
        EXPECT_EQ(rig.mContainer.mEvents, c.mEvents);
        EXPECT_EQ(rig.mList->mScrolled, c.mScrolled);
    }
}

TEST_F(LListPaneTest, ANewItemSizeRedrawsEverythingAndIsNeverBelowOne)
{
    mList.SetItemSize(0, -4);
    EXPECT_EQ(mList.ItemWidth(), 1);
    EXPECT_EQ(mList.ItemHeight(), 1);
    EXPECT_EQ(RectsOf(mRig.Invalidated()), (std::vector<CLRect>{kRect}));
    EXPECT_EQ(mRig.mContainer.mEvents, (std::vector<std::string>{"LListPane_Change"}));
    mRig.Forget();
    mList.SetItemSize(1, 1);
    EXPECT_TRUE(mRig.mContainer.mEvents.empty());
    EXPECT_FALSE(mRig.Invalidated());
}

TEST_F(LListPaneTest, ScrollingInvalidatesTheGridBeforeAndAfter)
{
    struct Case {
        i32 mRows;
        CLPoint mFrom;
        CLPoint mTo;
        std::vector<CLRect> mInvalidated;
    };
    // Three columns of 20 pixels fill 60 of the pane's 100; rows are 10 high.
    const Case cases[] = {
        {30, {0, 0}, {0, 1}, {{10, 20, 70, 120}}},
        // A grid shorter than the pane: rows 0 to 2 shown, then only row 2.
        {3, {0, 0}, {0, 2}, {{10, 20, 70, 50}}},
        // Scrolled one column left: the grid before, and two columns after.
        {3, {0, 0}, {1, 0}, {{10, 20, 70, 50}}},
        {30, {0, 25}, {0, 28}, {{10, 20, 70, 70}}},
    };
    for (const Case& c : cases) {
        ListRig rig(M::kExtended, kRect, 20, 10, 3, c.mRows);
        rig.mList->ScrollTo(c.mFrom);
        rig.Forget();
        rig.mList->ScrollTo(c.mTo);
        EXPECT_EQ(rig.mList->First(), c.mTo);
        EXPECT_EQ(RectsOf(rig.Invalidated()), c.mInvalidated) << c.mFrom << " to " << c.mTo;
        EXPECT_EQ(rig.mList->mScrolled, 1);
        EXPECT_EQ(rig.mContainer.mEvents, (std::vector<std::string>{"LListPane_Change"}));
        rig.Forget();
        rig.mList->ScrollTo(c.mTo);
        EXPECT_TRUE(rig.mContainer.mEvents.empty()) << "the same first item";
        EXPECT_EQ(rig.mList->mScrolled, 0);
    }
}

TEST_F(LListPaneTest, ASelectionChangeInvalidatesExactlyTheVisibleItemsThatChanged)
{
    struct Step {
        const char* mWhat;
        CLPoint mFirst;
        std::vector<CLRect> mSelect;  // items
        std::vector<CLRect> mSelected;
        std::vector<CLRect> mInvalidated;  // pixels
        bool mEvent;
    };
    const Step steps[] = {
        {"two rows", {0, 0}, {{0, 2, 3, 4}}, {{0, 2, 3, 4}}, {RowsRect(2, 4)}, true},
        {"one row down: the row left and the row added", {0, 0}, {{0, 3, 3, 5}}, {{0, 3, 3, 5}},
         {RowsRect(2, 3), RowsRect(4, 5)}, true},
        {"the same again", {0, 0}, {{0, 3, 3, 5}}, {{0, 3, 3, 5}}, {}, false},
        {"one item of a row", {0, 0}, {{0, 3, 3, 5}, {1, 7, 2, 8}},
         {{0, 3, 3, 5}, {1, 7, 2, 8}}, {{30, 90, 50, 100}}, true},
        {"beyond the grid is cut away", {0, 0}, {{0, 3, 3, 5}, {1, 7, 2, 8}, {3, 0, 9, 40}},
         {{0, 3, 3, 5}, {1, 7, 2, 8}}, {}, false},
        {"rows out of sight: the event, no drawing", {0, 0}, {{0, 20, 3, 26}}, {{0, 20, 3, 26}},
         {RowsRect(3, 5), {30, 90, 50, 100}}, true},
        {"scrolled: only the rows in sight", {0, 16}, {{0, 10, 3, 30}}, {{0, 10, 3, 30}},
         {RowsRect(0, 4)}, true},
        {"cleared", {0, 16}, {}, {}, {RowsRect(0, 10)}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mWhat);
        mList.ScrollTo(s.mFirst);
        mRig.Forget();
        const LRegionRef old = mList.Selection();
        mList.SetSelection(Rects(s.mSelect));
        EXPECT_EQ(RectsOf(mList.Selection()), s.mSelected);
        EXPECT_EQ(RectsOf(mRig.Invalidated()), RectsOf(Rects(s.mInvalidated)));
        EXPECT_EQ(mRig.Count(LListPane_SelChange), s.mEvent ? 1 : 0);
        ASSERT_EQ(mList.mSelChanges.size(), s.mEvent ? 1u : 0u);
        if (s.mEvent) {
            LRegionRef changed = old;
            LRegion::Xor(changed, mList.Selection());
            EXPECT_TRUE(LRegion::Equals(mList.mSelChanges[0].mChanged, changed));
            EXPECT_TRUE(LRegion::Equals(mList.mSelChanges[0].mOld, old));
        }
        EXPECT_EQ(mList.mVirtualCalls, 0) << "the selection operations call no hook";
    }
    // A row shown only in part is drawn again as far as the pane shows it.
    mList.SetRect({10, 20, 110, 115});
    mList.ScrollTo({0, 0});
    mRig.Forget();
    mList.SetSelection(LRegion::FromRect({0, 9, 3, 10}));
    EXPECT_EQ(RectsOf(mRig.Invalidated()), (std::vector<CLRect>{{10, 110, 70, 115}}));
}

TEST_F(LListPaneTest, TheItemOperationsAndTheQueriesOfTheSelection)
{
    struct Case {
        const char* mWhat;
        std::vector<CLRect> mSelection;
        bool mMulti;
        CLPoint mSingle;
        CLPoint mEnd;
    };
    const Case cases[] = {
        {"nothing", {}, false, {-1, -1}, {3, 30}},
        {"one item", {{2, 5, 3, 6}}, false, {2, 5}, {3, 6}},
        {"one row", {{0, 5, 3, 6}}, true, {-1, -1}, {3, 6}},
        {"two items apart", {{0, 1, 1, 2}, {2, 7, 3, 8}}, true, {-1, -1}, {3, 8}},
    };
    for (const Case& c : cases) {
        mList.SetSelection(Rects(c.mSelection));
        EXPECT_EQ(mList.IsMultiSelection(), c.mMulti) << c.mWhat;
        EXPECT_EQ(mList.SingleSelectedItem(), c.mSingle) << c.mWhat;
        EXPECT_EQ(mList.SelectionEnd(), c.mEnd) << c.mWhat;
    }
    mList.SelectItem({1, 4});
    mList.AddToSelection({2, 6});
    mList.AddToSelection({7, 6});  // outside the grid
    EXPECT_EQ(RectsOf(mList.Selection()), (std::vector<CLRect>{{1, 4, 2, 5}, {2, 6, 3, 7}}));
    mList.RemoveFromSelection({1, 4});
    EXPECT_EQ(RectsOf(mList.Selection()), (std::vector<CLRect>{{2, 6, 3, 7}}));
    mList.ClearSelection();
    EXPECT_FALSE(mList.Selection());
}

TEST_F(LListPaneTest, DrawingAsksOnlyForTheItemsTheClipMeets)
{
    struct Case {
        const char* mWhat;
        std::vector<CLRect> mClip;
        std::vector<CLPoint> mItems;
    };
    const Case cases[] = {
        {"a strip across two items", {{40, 45, 60, 46}}, {{1, 2}, {2, 2}}},
        {"two corners: not the items between them", {{10, 20, 30, 30}, {90, 110, 110, 120}},
         {{0, 0}, {4, 9}}},
        {"outside the pane", {{120, 20, 200, 120}, {10, 0, 110, 20}}, {}},
        {"beyond the grid's columns too", {{60, 115, 110, 125}}, {{2, 9}, {3, 9}, {4, 9}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawClipped(Rects(c.mClip)), c.mItems) << c.mWhat;
    // The whole pane: every item shown, row by row, the empty columns included.
    const std::vector<CLPoint> all = DrawClipped(LRegion::FromRect({0, 0, 400, 300}));
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all.front(), (CLPoint{0, 0}));
    EXPECT_EQ(all[5], (CLPoint{0, 1}));
    EXPECT_EQ(all.back(), (CLPoint{4, 9}));
}

TEST_F(LListPaneTest, ATenThousandRowListDrawsOnlyTheRowsInSight)
{
    mList.InsertRows(30, 9970);
    ASSERT_EQ(mList.Rows(), 10000);
    mList.ScrollTo({0, 5000});
    const std::vector<CLPoint> all = DrawClipped(LRegion::FromRect({0, 0, 400, 300}));
    std::set<i32> rows;
    for (const CLPoint& item : all)
        rows.insert(item.mY);
    EXPECT_EQ(all.size(), 50u);
    EXPECT_EQ(rows, (std::set<i32>{5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009}));

    // Selecting every row invalidates what is in sight; one row's change redraws that row.
    mRig.Forget();
    mList.SetSelection(LRegion::FromRect({0, 0, 3, 10000}));
    EXPECT_EQ(RectsOf(mRig.Invalidated()), (std::vector<CLRect>{{10, 20, 70, 120}}));
    mRig.Forget();
    mList.RemoveFromSelection({1, 5003});
    const LRegionRef invalid = mRig.Invalidated();
    EXPECT_EQ(RectsOf(invalid), (std::vector<CLRect>{{30, 50, 50, 60}}));
    EXPECT_EQ(DrawClipped(invalid), (std::vector<CLPoint>{{1, 5003}}));
}

TEST_F(LListPaneTest, AResizeInvalidatesTheStripsOrBothAreasAndTheFocusRing)
{
    struct Case {
        const char* mWhat;
        bool mRing;
        CLRect mNew;
        std::vector<CLRect> mInvalidated;
    };
    const Case cases[] = {
        {"taller at the same corner: the strip below", false, {10, 20, 110, 140},
         {{10, 120, 110, 140}}},
        {"narrower: the strip that went", false, {10, 20, 90, 120}, {{90, 20, 110, 120}}},
        {"moved: old and new", false, {20, 20, 120, 120}, {{10, 20, 120, 120}}},
        // The ring lies inside the pane's edges: both rings go with the strip.
        {"taller with the focus ring shown", true, {10, 20, 110, 140},
         {{10, 20, 110, 23}, {10, 23, 13, 117}, {107, 23, 110, 117}, {10, 117, 110, 140}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        ListRig rig(M::kExtended, kRect, 20, 10, 3, 30);
        if (c.mRing) {
            rig.mList->SetState(LPane::kOpTakeFocusRingInside);
            rig.mList->SetState(LPane::kOpWindowKey);
            rig.mList->SetState(LPane::kOpFocus);
            ASSERT_TRUE(rig.mList->HasFlags(LPane::kRingShown));
        }
        rig.Forget();
        rig.mList->SetRect(c.mNew);
        EXPECT_EQ(RectsOf(rig.Invalidated()), c.mInvalidated);
    }
    // Hidden or in a hidden window: nothing.
    mList.SetState(LPane::kOpWindowHidden);
    mRig.Forget();
    mList.SetRect({0, 0, 50, 50});
    EXPECT_FALSE(mRig.Invalidated());
}

TEST_F(LListPaneTest, TheDrawContextIsCutToThePane)
{
    mRig.mContainer.mOrigin = {5, 7};
    mRig.mContainer.mVisible = LRegion::FromRect({0, 0, 60, 400});
    LDrawContext context;
    LDrawContext::ForPane(context, &mList);
    EXPECT_EQ(RectsOf(context.mVisible), (std::vector<CLRect>{{15, 27, 60, 127}}));
    EXPECT_EQ(context.mOrigin, (CLPoint{5, 7}));
}

// The clock of the handler timers, moved by the test.
LTicks gNow = 1000;
LTicks TestNow()
{
    return gNow;
}

// Fires the handler timers due at the test's clock.
void FireDueTimers()
{
    for (;;) {
        const LEvent e = LTimer::NextExpiredEvent(gNow, nullptr, nullptr, true);
        if (e.IsConsumed())
            return;
        DispatchEvent(e);
    }
}

// The test's clock for as long as it lives.
struct TestClockScope {
    TestClockScope() { LTimer::SetClock(TestNow); }
    ~TestClockScope() { LTimer::SetClock(nullptr); }
};

TEST_F(LListPaneTest, DraggingOutsideScrollsAtOnceThenAtTheKeyRepeatPace)
{
    const TestClockScope clock;
    mList.SetSelection(LRegionRef());
    mRig.Click(mRig.Centre({0, 2}));
    ASSERT_EQ(mRig.Count(LPane_ReqCapture), 1);
    mRig.Forget();

    // Below the pane: one row at once, and the drag reaches the last row shown.
    mRig.Move({40, 130});
    EXPECT_EQ(mList.First(), (CLPoint{0, 1}));
    EXPECT_TRUE(mList.IsAutoscrolling());
    EXPECT_EQ(RectsOf(mList.Selection()), (std::vector<CLRect>{{0, 2, 2, 11}}));
    // Held still: the next row after the key-repeat delay, then one per repeat interval.
    gNow += KeyRepeatDelay() - 1;
    FireDueTimers();
    EXPECT_EQ(mList.First(), (CLPoint{0, 1}));
    gNow += 1;
    FireDueTimers();
    EXPECT_EQ(mList.First(), (CLPoint{0, 2}));
    for (int i = 0; i < 3; ++i) {
        gNow += KeyRepeatInterval();
        FireDueTimers();
    }
    EXPECT_EQ(mList.First(), (CLPoint{0, 5}));
    EXPECT_EQ(RectsOf(mList.Selection()), (std::vector<CLRect>{{0, 2, 2, 15}}));
    // Moving along below keeps the pace of the running timer.
    mRig.Move({41, 131});
    EXPECT_EQ(mList.First(), (CLPoint{0, 5}));

    // At the end of the range the timer runs on but nothing scrolls.
    mList.ScrollTo({0, 20});
    for (int i = 0; i < 3; ++i) {
        gNow += KeyRepeatInterval();
        FireDueTimers();
    }
    EXPECT_EQ(mList.First(), (CLPoint{0, 20}));
    EXPECT_TRUE(mList.IsAutoscrolling());

    // Back inside: the timer goes and the drag follows the mouse.
    mRig.Move(mRig.Centre({0, 22}));
    EXPECT_FALSE(mList.IsAutoscrolling());
    EXPECT_EQ(RectsOf(mList.Selection()), (std::vector<CLRect>{{0, 2, 1, 23}}));

    // Outside again, then the release ends the autoscroll.
    mRig.Move({40, 0});
    EXPECT_TRUE(mList.IsAutoscrolling());
    EXPECT_EQ(mList.First(), (CLPoint{0, 19}));
    mRig.Release();
    EXPECT_FALSE(mList.IsAutoscrolling());
    gNow += 5000;
    FireDueTimers();
    EXPECT_EQ(mList.First(), (CLPoint{0, 19}));
}

TEST_F(LListPaneTest, AClickAsksForTheFocusAndTheCaptureAndIsAnnounced)
{
    mRig.Click(mRig.Centre({1, 3}));
    EXPECT_EQ(mRig.mContainer.mEvents,
              (std::vector<std::string>{"LListPane_SelChange", "LPane_ReqFocus", "LPane_ReqCapture",
                                        "LListPane_Clicked"}));
    for (LHandler* sender : mRig.mContainer.mSenders)
        EXPECT_EQ(sender, &mList);
    EXPECT_EQ(mList.Clicked(), (CLPoint{1, 3}));
    EXPECT_EQ(mList.mVirtualCalls, 1) << "the mouse sets the selection through the hook";

    // A click on the selected item changes nothing, and is announced all the same.
    mRig.Forget();
    mRig.Click(mRig.Centre({1, 3}));
    EXPECT_EQ(mRig.mContainer.mEvents,
              (std::vector<std::string>{"LPane_ReqFocus", "LPane_ReqCapture", "LListPane_Clicked"}));
    EXPECT_EQ(mList.mVirtualCalls, 0);

    // Events not from the mouse are not clicks.
    mRig.Forget();
    RecordingPane stranger(nullptr, nullptr);
    DispatchEvent(LEvent::Make(LMouse_Click, &stranger, &mList));
    DispatchEvent(LEvent::Make(LMouse_Move, &stranger, &mList));
    EXPECT_EQ(mRig.mContainer.mEvents, (std::vector<std::string>{"LMouse_Click", "LMouse_Move"}));
}

TEST_F(LListPaneTest, AClickBelowTheLastRowSelectsNothingAndHoldsTheRowBeyondTheGrid)
{
    for (u32 mode : {u32(M::kSingle), u32(M::kRange)}) {
        ListRig rig(mode, kRect, 20, 10, 3, 6);
        rig.mList->SelectItem({0, 1});
        rig.Click(rig.Centre({1, 8}));
        EXPECT_EQ(rig.mList->Clicked(), (CLPoint{1, 8})) << mode;
        EXPECT_FALSE(rig.mList->Selection()) << mode;
    }
    // In mode none nothing the mouse does changes the selection; the click is announced.
    ListRig rig(M::kNone, kRect, 20, 10, 3, 6);
    rig.mList->SelectItem({0, 1});
    rig.Forget();
    rig.Click(rig.Centre({2, 3}), LMouse::kShift);
    rig.Move(rig.Centre({0, 5}));
    rig.Release();
    EXPECT_EQ(RectsOf(rig.mList->Selection()), (std::vector<CLRect>{{0, 1, 1, 2}}));
    EXPECT_EQ(rig.Count(LListPane_Clicked), 1);
    EXPECT_EQ(rig.Count(LListPane_SelChange), 0);
}

}  // namespace
