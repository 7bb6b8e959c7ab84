// The list pane in a real window on Qt's offscreen platform, driven by real Qt mouse and key
// events: clicks, shift-clicks and command-clicks (Ctrl) in each selection mode with the
// selection, anchor and clicked item after each, hit tests at item edges, drag selection with
// command adding and removing, the autoscroll of a drag below the list, keys passed on to the
// owner untouched, repainting only the rows that changed, and a 10,000-row list that paints
// only what is in sight. Screenshots are saved under test-artifacts/.

#include "controls/LListPane.h"
#include "framework/LThemeColor.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/controls/RecordingList.h"
#include "tests/controls/ItemRegions.h"
#include "tests/framework/CLRectPrint.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;
using M = CCellSelection;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// The list in the window's content: 200 x 200 pixels at (20, 20), items of 100 x 20, so two
// columns and ten rows are shown.
constexpr CLRect kListRect{20, 20, 220, 220};
constexpr i32 kItemWidth = 100;
constexpr i32 kItemHeight = 20;

u32 ToRgb(const PlatformRGBA& c)
{
    auto byte = [](float v) { return u32(v * 255.0f + 0.5f); };
    return byte(c.mRed) << 16 | byte(c.mGreen) << 8 | byte(c.mBlue);
}

class LListPaneWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mList.reset();
        mFrame.reset();
        ProcessEvents();
    }

    // A shown, key window holding a list of the mode with cols x rows items.
    void Open(u32 mode, i32 cols, i32 rows)
    {
        mList.reset();
        mFrame.reset();
        mFrame = std::make_unique<PaneHostFrame>();
        mList = std::make_unique<RecordingList>(mFrame.get(), mode);
        mList->SetRect(kListRect);
        mList->SetItemSize(kItemWidth, kItemHeight);
        mList->InsertCols(0, cols);
        mList->InsertRows(0, rows);
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 400, 360}));
        mList->ClearRecords();
    }

    // The centre of an item as the list shows it now, in the window's content.
    CLPoint Centre(const CLPoint& item) const
    {
        const CLRect r = mList->ItemRect(item);
        return {(r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2};
    }

    int Count(const char* name) const { return mFrame->Count(name); }

    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<RecordingList> mList;  // goes before its frame
};

struct ClickStep {
    const char* mWhat;
    Qt::KeyboardModifiers mModifiers;
    CLPoint mAt;  // in the content
    std::vector<CLRect> mSelection;
    CLPoint mAnchor;
    CLPoint mClicked;
};

struct ClickSequence {
    const char* mWhat;
    u32 mMode;
    i32 mRows;
    std::vector<ClickStep> mSteps;
};

// The centre of item (col, row) with the list unscrolled.
constexpr CLPoint At(i32 col, i32 row)
{
    return {kListRect.mLeft + kItemWidth * col + kItemWidth / 2,
            kListRect.mTop + kItemHeight * row + kItemHeight / 2};
}

