// Native controls inside the cells of a cell list, in a real window on Qt's offscreen platform
// with real Qt events: every row draws its framework-drawn text and its controls (the rows
// without a live cell through the prototype), no native widget of the prototype is left in the
// window, a real click on a live cell's button reaches the button's owner, and real typing into
// a cell's name field and number field changes them. A screenshot under test-artifacts/.

#include "controls/CNumVol.h"
#include "controls/LCellListPane.h"
#include "controls/LEditText.h"
#include "controls/LPopupList.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "framework/LEventNames.h"
#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformControlQt.h"

#include "tests/controls/FieldHostTest.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr i32 kCellWidth = 380;
constexpr i32 kCellHeight = 28;
constexpr i32 kRows = 6;
constexpr CLRect kListRect{10, 10, 10 + kCellWidth, 10 + kCellHeight * kRows};

// Where each pane sits in a cell (cell coordinates).
constexpr CLRect kNumberRect{4, 4, 34, 24};
constexpr CLRect kButtonRect{38, 2, 98, 26};
constexpr CLRect kPopupRect{102, 2, 182, 26};
constexpr CLRect kVolRect{186, 3, 236, 25};
constexpr CLRect kNameRect{240, 3, 376, 25};

class CtlCell : public LListCell {
public:
    explicit CtlCell(LPane* list)
        : LListCell(list),
          mNumber(this, 0),
          mButton(this),
          mPopup(this, DefaultCtlSpec(), 0),
          mVol(this, 0, 0),
          mName(this, LEditText::kSingleLine, 0)
    {
        mNumber.SetRect(kNumberRect);
        mButton.SetRect(kButtonRect);
        mButton.SetTitle(LStr("Go"));
        mPopup.SetRect(kPopupRect);
        for (const char* title : {"Low", "Mid", "High"})
            mPopup.AddItem(LStr(title));
        mVol.SetRect(kVolRect);
        mName.SetRect(kNameRect);
    }

    i32 PrefWidth(LPort&, i32) override { return kCellWidth; }
    i32 PrefHeight(LPort&, i32) override { return kCellHeight; }

    LTextPane mNumber;
    LStdButton mButton;
    LPopupList mPopup;
    CNumVol mVol;
    LEditText mName;
};

class CtlList : public LCellListPane {
public:
    CtlList(LPane* owner, std::vector<std::string>* names)
        : LCellListPane(owner, CCellSelection::kExtended, false, false), mNames(names)
    {
    }

    LListCell* NewCell() override { return new CtlCell(this); }
    bool FillCell(LListCell* cell, const CLPoint& item) override
    {
        if (item.mY < 0 || item.mY >= i32(mNames->size()))
            return false;
        auto* c = static_cast<CtlCell*>(cell);
        c->mNumber.SetText(LStr(std::to_string(item.mY + 1).c_str()));
        c->mPopup.SetSelectedIndex(item.mY % 3);
        c->mVol.SetValue(f64(10 * item.mY));
        c->mName.SetText(LStr((*mNames)[size_t(item.mY)].c_str()));
        return true;
    }

    std::vector<std::string>* mNames; // not owned
};

class CellControlsTest : public FieldHostTest {
protected:
    void SetUp() override
    {
        FieldHostTest::SetUp();
        for (int i = 0; i < kRows; ++i)
            mNames.push_back("Name " + std::to_string(i + 1));
        mList = std::make_unique<CtlList>(&mFrame, &mNames);
        mList->SetRect(kListRect);
        mList->InsertCols(0, 1);
        mList->InsertRows(0, kRows);
        mList->GetPrototypeCell();
        Repaint();
    }
    void TearDown() override
    {
        mList.reset();
        FieldHostTest::TearDown();
    }

