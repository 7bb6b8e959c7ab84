// The cell list against a recording container: the recycling of live cells under the mouse,
// the focused cell surviving hover, scrolling and inserts and losing the focus exactly where
// its row goes or a selection is made (random operations against a model, seed printed),
// lookups that make live cells, one invalidation per batch, and the item sizes of re-layout.

#include "controls/LCellListPane.h"
#include "framework/LBitmapGC.h"
#include "framework/LOffscreen.h"
#include "tests/controls/ListRig.h"
#include "tests/controls/TestCellList.h"
#include "tests/framework/RecordingPanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

auto* const gMouseEnv = testing::AddGlobalTestEnvironment(new ListMouseEnvironment);

// 300 x 200 at the container's corner: ten rows of 300 x 20 in sight.
constexpr CLRect kListRect{0, 0, 300, 200};

// A shown, active and focused list without a window. The tests drive it by calling the list
// directly and by dispatching mouse events, and read the rows' texts back from mRows.
struct CellRig {
    explicit CellRig(size_t rows, bool keepCells = false)
    {
        for (size_t i = 0; i < rows; ++i)
            mRows.push_back("row " + std::to_string(i));
        // Larger than the list, so that the list can be moved inside it.
        mContainer.SetRect({0, 0, 400, 300});
        // The list gets a pointer to mRows, not a finished set of rows, so later changes of the
        // texts show once the list refreshes an item.
        mList = std::make_unique<TestCellList>(&mContainer, CCellSelection::kExtended, &mRows, keepCells);
        mList->SetRect(kListRect);
        // No frame is there to send these states, so the rig sends them itself.
        mList->SetState(LPane::kOpWindowShown);
        mList->SetState(LPane::kOpWindowActive);
        mList->InsertCols(0, 1);
        mList->InsertRows(0, i32(rows));
        // Makes the prototype now, so the counts of living cells in the tests include it from the
        // start.
        mList->GetPrototypeCell();
        // The list holds its frame's focus, so a focused cell's field holds it too.
        mList->SetState(LPane::kOpFocus);
        // Drops what the set-up invalidated; a test then counts just its own.
        mContainer.mInvalidated.clear();
    }

    // A point of the label or a field (0 label, 1 field a, 2 field b) of a row in sight.
    CLPoint At(i32 row, int pane) const
    {
        // Aims at the middle of one of three panes, each 100 wide, in a row 20 high. Unscrolled,
        // row 3 and pane 2 give 250, 70.
        const CLRect r = mList->ItemRect({0, row});
        return {r.mLeft + 50 + 100 * pane, r.mTop + 10};
    }
    // More than a lookup: FindPaneAt gives the item under the point a live cell, taking one from
    // another item if need be. Returns the list itself where the row has no cell.
    LPane* Hover(i32 row, int pane = 0) { return mList->FindPaneAt(At(row, pane)); }
    // A click on field a of the row, as the frame routes it.
    void ClickField(i32 row)
    {
        // The hover comes first because the click needs a live field to go to. The row must be in
        // sight and not refused; a failed ASSERT here leaves this helper but not the calling test.
        LPane* pane = Hover(row, 1);
        ASSERT_NE(pane, mList.get());
        gMouse->SetModifiers(0);
        DispatchEvent(LEvent::Make(LMouse_Click, gMouse, pane));
    }
    void Insert(i32 row)
    {
        // The texts change before the list is told, since the list may fill cells during the call
        // and must find the new numbering. Remove keeps the same order.
        mRows.insert(mRows.begin() + row, "new " + std::to_string(mNext++));
        mList->InsertRows(row, 1);
    }
    void Remove(i32 row)
    {
        mRows.erase(mRows.begin() + row);
        mList->RemoveRows(row, 1);
    }

    // Declared before mList and so destroyed after it, as the list points to it.
    std::vector<std::string> mRows;
    // Numbers the inserted rows so that no two texts are alike and a cell showing another row's
    // text is noticed.
    int mNext = 0;
    RecordingContainer mContainer;
    std::unique_ptr<TestCellList> mList;  // goes before its container
};