TEST_F(LListPaneWindowTest, ClicksWithShiftAndCommandSetTheSelectionAnchorAndClickedItem)
{
    const Qt::KeyboardModifiers none{};
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const ClickSequence sequences[] = {
        {"extended", M::kExtended, 30,
         {{"click", none, At(0, 2), {{0, 2, 1, 3}}, {0, 2}, {0, 2}},
          {"shift-click extends from it", shift, At(1, 5), {{0, 2, 2, 6}}, {0, 2}, {1, 5}},
          {"command-click on a selected item removes it", command, At(1, 4),
           {{0, 2, 2, 4}, {0, 4, 1, 5}, {0, 5, 2, 6}}, {1, 4}, {1, 4}},
          {"command-click on another adds it", command, At(0, 8),
           {{0, 2, 2, 4}, {0, 4, 1, 5}, {0, 5, 2, 6}, {0, 8, 1, 9}}, {0, 8}, {0, 8}},
          {"shift-click above the selection extends from its bottom-right item", shift, At(1, 0),
           {{1, 0, 2, 9}}, {1, 8}, {1, 0}},
          {"the last pixel of an item", none, {120, 99}, {{1, 3, 2, 4}}, {1, 3}, {1, 3}},
          {"the first pixel of the next row", none, {119, 100}, {{0, 4, 1, 5}}, {0, 4}, {0, 4}},
          {"shift and command toggle from the item", shift | command, At(1, 6),
           {{0, 4, 1, 5}, {1, 6, 2, 7}}, {1, 6}, {1, 6}}}},
        {"range", M::kRange, 30,
         {{"click", none, At(0, 1), {{0, 1, 1, 2}}, {0, 1}, {0, 1}},
          {"shift-click: the rectangle", shift, At(1, 3), {{0, 1, 2, 4}}, {0, 1}, {1, 3}},
          {"command is a plain click", command, At(0, 6), {{0, 6, 1, 7}}, {0, 6}, {0, 6}},
          {"shift-click above extends from the bottom-right item", shift, At(0, 2),
           {{0, 2, 1, 7}}, {0, 6}, {0, 2}}}},
        {"single", M::kSingle, 30,
         {{"click", none, At(1, 1), {{1, 1, 2, 2}}, {1, 1}, {1, 1}},
          {"shift-click: the item alone", shift, At(0, 4), {{0, 4, 1, 5}}, {0, 4}, {0, 4}},
          {"command-click: the item alone", command, At(1, 7), {{1, 7, 2, 8}}, {1, 7}, {1, 7}}}},
        {"a click below the last row", M::kRange, 6,
         {{"click", none, At(0, 1), {{0, 1, 1, 2}}, {0, 1}, {0, 1}},
          {"below the grid: nothing selected, the row beyond held", none, At(1, 7), {}, {1, 7},
           {1, 7}}}},
    };
    for (const ClickSequence& sequence : sequences) {
        SCOPED_TRACE(sequence.mWhat);
        Open(sequence.mMode, 2, sequence.mRows);
        for (const ClickStep& step : sequence.mSteps) {
            SCOPED_TRACE(step.mWhat);
            mFrame->Click(step.mAt.mX, step.mAt.mY, step.mModifiers);
            EXPECT_EQ(RectsOf(mList->Selection()), RectsOf(Rects(step.mSelection)));
            EXPECT_EQ(mList->Tracker().Anchor(), step.mAnchor);
            EXPECT_EQ(mList->Clicked(), step.mClicked);
        }
        EXPECT_EQ(Count(LListPane_Clicked), int(sequence.mSteps.size()));
        EXPECT_EQ(mFrame->mHolder, mList.get()) << "a click asks for the focus";
        EXPECT_EQ(gMouse->CaptureHandler(), nullptr) << "released";
    }
}

TEST_F(LListPaneWindowTest, DraggingSelectsAndCommandDraggingAddsOrRemovesWhatItSweeps)
{
    Open(M::kExtended, 2, 30);
    CLPoint p = At(0, 1);
    mFrame->Press(p.mX, p.mY);
    EXPECT_EQ(gMouse->CaptureHandler(), mList.get());
    p = At(1, 4);
    mFrame->Drag(p.mX, p.mY);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 1, 2, 5}}));
    p = At(0, 3);
    mFrame->Drag(p.mX, p.mY);
    mFrame->Release(p.mX, p.mY);
    ProcessEvents();
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 1, 1, 4}}));
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);

    // From a selected item: everything swept is removed, and stays removed when left again.
    p = At(0, 2);
    mFrame->Press(p.mX, p.mY, Qt::ControlModifier);
    p = At(0, 6);
    mFrame->Drag(p.mX, p.mY);
    p = At(0, 4);
    mFrame->Drag(p.mX, p.mY);
    mFrame->Release(p.mX, p.mY);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 1, 1, 2}}));
    // From an unselected item: everything swept is added.
    p = At(1, 0);
    mFrame->Press(p.mX, p.mY, Qt::ControlModifier);
    p = At(1, 3);
    mFrame->Drag(p.mX, p.mY);
    mFrame->Release(p.mX, p.mY);
    EXPECT_EQ(RectsOf(mList->Selection()),
              (std::vector<CLRect>{{1, 0, 2, 1}, {0, 1, 2, 2}, {1, 2, 2, 4}}));
}