    void Repaint()
    {
        mFrame.Invalidate(LRegion::FromRect(mFrame.Rect()), LRegion::FromRect(mFrame.Rect()));
        testsupport::ProcessFor(50);
    }
    // A point of a pane of a row, in the content.
    CLPoint At(i32 row, const CLRect& pane) const
    {
        const CLRect item = mList->ItemRect({0, row});
        return {item.mLeft + (pane.mLeft + pane.mRight) / 2, item.mTop + (pane.mTop + pane.mBottom) / 2};
    }
    // Pixels of the screenshot inside a pane's area of a row that are clearly not white.
    int Inked(const QImage& shot, i32 row, const CLRect& pane) const
    {
        const CLRect item = mList->ItemRect({0, row});
        int count = 0;
        for (i32 y = item.mTop + pane.mTop; y < item.mTop + pane.mBottom; ++y) {
            for (i32 x = item.mLeft + pane.mLeft; x < item.mLeft + pane.mRight; ++x) {
                const QColor c = shot.pixelColor(x, y + mFrame.mContentTop);
                if (c.red() + c.green() + c.blue() < 3 * 160)
                    ++count;
            }
        }
        return count;
    }
    // The native widgets shown in the window's content, with their frames.
    std::vector<QRect> ShownWidgets()
    {
        std::vector<QRect> shown;
        QWidget* content = PlatformWindowAccess::ContentWidget(mFrame.mWindow->Native());
        for (QWidget* w : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                shown.push_back(w->geometry());
        }
        return shown;
    }

    std::vector<std::string> mNames;
    std::unique_ptr<CtlList> mList; // goes before the frame
};

TEST_F(CellControlsTest, EveryRowDrawsItsTextAndItsControls)
{
    // A live cell on row 2 (the mouse went over it); the others are drawn by the prototype.
    ASSERT_NE(mList->FindCell({0, 2}, false), nullptr);
    Repaint();
    const QImage shot = mFrame.Screenshot("cell-controls");
    for (i32 row = 0; row < kRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_GT(Inked(shot, row, kNumberRect), 3) << "the row's number";
        EXPECT_GT(Inked(shot, row, kNameRect), 10) << "the row's name";
        EXPECT_GT(Inked(shot, row, kButtonRect), 10) << "the row's button";
        EXPECT_GT(Inked(shot, row, kPopupRect), 10) << "the row's pop-up list";
        EXPECT_GT(Inked(shot, row, kVolRect), 3) << "the row's number field";
    }
    // Only the live cell's controls are widgets in the window, each inside its own row.
    const CLRect live = mList->ItemRect({0, 2});
    const QRect liveRect(live.mLeft, live.mTop, live.Width(), live.Height());
    for (const QRect& w : ShownWidgets())
        EXPECT_TRUE(liveRect.contains(w)) << "a stray widget at " << w.x() << "," << w.y();
}

TEST_F(CellControlsTest, ARealClickOnALiveCellsButtonReachesItsOwner)
{
    std::vector<LPane*> selected;
    mHook = [&](LEvent& e) {
        if (e.Is(LStdCtl_Selected))
            selected.push_back(static_cast<LPane*>(e.mSender));
        return false;
    };
    for (i32 row : {3, 0, 5}) {
        selected.clear();
        const CLPoint p = At(row, kButtonRect);
        mFrame.Click(p.mX, p.mY);
        auto* cell = static_cast<CtlCell*>(mList->FindCell({0, row}, true));
        ASSERT_NE(cell, nullptr) << "row " << row;
        ASSERT_EQ(selected.size(), 1u) << "row " << row;
        EXPECT_EQ(selected[0], &cell->mButton) << "row " << row;
        Repaint();
    }
}

TEST_F(CellControlsTest, RealTypingReachesALiveCellsFields)
{
    int changes = 0;
    mHook = [&](LEvent& e) {
        if (e.Is(LEditText_Change))
            ++changes;
        return false;
    };
    const CLPoint name = At(4, kNameRect);
    mFrame.Click(name.mX, name.mY);
    auto* cell = static_cast<CtlCell*>(mList->FocusedCell());
    ASSERT_NE(cell, nullptr) << "the click focuses the cell";
    ASSERT_TRUE(cell->mName.IsEditing());
    // Keys go where a window's frame sends them: to its focus holder's target.
    mFrame.mTarget = mList->GetTarget();
    cell->mName.SelectAll();
    Type("Lead");
    EXPECT_EQ(Str(cell->mName.GetText()), "Lead");
    EXPECT_GT(changes, 0);

    const CLPoint vol = At(1, kVolRect);
    mFrame.Click(vol.mX, vol.mY);
    cell = static_cast<CtlCell*>(mList->FocusedCell());
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->mVol.IsEditing());
    mFrame.mTarget = mList->GetTarget();
    cell->mVol.SelectAll();
    Type("42");
    EXPECT_EQ(Str(cell->mVol.GetText()), "42");
    Repaint();
    mFrame.Screenshot("cell-controls-typed");
}

}  // namespace