// Two cells take turns: row 0 gets the first, row 1 the second, row 2 the first again.
TEST(LCellListPaneTest, HoverRecyclesTheCellOfTheItemBeforeThePreviousOne)
{
    CellRig rig(50);
    std::vector<LListCell*> cells;
    for (i32 row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        LPane* hit = rig.Hover(row, 1);
        ASSERT_NE(hit, rig.mList.get());
        EXPECT_EQ(static_cast<TestTextPane*>(hit)->Text(), "a" + std::to_string(row))
            << "the hit pane is the field of the item under the mouse";
        cells.push_back(rig.mList->CurrentCell());
        EXPECT_EQ(rig.mList->CurrentItem(), (CLPoint{0, row}));
        if (row >= 2) {
            EXPECT_EQ(cells[size_t(row)], cells[size_t(row) - 2]);
        }
        EXPECT_LE(rig.mList->LiveCellCount(), 2u);
        // Row 0 expects 0 + 2, the prototype and one cell; from row 1 on it is 1 + 2.
        EXPECT_EQ(*rig.mList->mAlive, std::min(row, 1) + 2) << "the prototype and at most two cells";
    }
    EXPECT_EQ(rig.mList->Shown({0, 7}), "row 7");
    EXPECT_EQ(rig.mList->Shown({0, 6}), "row 6");
    // Row 5's cell was handed on to row 7, so nothing shows row 5 any more.
    EXPECT_EQ(rig.mList->Shown({0, 5}), "");
}

// Each step makes one random change to the list and the same change to a small model, the focused
// row's number, and then compares the two and checks all live cells.
TEST(LCellListPaneTest, FocusedCellSurvivesHoverAndLosesFocusOnlyWhereItsRowGoesOrASelectionIsMade)
{
    // Fixed, so a failing step comes back on the next run.
    const unsigned seed = 20261219;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must not be 0. The plain remainder of the generator gives the same
    // sequence with every standard library, which the library's distributions do not promise.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    CellRig rig(40);
    TestCellList& list = *rig.mList;
    i32 focused = -1;  // the model's focused row, -1 for none
    // Not cleared when the focus is lost, so that the checks below can ask the old cell whether it
    // let go of the focus.
    LListCell* focusedCell = nullptr;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const i32 first = list.First().mY;
        // Up to ten rows are in sight, fewer if the list is shorter or refusals aside ends sooner.
        const i32 shown = std::min<i32>(10, list.Rows() - first);
        const i32 inSight = shown > 0 ? first + pick(shown) : 0;
        // A reference, so a change made in this step counts in the checks after it. The set holds
        // row numbers, which stay put while inserts and removals move the rows past them.
        const std::set<i32>& refused = list.mRefused;
        switch (pick(8)) {
        case 0:
        case 1:
            if (shown > 0)
                rig.Hover(inSight, pick(3));
            break;
        case 2:
            // A refused row has no field to click on.
            if (shown > 0 && !refused.count(inSight)) {
                rig.ClickField(inSight);
                focused = inSight;
                focusedCell = list.FocusedCell();
            }
            break;
        case 3:
            if (list.Rows() < 60) {
                // One more than the number of rows, so that a row may also be added at the end.
                const i32 at = pick(list.Rows() + 1);
                rig.Insert(at);
                // A row put in at or above the focused one pushes it down: with focus on 5, an
                // insert at 5 makes it 6. Without focus, -1 is below every position and stays.
                if (focused >= at)
                    ++focused;
                // The shift can move the focused row onto a refused number. With 6 refused and
                // focus on 5, an insert at 2 makes it 6, and the focus is lost.
                if (focused >= 0 && refused.count(focused))
                    focused = -1;
            }
            break;
        case 4:
            // The last row is kept, so pick always gets at least 1.
            if (list.Rows() > 1) {
                const i32 at = pick(list.Rows());
                rig.Remove(at);
                if (focused == at)
                    focused = -1;
                else if (focused > at)
                    --focused;
                if (focused >= 0 && refused.count(focused))
                    focused = -1;
            }
            break;
        case 5:
            // One time in four a selection is made, which takes the focus; clearing the selection
            // leaves the focus where it is.
            if (pick(4) == 0) {
                list.SelectItem({0, pick(list.Rows())});
                focused = -1;
            } else {
                list.ClearSelection();
            }
            break;
        case 6: {
            // A row that shows empty from now on, or again filled.
            const i32 row = pick(list.Rows());
            // Switches the row over: erase returns 0 if the row was not refused, and then it is
            // added.
            if (!list.mRefused.erase(row))
                list.mRefused.insert(row);
            // The list does not watch mRefused, so it is told to ask for the row again.
            list.RefreshItem({0, row});
            if (focused == row && refused.count(row))
                focused = -1;
            break;
        }
        default:
            // The + 1 makes the last scroll position reachable. The model is left alone: a focused
            // row keeps its focus even when it is scrolled out of sight.
            list.ScrollTo({0, pick(list.MaxFirstRow() + 1)});
            break;
        }

        CLPoint item;
        ASSERT_EQ(list.GetFocusedItem(item), focused >= 0);
        if (focused >= 0) {
            ASSERT_EQ(item, (CLPoint{0, focused}));
            ASSERT_EQ(list.FocusedCell(), focusedCell) << "the focused cell keeps its object";
            ASSERT_TRUE(focusedCell->HasFlags(LPane::kWindowShown));
            ASSERT_TRUE(static_cast<TestCell*>(focusedCell)->mFieldA->HasFlags(LPane::kFocused));
        } else if (focusedCell) {
            // The old cell may by now show some other row, which is fine as long as it holds no
            // focus.
            ASSERT_FALSE(focusedCell->HasFlags(LPane::kFocused)) << "a cell without its item holds no focus";
        }
        ASSERT_LE(list.CellCount(), 3u) << "two live cells besides the focused one";
        // The three cells and the prototype.
        ASSERT_LE(*list.mAlive, 4);
        // Every live cell shows its own row, and no row has two.
        u32 live = 0;
        for (i32 row = 0; row < list.Rows(); ++row) {
            // With true, FindCell looks for a live cell and makes none, so the check does not
            // disturb what it counts.
            if (LListCell* cell = list.FindCell({0, row}, true)) {
                ++live;
                ASSERT_FALSE(refused.count(row)) << "a row shown empty has no live cell";
                ASSERT_EQ(static_cast<TestCell*>(cell)->mLabel->Text(), rig.mRows[size_t(row)]) << row;
                ASSERT_EQ(cell->Rect(), list.ItemRect({0, row})) << row;
            }
        }
        // The loop counts at most one cell for a row, so a second cell for the same row, or one
        // left on a row past the end, would make the two numbers differ.
        ASSERT_EQ(live, list.LiveCellCount());
    }
}