TEST_F(LListPaneWindowTest, ADragBelowTheListScrollsItUntilTheMouseComesBack)
{
    Open(M::kRange, 2, 30);
    CLPoint p = At(0, 8);
    mFrame->Press(p.mX, p.mY);
    // Below the list: one row at once, then at the key-repeat pace.
    mFrame->Drag(50, 240);
    EXPECT_EQ(mList->First(), (CLPoint{0, 1}));
    EXPECT_TRUE(mList->IsAutoscrolling());
    ASSERT_TRUE(ProcessUntil([&] { return mList->First().mY >= 4; }));
    const i32 first = mList->First().mY;
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 8, 1, first + 10}}))
        << "down to the last row shown";
    // Back inside: the scrolling stops and the drag follows the mouse (a step may still have
    // come before the move did, so the item under it is asked afterwards).
    p = Centre({1, first + 2});
    mFrame->Drag(p.mX, p.mY);
    EXPECT_FALSE(mList->IsAutoscrolling());
    const CLPoint stopped = mList->First();
    const CLPoint under = mList->ItemAt(p);
    EXPECT_EQ(under.mX, 1);
    EXPECT_EQ(RectsOf(mList->Selection()),
              (std::vector<CLRect>{CCellSelection::Span({0, 8}, under)}));
    testsupport::ProcessFor(KeyRepeatDelay() + 100);
    EXPECT_EQ(mList->First(), stopped);
    mFrame->Release(p.mX, p.mY);
    ProcessEvents();
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
}

TEST_F(LListPaneWindowTest, KeysGoOnToTheOwnerAndLeaveTheSelectionAlone)
{
    Open(M::kExtended, 2, 30);
    CLPoint p = At(0, 3);
    mFrame->Click(p.mX, p.mY);
    p = At(0, 5);
    mFrame->Click(p.mX, p.mY, Qt::ShiftModifier);
    ASSERT_EQ(mFrame->mTarget, mList.get()) << "the list is the keys' target";
    struct Key {
        Qt::Key mKey;
        Qt::KeyboardModifiers mModifiers;
    };
    // The list has no keyboard rules of its own: arrows, page keys, Home, End and select all
    // reach its owner, and its selection, anchor, clicked item and scroll stay as they are.
    const Key keys[] = {
        {Qt::Key_Down, {}},        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Up, {}},          {Qt::Key_Up, Qt::ShiftModifier},
        {Qt::Key_Left, {}},        {Qt::Key_Right, {}},
        {Qt::Key_PageDown, {}},    {Qt::Key_PageUp, Qt::ShiftModifier},
        {Qt::Key_Home, {}},        {Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
    };
    for (const Key& key : keys) {
        mFrame->mEvents.clear();
        QTest::keyClick(mFrame->Handle(), key.mKey, key.mModifiers);
        ProcessEvents();
        EXPECT_EQ(Count(LKeyboard_Down), 1) << key.mKey;
        EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 3, 1, 6}})) << key.mKey;
        EXPECT_EQ(mList->Tracker().Anchor(), (CLPoint{0, 3})) << key.mKey;
        EXPECT_EQ(mList->Clicked(), (CLPoint{0, 5})) << key.mKey;
        EXPECT_EQ(mList->First(), (CLPoint{0, 0})) << key.mKey;
        EXPECT_EQ(Count(LListPane_SelChange), 0) << key.mKey;
    }
}

