// The cell list in a real window on Qt's offscreen platform, driven by real Qt mouse and key
// events: a click into a cell's field focuses that cell and clears the selection, a click on a
// row takes the focus back, arrow keys move the focus between cells and among a cell's panes
// and scroll, Tab steps inside a cell, removing the focused row takes the focus, and a
// screenshot of cells selected and not, a focused field, a row shown empty and a list without
// cells (under test-artifacts/).

#include "controls/LCellListPane.h"
#include "framework/LThemeColor.h"

#include "tests/controls/ItemRegions.h"
#include "tests/controls/PaneHostFrame.h"
#include "tests/controls/TestCellList.h"
#include "tests/framework/CLRectPrint.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// Ten rows of 300 x 20 in sight.
constexpr CLRect kListRect{20, 20, 320, 220};

u32 ToRgb(const PlatformRGBA& c)
{
    auto byte = [](float v) { return u32(v * 255.0f + 0.5f); };
    return byte(c.mRed) << 16 | byte(c.mGreen) << 8 | byte(c.mBlue);
}

class LCellListPaneWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mEmpty.reset();
        mList.reset();
        mFrame.reset();
        ProcessEvents();
    }

    void Open(size_t rows, i32 cellHeight = 20, bool keepSelection = false, i32 cols = 1)
    {
        for (size_t i = 0; i < rows; ++i)
            mRows.push_back("row " + std::to_string(i));
        mFrame = std::make_unique<PaneHostFrame>();
        mList = std::make_unique<TestCellList>(mFrame.get(), CCellSelection::kExtended, &mRows,
                                               false, keepSelection);
        mList->mCellHeight = cellHeight;
        mList->SetRect(kListRect);
        mList->InsertCols(0, cols);
        mList->InsertRows(0, i32(rows));
        mList->GetPrototypeCell();
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 440, 400}));
    }

    // A point of the label or a field (0 label, 1 field a, 2 field b) of a row in sight.
    CLPoint At(i32 row, int pane) const
    {
        const CLRect r = mList->ItemRect({0, row});
        return {r.mLeft + 50 + 100 * pane, r.mTop + 10};
    }
    void ClickOn(i32 row, int pane, Qt::KeyboardModifiers modifiers = {})
    {
        const CLPoint p = At(row, pane);
        mFrame->Click(p.mX, p.mY, modifiers);
    }
    // The key goes where a frame sends it: to the list's target, the focused field.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        mFrame->mTarget = mList->GetTarget();
        QTest::keyClick(mFrame->Handle(), key, modifiers);
        ProcessEvents();
    }

    // The focused field's text ("a3"), or "" when no pane of a cell holds the focus.
    std::string FocusedField() const
    {
        LListCell* cell = mList->FocusedCell();
        CLPoint item;
        if (!cell || !mList->GetFocusedItem(item))
            return "";
        auto* c = static_cast<TestCell*>(cell);
        for (TestTextPane* field : {c->mFieldA, c->mFieldB}) {
            if (field->HasFlags(LPane::kFocused))
                return field->Text();
        }
        return "";
    }

    std::vector<std::string> mRows;
    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<TestCellList> mList;   // goes before its frame
    std::unique_ptr<TestCellList> mEmpty;  // goes before its frame
};

TEST_F(LCellListPaneWindowTest, AClickIntoAFieldFocusesItsCellAndClearsTheSelection)
{
    Open(30);
    ClickOn(1, 0);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 1, 1, 2}}))
        << "a click on a cell's label selects its row";
    ClickOn(3, 2);
    EXPECT_EQ(FocusedField(), "b3");
    CLPoint item;
    ASSERT_TRUE(mList->GetFocusedItem(item));
    EXPECT_EQ(item, (CLPoint{0, 3}));
    EXPECT_FALSE(mList->Selection()) << "the cell's focus clears the selection";
    EXPECT_EQ(mFrame->mHolder, mList.get());
    EXPECT_EQ(mList->GetTarget(), static_cast<TestCell*>(mList->FocusedCell())->mFieldB);

    ClickOn(6, 0);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 6, 1, 7}}));
    EXPECT_FALSE(mList->GetFocusedItem(item)) << "a selection takes the focus from the cell";
    EXPECT_EQ(FocusedField(), "");
    EXPECT_EQ(mList->GetTarget(), mList.get());
    EXPECT_LE(mList->CellCount(), 3u);
}

struct KeyStep {
    const char* mWhat;
    Qt::Key mKey;
    int mTimes;
    const char* mField;   // focused afterwards
    i32 mFirstRow;        // first row in sight afterwards
    bool mReachesOwner;   // the last key went on to the list's owner
};