TEST(LCellListPaneTest, TheCellHoldingTheMouseCaptureStaysCurrentWhileTheMouseCrossesOtherRows)
{
    CellRig rig(30);
    rig.Hover(2, 1);
    auto* held = static_cast<TestCell*>(rig.mList->CurrentCell());
    // From here the cell of row 2 must not be recycled, since the captured mouse still belongs to
    // its field.
    gMouse->SetCapture(held->mFieldA);
    auto* other = static_cast<TestTextPane*>(rig.Hover(5, 1));
    ASSERT_NE(static_cast<LPane*>(other), rig.mList.get());
    EXPECT_EQ(other->Text(), "a5") << "the hit pane is the row's own";
    // The pointer is over row 5, but the current record stays with the cell that holds the
    // capture.
    EXPECT_EQ(rig.mList->CurrentCell(), held);
    EXPECT_EQ(rig.mList->CurrentItem(), (CLPoint{0, 2}));
    rig.Hover(7, 1);
    EXPECT_EQ(rig.mList->CurrentCell(), held);
    EXPECT_EQ(rig.mList->Shown({0, 7}), "row 7");
    EXPECT_LE(rig.mList->CellCount(), 3u);

    // A click into the row's cell from the array makes it the focused one.
    DispatchEvent(LEvent::Make(LMouse_Click, gMouse, rig.Hover(7, 2)));
    // gMouse outlives this test, so it must let go of the field before the rig deletes it.
    gMouse->SetCapture(nullptr);
    CLPoint item;
    ASSERT_TRUE(rig.mList->GetFocusedItem(item));
    EXPECT_EQ(item, (CLPoint{0, 7}));
    EXPECT_TRUE(static_cast<TestCell*>(rig.mList->FocusedCell())->mFieldB->HasFlags(LPane::kFocused));
    EXPECT_EQ(rig.mList->CurrentCell(), held);

    // Moving the list takes its live cells along.
    rig.mList->SetRect({10, 30, 310, 230});
    // The corner moved by 10, 30, so row 7 now starts at 30 + 7 * 20 = 170 and row 2 at 70.
    EXPECT_EQ(rig.mList->FocusedCell()->Rect(), rig.mList->ItemRect({0, 7}));
    EXPECT_EQ(held->Rect(), rig.mList->ItemRect({0, 2}));
}