TEST_F(LListPaneWindowTest, OnlyTheRowsWhoseSelectionChangedArePaintedAgain)
{
    Open(M::kExtended, 2, 30);
    CLPoint p = At(0, 2);
    mFrame->Click(p.mX, p.mY);
    mFrame->mWindow->DisplayNow();
    mList->ClearRecords();
    mFrame->mInvalidated.clear();

    p = At(0, 4);
    mFrame->Click(p.mX, p.mY, Qt::ShiftModifier);
    LRegionRef invalid;
    for (const LRegionRef& r : mFrame->mInvalidated)
        LRegion::Union(invalid, r);
    // Rows 3 and 4 of the first column: 20 pixels from y = 80.
    EXPECT_EQ(RectsOf(invalid), (std::vector<CLRect>{{20, 80, 120, 120}}));
    mFrame->mWindow->DisplayNow();
    EXPECT_EQ(mList->mDrawn, (std::vector<CLPoint>{{0, 3}, {0, 4}}));
}

TEST_F(LListPaneWindowTest, ASelectionShowsInTheDesktopsHighlightColour)
{
    Open(M::kExtended, 2, 30);
    const CLPoint clicks[] = {At(0, 1), At(1, 3), At(1, 6), At(0, 8)};
    const Qt::KeyboardModifiers mods[] = {{}, Qt::ShiftModifier, Qt::ControlModifier,
                                          Qt::ControlModifier};
    for (int i = 0; i < 4; ++i)
        mFrame->Click(clicks[i].mX, clicks[i].mY, mods[i]);
    ASSERT_EQ(RectsOf(mList->Selection()),
              (std::vector<CLRect>{{0, 1, 2, 4}, {1, 6, 2, 7}, {0, 8, 1, 9}}));
    mFrame->mWindow->DisplayNow();
    const QImage shot = mFrame->Screenshot("list-pane-selection");
    LThemeColorRef highlight;
    SetThemeColor(highlight, 3);
    const u32 selected = ToRgb(LThemeColor::ToRGBA(highlight));
    // Right in each item, clear of its text and its bottom line.
    auto probe = [&](i32 col, i32 row) {
        const CLRect r = mList->ItemRect({col, row});
        return u32(shot.pixel(r.mRight - 6, mFrame->mContentTop + r.mTop + 5)) & 0xFFFFFF;
    };
    for (i32 row = 0; row < 10; ++row) {
        for (i32 col = 0; col < 2; ++col) {
            const bool on = LRegion::ContainsPoint(mList->Selection(), {col, row});
            EXPECT_EQ(probe(col, row), on ? selected : 0xFFFFFFu) << CLPoint{col, row};
        }
    }
}

TEST_F(LListPaneWindowTest, ATenThousandRowListPaintsOnlyTheRowsInSight)
{
    Open(M::kExtended, 2, 10000);
    mList->ScrollTo({0, 5000});
    mList->SelectItem({1, 5003});
    mList->AddToSelection({0, 5005});
    mList->ClearRecords();
    mFrame->mWindow->DisplayNow();
    std::set<i32> rows;
    for (const CLPoint& item : mList->mDrawn)
        rows.insert(item.mY);
    EXPECT_EQ(mList->mDrawn.size(), 20u);
    EXPECT_EQ(*rows.begin(), 5000);
    EXPECT_EQ(*rows.rbegin(), 5009);
    mFrame->Screenshot("list-pane-10000-rows");

    // A click there: the list hits the item shown, and repaints just the item that changed.
    mList->ClearRecords();
    const CLPoint p = Centre({0, 5007});
    mFrame->Click(p.mX, p.mY, Qt::ControlModifier);
    EXPECT_EQ(mList->Clicked(), (CLPoint{0, 5007}));
    mFrame->mWindow->DisplayNow();
    EXPECT_EQ(mList->mDrawn, (std::vector<CLPoint>{{0, 5007}}));
}

}  // namespace