TEST_F(LCellListPaneWindowTest, ArrowKeysMoveTheFocusBetweenCellsAndAmongACellsPanes)
{
    Open(12);
    ClickOn(8, 2);
    ASSERT_EQ(FocusedField(), "b8");
    const KeyStep steps[] = {
        {"down: the same pane of the next row", Qt::Key_Down, 1, "b9", 0, false},
        {"down scrolls the next row into view", Qt::Key_Down, 1, "b10", 1, false},
        {"down to the last row", Qt::Key_Down, 1, "b11", 2, false},
        {"down at the last row keeps the focus and takes the key", Qt::Key_Down, 1, "b11", 2, false},
        {"left in one column of wide items: the previous pane", Qt::Key_Left, 1, "a11", 2, false},
        {"up: the same pane of the row above", Qt::Key_Up, 1, "a10", 2, false},
        {"right: the next pane", Qt::Key_Right, 1, "b10", 2, false},
        {"right wraps round inside the cell", Qt::Key_Right, 1, "a10", 2, false},
        {"up scrolls back to the top", Qt::Key_Up, 10, "a0", 0, false},
        {"up at the first row keeps the focus and takes the key", Qt::Key_Up, 1, "a0", 0, false},
        {"a key without a rule goes on", Qt::Key_PageDown, 1, "a0", 0, true},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.mWhat);
        for (int i = 0; i < step.mTimes; ++i) {
            mFrame->mEvents.clear();
            Key(step.mKey);
        }
        EXPECT_EQ(FocusedField(), step.mField);
        EXPECT_EQ(mList->First().mY, step.mFirstRow);
        EXPECT_EQ(mFrame->Count(LKeyboard_Down), step.mReachesOwner ? 1 : 0);
        EXPECT_LE(mList->CellCount(), 3u);
        // The focused cell sits on its row, in sight.
        CLPoint item;
        ASSERT_TRUE(mList->GetFocusedItem(item));
        EXPECT_EQ(mList->FocusedCell()->Rect(), mList->ItemRect(item));
    }
}

TEST_F(LCellListPaneWindowTest, SidewaysArrowsInAColumnOfTallItemsGoOnToTheOwner)
{
    Open(5, 320);
    ClickOn(0, 1);
    ASSERT_EQ(FocusedField(), "a0");
    mFrame->mEvents.clear();
    Key(Qt::Key_Left);
    EXPECT_EQ(FocusedField(), "a0");
    EXPECT_EQ(mFrame->Count(LKeyboard_Down), 1);
    mFrame->mEvents.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusedField(), "a1");
    EXPECT_EQ(mFrame->Count(LKeyboard_Down), 0);
}

TEST_F(LCellListPaneWindowTest, InOneRowTheArrowsAcrossMoveBetweenCellsAndUpAndDownAsItemsAreShaped)
{
    struct Case {
        const char* mWhat;
        i32 mCellHeight;
        Qt::Key mKey;
        CLPoint mFocusedItem;
        const char* mField;
        i32 mFirstCol;
        bool mReachesOwner;
    };
    // One row of three columns, one column in sight; each case starts at field b of column 0.
    const Case cases[] = {
        {"right: the same pane of the next column, scrolled into view", 20, Qt::Key_Right, {1, 0},
         "b0", 1, false},
        {"left at the first column keeps the focus and takes the key", 20, Qt::Key_Left, {0, 0},
         "b0", 0, false},
        {"up in a row of wide items goes on", 20, Qt::Key_Up, {0, 0}, "b0", 0, true},
        {"up in a row of tall items: the previous pane", 320, Qt::Key_Up, {0, 0}, "a0", 0, false},
        {"down in a row of tall items: the next pane, round", 320, Qt::Key_Down, {0, 0}, "a0", 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mList.reset();
        mFrame.reset();
        mRows.clear();
        Open(1, c.mCellHeight, false, 3);
        ClickOn(0, 2);
        ASSERT_EQ(FocusedField(), "b0");
        mFrame->mEvents.clear();
        Key(c.mKey);
        CLPoint item;
        ASSERT_TRUE(mList->GetFocusedItem(item));
        EXPECT_EQ(item, c.mFocusedItem);
        EXPECT_EQ(FocusedField(), c.mField);
        EXPECT_EQ(mList->First().mX, c.mFirstCol);
        EXPECT_EQ(mFrame->Count(LKeyboard_Down), c.mReachesOwner ? 1 : 0);
    }
}

TEST_F(LCellListPaneWindowTest, TabStepsThroughTheFieldsOfTheFocusedCell)
{
    Open(20);
    ClickOn(4, 1);
    ASSERT_EQ(FocusedField(), "a4");
    mFrame->mEvents.clear();
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedField(), "b4");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedField(), "a4");
    EXPECT_EQ(mFrame->Count(LKeyboard_Down), 0) << "the cell keeps its Tab keys";

    // With one field to take it the focus stays, and the key still goes no further.
    mList->mOneField = {6};
    mList->RefreshItem({0, 6});
    ClickOn(6, 1);
    ASSERT_EQ(FocusedField(), "a6");
    mFrame->mEvents.clear();
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedField(), "a6");
    EXPECT_EQ(mFrame->Count(LKeyboard_Down), 0);
}