TEST(LCellListPaneTest, ALookupThatMakesACellLeavesTheCurrentRecordAlone)
{
    CellRig rig(30);
    rig.Hover(2);
    LListCell* current = rig.mList->CurrentCell();
    // The second argument decides what a miss does: true returns null, false makes a cell for the
    // item.
    EXPECT_EQ(rig.mList->FindCell({0, 6}, true), nullptr);
    LListCell* made = rig.mList->FindCell({0, 6}, false);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, current);
    EXPECT_EQ(rig.mList->CurrentCell(), current);
    EXPECT_EQ(rig.mList->CurrentItem(), (CLPoint{0, 2}));
    EXPECT_EQ(rig.mList->FindCell({0, 6}, true), made);
    EXPECT_EQ(rig.mList->Shown({0, 6}), "row 6");

    // Row 6 has a live cell, so the reference names that cell; row 9 has none, so it falls back on
    // the prototype and an offset.
    const LCellRef live(rig.mList.get(), {0, 6}, true);
    EXPECT_EQ(live.mCell, made);
    EXPECT_TRUE(live.mLive);
    const LCellRef drawn(rig.mList.get(), {0, 9}, true);
    EXPECT_EQ(drawn.mCell, rig.mList->Prototype());
    EXPECT_FALSE(drawn.mLive);
    // How far the prototype has to be shifted to stand for row 9: 180 down if its own top is at 0.
    EXPECT_EQ(drawn.mOffset, (CLPoint{0, 9 * 20 - rig.mList->Prototype()->Rect().mTop}));
}

TEST(LCellListPaneTest, ABatchSendsItsInvalidationsOnce)
{
    CellRig rig(30);
    // Leaves three live cells: row 1 by its focus, rows 3 and 5 by the hovers.
    rig.ClickField(1);
    rig.Hover(3);
    rig.Hover(5);
    ASSERT_EQ(rig.mList->LiveCellCount(), 3u);
    // Rows 1 and 5 are changed with a live cell and row 4 without one, so both ways of refreshing
    // are covered; row 3 stays as it was.
    rig.mRows[1] = "changed 1";
    rig.mRows[4] = "changed 4";
    rig.mRows[5] = "changed 5";
    rig.mContainer.mInvalidated.clear();
    rig.mList->RefreshAll();
    ASSERT_EQ(rig.mContainer.mInvalidated.size(), 1u);
    // The rows without live cells are drawn again; the live ones redraw what they changed.
    const LRegionRef area = rig.mContainer.mInvalidated[0].mRedraw;
    EXPECT_TRUE(LRegion::IntersectsRect(area, rig.mList->ItemRect({0, 4})));
    EXPECT_TRUE(LRegion::IntersectsRect(area, rig.mList->ItemRect({0, 5})));
    // Row 3 has a live cell and the same text as before, so it has nothing to redraw.
    EXPECT_FALSE(LRegion::IntersectsRect(area, rig.mList->ItemRect({0, 3})));
    EXPECT_EQ(rig.mList->Shown({0, 1}), "changed 1");
    EXPECT_EQ(rig.mList->Shown({0, 5}), "changed 5");

    // Scrolling moves three live cells: the grid's area and the cells' moves, in two.
    rig.mContainer.mInvalidated.clear();
    rig.mList->ScrollTo({0, 2});
    EXPECT_LE(rig.mContainer.mInvalidated.size(), 2u);
    // With row 2 at the top, row 5's cell must have moved up to 60.
    EXPECT_EQ(rig.mList->FindCell({0, 5}, true)->Rect(), rig.mList->ItemRect({0, 5}));
}

TEST(LCellListPaneTest, RefusedRowsAndMissingCellsLeaveNoLiveCell)
{
    CellRig rig(20);
    rig.mList->mRefused = {4};
    EXPECT_EQ(rig.Hover(4, 1), rig.mList.get()) << "an item shown empty is the list itself";
    EXPECT_EQ(rig.mList->FindCell({0, 4}, true), nullptr);
    EXPECT_EQ(rig.mList->LiveCellCount(), 0u);
    // The refusal holds for its row alone; the next row still gets a cell.
    EXPECT_NE(rig.Hover(5, 1), rig.mList.get());

    std::vector<std::string> rows(20, "x");
    RecordingContainer container;
    container.SetRect({0, 0, 400, 300});
    TestCellList none(&container, CCellSelection::kExtended, &rows);
    // Set before anything asks for a cell, so not even a prototype is made.
    none.mNoCells = true;
    none.SetRect(kListRect);
    none.SetState(LPane::kOpWindowShown);
    none.InsertCols(0, 1);
    none.InsertRows(0, 20);
    EXPECT_EQ(none.GetPrototypeCell(), nullptr);
    // The point lies in row 2, where a list with cells would return a field.
    EXPECT_EQ(none.FindPaneAt({150, 50}), &none);
    // Even a lookup that may make a cell returns null here.
    EXPECT_EQ(none.FindCell({0, 2}, false), nullptr);
    EXPECT_EQ(none.CellCount(), 0u);
}

TEST(LCellListPaneTest, AListThatKeepsItsCellsGivesEveryItemItDrawsOrHoversACellOfItsOwn)
{
    CellRig rig(40, true);
    // Row 12 is out of sight, so min turns it into 9; the hovers go to rows 3, 9 and 5.
    for (i32 row : {3, 12, 5})
        rig.mList->FindPaneAt(rig.At(std::min(row, 9), 0));
    LOffscreenRef offscreen = LOffscreen::Create(400, 300, 32, false, true);
    ASSERT_TRUE(offscreen);
    {
        LBitmapGC port(offscreen);
        // Drawing gives the rows in sight their own cells too, which is why ten are live after
        // hovers over three.
        rig.mList->Draw(port);
    }
    // Ten rows in sight, each with a live cell showing its row, and a spare.
    EXPECT_EQ(rig.mList->LiveCellCount(), 10u);
    EXPECT_EQ(rig.mList->CellCount(), 11u);
    for (i32 row = 0; row < 10; ++row)
        EXPECT_EQ(rig.mList->Shown({0, row}), rig.mRows[size_t(row)]) << row;
    // Row 35 is now the sixth in sight, and its cell must not be taken from a row that was
    // scrolled away.
    rig.mList->ScrollTo({0, 30});
    rig.mList->FindPaneAt(rig.At(35, 0));
    EXPECT_EQ(rig.mList->Shown({0, 35}), "row 35");
    EXPECT_EQ(rig.mList->Shown({0, 3}), "row 3") << "cells are kept out of sight";
}

struct Sizing {
    const char* mWhat;
    i32 mHow;          // ItemSizing's answer
    // Matters to sizing 0, which keeps the pane's width just for a single column.
    i32 mCols;
    CLPoint mBefore;   // item size before
    CLPoint mAfter;
};

class SizedList : public TestCellList {
public:
    using TestCellList::TestCellList;
    // Leaves the size it is given untouched and answers by number alone.
    i32 ItemSizing(CLPoint&) override { return mHow; }
    i32 mHow = 0;
};

// Sets an item size, then a different cell measure, and lets a re-layout combine the two with the
// pane's size. Sizing 3 from 100 x 40, for example, takes the pane's 300 and the larger of 40 and
// 34, giving 300 x 40.
TEST(LCellListPaneTest, ReLayoutSizesItemsAsItsSizingAsks)
{
    // The pane is 300 x 200; the cells measure 250 x 34 after re-layout.
    const Sizing cases[] = {
        {"one column as wide as the pane keeps its width", 0, 1, {300, 20}, {300, 34}},
        {"one column of another width takes the measured one", 0, 1, {280, 20}, {250, 34}},
        {"two columns take the measured size", 0, 2, {300, 20}, {250, 34}},
        {"pane width, measured height", 1, 2, {100, 20}, {300, 34}},
        {"pane height, measured width", 2, 2, {100, 20}, {250, 200}},
        {"pane width, the larger height", 3, 1, {100, 40}, {300, 40}},
        {"pane height, the larger width", 4, 1, {260, 20}, {260, 200}},
    };
    for (const Sizing& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<std::string> rows(10, "x");
        RecordingContainer container;
        container.SetRect({0, 0, 400, 300});
        SizedList list(&container, CCellSelection::kNone, &rows);
        list.SetRect(kListRect);
        list.SetState(LPane::kOpWindowShown);
        list.InsertCols(0, c.mCols);
        list.InsertRows(0, 10);
        list.GetPrototypeCell();
        list.SetItemSize(c.mBefore.mX, c.mBefore.mY);
        list.mHow = c.mHow;
        // Changed after the prototype was made, so the new measure can reach the items through the
        // re-layout below.
        list.mCellWidth = 250;
        list.mCellHeight = 34;
        list.SetState(LPane::kOpLayOutAgain);
        EXPECT_EQ((CLPoint{list.ItemWidth(), list.ItemHeight()}), c.mAfter);
        // The prototype must follow the new item size, as it stands in for items without a live
        // cell.
        EXPECT_EQ(list.Prototype()->Rect(), list.ItemRect({0, 0}));
    }
}

}  // namespace