TEST_F(LCellListPaneWindowTest, RemovingTheFocusedRowTakesTheFocusAndHidesItsCell)
{
    Open(20);
    ClickOn(5, 1);
    ASSERT_EQ(FocusedField(), "a5");
    auto* cell = static_cast<TestCell*>(mList->FocusedCell());
    mRows.erase(mRows.begin() + 3);
    mList->RemoveRows(3, 1);
    EXPECT_EQ(FocusedField(), "a4") << "a row above going moves the focused cell up";
    EXPECT_EQ(mList->FocusedCell(), cell);
    EXPECT_EQ(cell->Rect(), mList->ItemRect({0, 4}));

    mRows.erase(mRows.begin() + 4);
    mList->RemoveRows(4, 1);
    CLPoint item;
    EXPECT_FALSE(mList->GetFocusedItem(item));
    EXPECT_FALSE(cell->mFieldA->HasFlags(LPane::kFocused));
    EXPECT_FALSE(cell->HasFlags(LPane::kWindowShown));
    EXPECT_EQ(mList->GetTarget(), mList.get());
    ProcessEvents();
    // What is now row 4 shows its own text, whoever draws it.
    EXPECT_EQ(mList->FindCell({0, 4}, false) ? mList->Shown({0, 4}) : "", mRows[4]);
}

TEST_F(LCellListPaneWindowTest, CellsSelectedAndNotAFocusedFieldAnEmptyRowAndAListWithoutCells)
{
    Open(12, 20, true);
    LThemeColorRef paper;
    SetRGBColor(paper, 0xF6, 0xF2, 0xE4, 0);
    mList->SetBackColor(paper);
    mList->mRefused = {7};
    mEmpty = std::make_unique<TestCellList>(mFrame.get(), CCellSelection::kExtended, &mRows);
    mEmpty->mNoCells = true;
    LThemeColorRef slate;
    SetRGBColor(slate, 0xB8, 0xC8, 0xD8, 0);
    mEmpty->SetBackColor(slate);
    mEmpty->SetRect({20, 236, 320, 286});
    mEmpty->InsertCols(0, 1);
    mEmpty->InsertRows(0, 3);
    mList->RefreshAll();

    ClickOn(2, 0);
    ClickOn(3, 0, Qt::ShiftModifier);
    ClickOn(3, 2);
    ASSERT_EQ(FocusedField(), "b3") << "a selected row's field takes the focus and keeps the selection";
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 2, 1, 4}}));
    mList->FindPaneAt({At(4, 0).mX, At(4, 0).mY});  // the mouse over row 4
    ProcessEvents();
    const QImage shot = mFrame->Screenshot("cell_list");
    const int top = mFrame->mContentTop;

    LThemeColorRef highlight;
    SetThemeColor(highlight, 3);
    const u32 selected = ToRgb(LThemeColor::ToRGBA(highlight));
    auto pixel = [&](int x, int y) { return u32(shot.pixel(x, top + y)) & 0xFFFFFF; };
    const CLRect row2 = mList->ItemRect({0, 2});
    const CLRect row3 = mList->ItemRect({0, 3});
    const CLRect row7 = mList->ItemRect({0, 7});
    EXPECT_EQ(pixel(row2.mLeft + 2, row2.mTop + 10), selected);
    EXPECT_EQ(pixel(row3.mRight - 2, row3.mTop + 10), selected);
    EXPECT_EQ(pixel(row2.mLeft + 2, mList->ItemRect({0, 4}).mTop + 10), 0xF6F2E4u)
        << "the row under the mouse looks as the others";
    EXPECT_EQ(pixel(row7.mLeft + 2, row7.mTop + 10), 0xF6F2E4u);
    EXPECT_EQ(pixel(row7.mLeft + 150, row7.mTop + 10), 0xF6F2E4u) << "a refused row is empty";
    EXPECT_EQ(pixel(row7.mLeft + 150, mList->ItemRect({0, 6}).mTop + 2), 0x909090u)
        << "a filled row shows its field's border";
    EXPECT_EQ(pixel(30, 250), 0xB8C8D8u) << "a list without cells paints its background";
}

}  // namespace
