// The list navigator in a real window on Qt's offscreen platform, driven by real Qt mouse and
// wheel events: the header, the list and the scroll bars kept in step under a table of resizes
// and scrolls, the arrow and page steps for large and small items, the bar's maximum that never
// drops below the first row shown, the wheel, a main list taken away and replaced, the sizes the
// layouts ask for, and a screenshot of a navigator with a header, a list and both bars.

#include "controls/LListNavi.h"
#include "controls/LScrollBar.h"
#include "framework/LAdorner.h"
#include "platform/PlatformControlQt.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/controls/RecordingList.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kBothBars = LListNavi::kVertBar | LListNavi::kHorzBar;

// A column header: one row of grey items titled by their column.
class HeaderList : public LListPane {
public:
    explicit HeaderList(LPane* owner) : LListPane(owner, CCellSelection::kNone) {}
    void DrawItem(LPort& port, const CLPoint& item, const CLRect& rect) override
    {
        if (!port.IsDrawing())
            return;
        LRectFill fill;
        fill.mRect = rect;
        SetRGBColor(fill.mColor, 0xDC, 0xDC, 0xDC, 0);
        fill.Paint(port);
        LRectFill edge;
        edge.mRect = {rect.mRight - 1, rect.mTop, rect.mRight, rect.mBottom};
        SetRGBColor(edge.mColor, 0xA0, 0xA0, 0xA0, 0);
        edge.Paint(port);
        if (item.mX >= Cols())
            return;
        LTextBox box;
        box.SetText(LStr(("Column " + std::to_string(item.mX)).c_str()));
        box.SetRect({rect.mLeft + 4, rect.mTop + 1, rect.mRight - 2, rect.mBottom - 1});
        box.Draw(port);
    }
};

// A navigator in a window, its lists made by the test; everything goes before the window.
class LListNaviTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFrame = std::make_unique<PaneHostFrame>();
        ASSERT_TRUE(mFrame->ShowAt({60, 80, 60 + 420, 80 + 320}));
    }
    void TearDown() override
    {
        mMain.reset();
        mOther.reset();
        mHeader.reset();
        mNavi.reset();
        mFrame.reset();
        ProcessEvents();
    }

    // A navigator at rect with a main list of cols x rows items of that size.
    void Make(u32 flags, const CLRect& rect, i32 itemWidth, i32 itemHeight, i32 cols, i32 rows,
              bool header = false)
    {
        mNavi = std::make_unique<LListNavi>(mFrame.get(), flags, true);
        if (header) {
            mHeader = std::make_unique<HeaderList>(mNavi.get());
            mHeader->SetItemSize(itemWidth, kHeaderHeight);
            mHeader->InsertCols(0, cols);
            mHeader->InsertRows(0, 1);
            mHeader->SetRect({0, 0, 10, kHeaderHeight});
            mNavi->SetColumnHeader(mHeader.get());
        }
        mMain = MakeList(itemWidth, itemHeight, cols, rows);
        mNavi->SetMainPane(mMain.get());
        mNavi->SetRect(rect);
        ProcessEvents();
        mFrame->mEvents.clear();
    }
    std::unique_ptr<RecordingList> MakeList(i32 itemWidth, i32 itemHeight, i32 cols, i32 rows)
    {
        auto list = std::make_unique<RecordingList>(mNavi.get(), CCellSelection::kExtended);
        list->SetItemSize(itemWidth, itemHeight);
        list->InsertCols(0, cols);
        list->InsertRows(0, rows);
        return list;
    }
    i32 BarWidth()
    {
        LDrawContext context;
        LDrawContext::ForPane(context, mNavi.get());
        LPaneGC port(context);
        return mNavi->VertBar()->PrefWidth(port, 0);
    }

    // A real click on a part of a bar, at the middle of where the style puts it.
    void ClickPart(LScrollBar& bar, QStyle::SubControl part)
    {
        auto* widget = static_cast<QScrollBar*>(PlatformControlAccess::Widget(bar.View()));
        QStyleOptionSlider option;
        option.initFrom(widget);
        option.orientation = widget->orientation();
        option.minimum = widget->minimum();
        option.maximum = widget->maximum();
        option.pageStep = widget->pageStep();
        option.sliderPosition = widget->sliderPosition();
        option.sliderValue = widget->value();
        const QRect r =
            widget->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, widget);
        ASSERT_FALSE(r.isEmpty());
        const CLPoint corner = bar.LocalToWindow(nullptr);
        mFrame->Click(corner.mX + r.center().x(), corner.mY + r.center().y());
    }

    // The navigator's events to its owner.
    int Navis() const { return mFrame->Count(LListNavi_Navi); }

    static constexpr i32 kHeaderHeight = 18;

    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<LListNavi> mNavi;          // goes after its lists
    std::unique_ptr<HeaderList> mHeader;
    std::unique_ptr<RecordingList> mMain;
    std::unique_ptr<RecordingList> mOther;
};

// In step: the header over the list's columns, the bars beside it, each bar's value the first
// item shown, its maximum the scroll range (or the first item when that lies beyond) and its
// page one whole item less than the list shows (at least 1).
void ExpectInStep(LListNavi& navi, i32 width, i32 height, i32 bar, i32 headerHeight)
{
    LListPane& main = *navi.MainPane();
    LListPane& header = *navi.ColumnHeader();
    const CLRect list{1, 1 + headerHeight, width - 1 - bar, height - 1 - bar};
    EXPECT_EQ(main.Rect(), list);
    EXPECT_EQ(header.Rect(), (CLRect{list.mLeft, 1, list.mRight, list.mTop}));
    EXPECT_EQ(navi.VertBar()->Rect(), (CLRect{list.mRight, list.mTop, width - 1, list.mBottom}));
    EXPECT_EQ(navi.HorzBar()->Rect(), (CLRect{list.mLeft, list.mBottom, list.mRight, height - 1}));
    EXPECT_EQ(header.First().mX, main.First().mX) << "the header shows the list's columns";

    const LScrollBar& rows = *navi.VertBar();
    EXPECT_EQ(rows.GetValue(), main.First().mY);
    EXPECT_EQ(rows.Minimum(), 0);
    EXPECT_EQ(rows.Maximum(), std::max(main.MaxFirstRow(), main.First().mY));
    EXPECT_EQ(rows.Page(), std::max(main.VisibleRows(), 2) - 1);
    const LScrollBar& cols = *navi.HorzBar();
    EXPECT_EQ(cols.GetValue(), main.First().mX);
    EXPECT_EQ(cols.Maximum(), std::max(main.MaxFirstCol(), main.First().mX));
    EXPECT_EQ(cols.Page(), std::max(main.VisibleCols(), 2) - 1);
}

TEST_F(LListNaviTest, HeaderListAndBarsStayInStepUnderResizeAndScroll)
{
    // 12 columns of 60 and 40 rows of 20: 720 x 800 pixels of items.
    Make(kBothBars, {10, 10, 410, 310}, 60, 20, 12, 40, true);
    const i32 bar = BarWidth();
    struct Case {
        const char* mWhat;
        i32 mWidth, mHeight;
        CLPoint mScrollTo;   // then scrolled there (clamped by the navigator)
        CLPoint mFirst;      // the first item shown afterwards
    };
    // Expected first items: the scroll range of a list inside the chrome (12 columns of 60 and
    // 40 rows of 20 less the whole items the list shows), or the first item kept where a
    // resize left it beyond the range.
    auto end = [bar](i32 width, i32 height) {
        return CLPoint{12 - (width - 2 - bar) / 60, 40 - (height - 2 - bar - kHeaderHeight) / 20};
    };
    const Case cases[] = {
        {"large, scrolled to the end", 400, 300, {99, 99}, end(400, 300)},
        {"smaller, scrolled to its end", 150, 100, {99, 99}, end(150, 100)},
        {"large again: the first item stays beyond the range", 400, 300, {99, 99}, end(150, 100)},
        {"scrolled back to the start", 400, 300, {0, 0}, {0, 0}},
        {"narrower than one item", 50, 80, {3, 2}, {3, 2}},
        {"larger than its items, back to the start", 800, 900, {-5, -5}, {0, 0}},
        {"larger than its items: nothing to scroll", 800, 900, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mNavi->SetRect({10, 10, 10 + c.mWidth, 10 + c.mHeight});
        ExpectInStep(*mNavi, c.mWidth, c.mHeight, bar, kHeaderHeight);
        mNavi->ScrollColsTo(c.mScrollTo.mX);
        mNavi->ScrollRowsTo(c.mScrollTo.mY);
        EXPECT_EQ(mMain->First(), c.mFirst);
        ExpectInStep(*mNavi, c.mWidth, c.mHeight, bar, kHeaderHeight);
    }
    // The header scrolled on its own takes the list along, and the bars follow.
    mNavi->SetRect({10, 10, 250, 200});
    mHeader->ScrollTo({2, 0});
    EXPECT_EQ(mMain->First(), (CLPoint{2, 0}));
    ExpectInStep(*mNavi, 240, 190, bar, kHeaderHeight);
    // So does a list scrolled by someone else.
    mMain->ScrollTo({1, 5});
    EXPECT_EQ(mHeader->First(), (CLPoint{1, 0}));
    ExpectInStep(*mNavi, 240, 190, bar, kHeaderHeight);
}

TEST_F(LListNaviTest, EachFlagPutsItsPartOnItsSideAndBothHeadersFollowTheList)
{
    // A navigator of 300 x 200 with a column header 18 high, a row header 40 wide and a corner.
    const u32 mirrored = kBothBars | LListNavi::kVertBarLeft | LListNavi::kHorzBarTop |
                         LListNavi::kColHeaderBelow | LListNavi::kRowHeaderRight;
    for (const u32 flags : {kBothBars, mirrored}) {
        SCOPED_TRACE(flags);
        Make(flags, {10, 10, 310, 210}, 60, 20, 12, 40, true);
        mOther = MakeList(40, 20, 1, 40);
        mOther->SetRect({0, 0, 40, 10});
        mNavi->SetRowHeader(mOther.get());
        // Goes before the navigator.
        auto corner = std::make_unique<LPane>(mNavi.get(), mNavi.get());
        mNavi->SetCorner(corner.get());
        const i32 w = BarWidth();
        struct Placed {
            CLRect mMain, mColHeader, mRowHeader, mCorner, mHorz, mVert;
        };
        // Inside the border {1, 1, 299, 199}: the headers and bars take their sizes off their
        // sides, the list gets the rest, the corner sits where the headers meet.
        const Placed expected = flags == kBothBars
            ? Placed{{41, 19, 299 - w, 199 - w}, {41, 1, 299 - w, 19}, {1, 19, 41, 199 - w},
                     {1, 1, 41, 19}, {41, 199 - w, 299 - w, 199}, {299 - w, 19, 299, 199 - w}}
            : Placed{{1 + w, 1 + w, 259, 181}, {1 + w, 181, 259, 199}, {259, 1 + w, 299, 181},
                     {259, 181, 299, 199}, {1 + w, 1, 259, 1 + w}, {1, 1 + w, 1 + w, 181}};
        EXPECT_EQ(mMain->Rect(), expected.mMain);
        EXPECT_EQ(mHeader->Rect(), expected.mColHeader);
        EXPECT_EQ(mOther->Rect(), expected.mRowHeader);
        EXPECT_EQ(corner->Rect(), expected.mCorner);
        EXPECT_EQ(mNavi->HorzBar()->Rect(), expected.mHorz);
        EXPECT_EQ(mNavi->VertBar()->Rect(), expected.mVert);

        mNavi->ScrollColsTo(2);
        mNavi->ScrollRowsTo(3);
        EXPECT_EQ(mMain->First(), (CLPoint{2, 3}));
        EXPECT_EQ(mHeader->First(), (CLPoint{2, 0}));
        EXPECT_EQ(mOther->First(), (CLPoint{0, 3}));
        // The row header scrolled on its own takes the list along.
        mOther->ScrollTo({0, 5});
        EXPECT_EQ(mMain->First(), (CLPoint{2, 5}));
        EXPECT_EQ(mNavi->VertBar()->GetValue(), 5);
        corner.reset();
        EXPECT_EQ(mNavi->Corner(), nullptr) << "forgotten when it goes";
        mMain.reset();
        mOther.reset();
        mHeader.reset();
        mNavi.reset();
    }
}

TEST_F(LListNaviTest, AFocusChangeRedrawsTheBorderRingOnlyWhenTheNavigatorShowsFocus)
{
    for (const bool showsFocus : {true, false}) {
        SCOPED_TRACE(showsFocus);
        mNavi = std::make_unique<LListNavi>(mFrame.get(), LListNavi::kVertBar, showsFocus);
        mNavi->SetRect({20, 20, 240, 222});
        ProcessEvents();
        // The ring outside the navigator's own rectangle, which its own invalidations miss.
        LRegionRef outside = MakeBorderRingRegion(LListBoxBorder(), {21, 21, 239, 221});
        LRegion::Subtract(outside, LRegion::FromRect({20, 20, 240, 222}));
        ASSERT_TRUE(outside);
        for (const u32 op : {LPane::kOpFocus, LPane::kOpWindowNotKey, LPane::kOpWindowKey,
                             LPane::kOpUnfocus}) {
            SCOPED_TRACE(op);
            mFrame->mInvalidated.clear();
            mNavi->SetState(op);
            LRegionRef invalidated;
            for (const LRegionRef& r : mFrame->mInvalidated)
                LRegion::Union(invalidated, r);
            LRegionRef covered = outside;
            LRegion::Intersect(covered, invalidated);
            EXPECT_EQ(LRegion::Equals(covered, outside), showsFocus);
        }
        mNavi.reset();
    }
}

TEST_F(LListNaviTest, ArrowsStepOneRowOfLargeItemsAndSixteenPixelsOfSmallOnesAndPagesOverlapByAStep)
{
    struct Case {
        i32 mItemHeight;
        i32 mStep;     // rows per arrow click: 1, or 16 / height for items below 9 pixels
        i32 mVisible;  // whole rows in the 200 pixels of the list
    };
    const Case cases[] = {{20, 1, 10}, {4, 4, 50}, {9, 1, 22}, {8, 2, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mItemHeight);
        // The list 200 pixels high inside the border.
        Make(LListNavi::kVertBar, {20, 20, 240, 222}, 180, c.mItemHeight, 1, 400);
        ASSERT_EQ(mMain->VisibleRows(), c.mVisible);
        LScrollBar& bar = *mNavi->VertBar();
        ClickPart(bar, QStyle::SC_ScrollBarAddLine);
        EXPECT_EQ(mMain->First().mY, c.mStep);
        EXPECT_EQ(mNavi->RowStep(), c.mStep);
        ClickPart(bar, QStyle::SC_ScrollBarAddPage);
        EXPECT_EQ(mMain->First().mY, c.mStep + c.mVisible - c.mStep) << "a page keeps one step";
        ClickPart(bar, QStyle::SC_ScrollBarSubLine);
        EXPECT_EQ(mMain->First().mY, c.mVisible - c.mStep);
        EXPECT_EQ(bar.GetValue(), mMain->First().mY);
        EXPECT_EQ(Navis(), 3);
        EXPECT_EQ(mFrame->mHolder, mNavi.get()) << "a click on a bar focuses the navigator";
        mMain.reset();
        mNavi.reset();
        mFrame->mEvents.clear();
    }
}

TEST_F(LListNaviTest, TheListFollowsTheKnobWhileItIsDragged)
{
    // 100 rows, 10 shown: the knob's range is rows 0 to 90.
    Make(LListNavi::kVertBar, {20, 20, 240, 222}, 180, 20, 1, 100);
    LScrollBar& bar = *mNavi->VertBar();
    auto* widget = static_cast<QScrollBar*>(PlatformControlAccess::Widget(bar.View()));
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = Qt::Vertical;
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.pageStep = widget->pageStep();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    const QRect knob = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                       QStyle::SC_ScrollBarSlider, widget);
    const QRect groove = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarGroove, widget);
    ASSERT_FALSE(knob.isEmpty());
    const CLPoint corner = bar.LocalToWindow(nullptr);
    const int x = corner.mX + knob.center().x();
    const int y = corner.mY + knob.center().y();
    mFrame->Press(x, y);
    // Half-way down the free part of the groove.
    mFrame->Drag(x, y + (groove.height() - knob.height()) / 2);
    const i32 middle = mMain->First().mY;
    EXPECT_NEAR(middle, 45, 2);
    EXPECT_EQ(bar.GetValue(), middle);
    // To the end and beyond it.
    mFrame->Drag(x, y + groove.height() + 50);
    mFrame->Release(x, y + groove.height() + 50);
    ProcessEvents();
    EXPECT_EQ(mMain->First().mY, 90);
    EXPECT_EQ(bar.GetValue(), 90);
    EXPECT_GE(Navis(), 2);
}

TEST_F(LListNaviTest, TheBarsMaximumNeverDropsBelowTheFirstRowShown)
{
    // Ten rows shown of 50: the range ends at row 40.
    Make(LListNavi::kVertBar, {20, 20, 240, 222}, 180, 20, 1, 50);
    mNavi->ScrollRowsTo(40);
    ASSERT_EQ(mMain->First().mY, 40);
    // Rows after the first shown go: the list stays where it is, beyond its new range 35.
    mMain->RemoveRows(45, 5);
    ASSERT_EQ(mMain->First().mY, 40);
    LScrollBar& bar = *mNavi->VertBar();
    EXPECT_EQ(bar.Maximum(), 40);
    EXPECT_EQ(bar.GetValue(), 40);
    // A line up is one row up, not a jump back into the range.
    ClickPart(bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(mMain->First().mY, 39);
    EXPECT_EQ(bar.Maximum(), 39);
    // Scrolling down is limited to the range again.
    mNavi->ScrollRowsTo(45);
    EXPECT_EQ(mMain->First().mY, 39);
    mNavi->ScrollRowsTo(-3);
    EXPECT_EQ(mMain->First().mY, 0);
}

TEST_F(LListNaviTest, TheWheelScrollsByHalfItemsUpToAPageAndOnlyWhereThereIsSomethingToScroll)
{
    struct Case {
        const char* mWhat;
        i32 mRows;
        QPoint mAngle;     // 120 a notch; a notch is 20 pixels, here two half rows of 20
        i32 mFirst;        // the first row afterwards
        bool mScrolled;    // the navigator took the wheel and told its owner
    };
    const Case cases[] = {
        {"a notch down", 100, {0, -120}, 2, true},
        {"a notch up", 100, {0, 120}, 0, true},
        {"a long flick: a page of nine rows", 100, {0, -1200}, 9, true},
        {"sideways without a horizontal bar", 100, {-240, 0}, 0, false},
        {"a list of one row", 1, {0, -120}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Make(LListNavi::kVertBar, {20, 20, 240, 222}, 180, 20, 1, c.mRows);
        if (c.mAngle.y() > 0)
            mNavi->ScrollRowsTo(2);
        mFrame->mEvents.clear();
        mFrame->Wheel(100, 100, c.mAngle);
        ASSERT_TRUE(ProcessUntil([&] { return Navis() > 0 || mFrame->Count(LMouse_Wheel) > 0; }));
        EXPECT_EQ(mMain->First().mY, c.mFirst);
        EXPECT_EQ(Navis(), c.mScrolled ? 1 : 0);
        EXPECT_EQ(mFrame->Count(LMouse_Wheel), c.mScrolled ? 0 : 1) << "passed on when not taken";
        EXPECT_EQ(mNavi->VertBar()->GetValue(), c.mFirst);
        mMain.reset();
        mNavi.reset();
    }
}

TEST_F(LListNaviTest, AMainListTakenAwayEmptiesTheBarAndANewOneTakesItsValueClamped)
{
    Make(LListNavi::kVertBar, {20, 20, 240, 222}, 180, 20, 1, 50);
    mNavi->ScrollRowsTo(20);
    LScrollBar& bar = *mNavi->VertBar();
    auto* widget = static_cast<QScrollBar*>(PlatformControlAccess::Widget(bar.View()));
    ASSERT_TRUE(widget->isEnabled());

    mNavi->SetMainPane(nullptr);
    EXPECT_FALSE(mMain->HasFlags(LPane::kShown));
    EXPECT_EQ(mNavi->MainPane(), nullptr);
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_EQ(bar.Minimum(), 0);
    EXPECT_EQ(bar.Maximum(), 0);
    EXPECT_EQ(bar.Page(), 1);
    EXPECT_FALSE(widget->isEnabled());

    // Back to the old list at row 20, then a list of 12 rows: the bar's 20 clamped to its 2.
    mNavi->SetMainPane(mMain.get());
    EXPECT_TRUE(mMain->HasFlags(LPane::kShown));
    mNavi->ScrollRowsTo(20);
    mOther = MakeList(180, 20, 1, 12);
    mOther->SetState(LPane::kOpHide);
    mNavi->SetMainPane(mOther.get());
    EXPECT_FALSE(mMain->HasFlags(LPane::kShown));
    EXPECT_TRUE(mOther->HasFlags(LPane::kShown));
    EXPECT_EQ(mOther->Rect(), (CLRect{1, 1, 220 - 1 - BarWidth(), 201}));
    EXPECT_EQ(mOther->First().mY, 2);
    EXPECT_EQ(bar.GetValue(), 2);
    EXPECT_EQ(bar.Maximum(), 2);

    // A list that goes first is forgotten, and the navigator carries on without it.
    mOther.reset();
    EXPECT_EQ(mNavi->MainPane(), nullptr);
    mNavi->SetRect({20, 20, 260, 240});
    EXPECT_EQ(bar.Maximum(), 0);
}

TEST_F(LListNaviTest, PreferredSizesAreOneItemPlusTheChrome)
{
    // A vertical bar and a column header 18 high over items of 200 x 20.
    Make(LListNavi::kVertBar, {20, 20, 240, 222}, 200, 20, 1, 30, true);
    LDrawContext context;
    LDrawContext::ForPane(context, mNavi.get());
    LPaneGC port(context);
    const i32 w = BarWidth();
    const i32 barLength = mNavi->VertBar()->PrefHeight(port, 0);
    struct Case {
        i32 mCode;
        i32 mWidth, mHeight;
    };
    const Case cases[] = {
        {-3, 1, 1},
        {-2, 2 + w, barLength + 2},          // no horizontal bar, and no grow box here
        {-1, w + 2, 2 + kHeaderHeight},      // the chrome before the list
        {3, w + 2, 2 + kHeaderHeight},
        {0, 200, 20},                        // one item
        {1, 200 + w + 2, 20 + kHeaderHeight + 2},
        {2, 2 + w, barLength + 2 + kHeaderHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCode);
        EXPECT_EQ(mNavi->PrefWidth(port, c.mCode), c.mWidth);
        EXPECT_EQ(mNavi->PrefHeight(port, c.mCode), c.mHeight);
    }
}

TEST_F(LListNaviTest, ANavigatorShowsItsBorderHeaderListAndBars)
{
    Make(kBothBars, {20, 20, 400, 300}, 110, 20, 6, 40, true);
    mMain->SelectItem({1, 3});
    mNavi->ScrollRowsTo(2);
    // A click on the navigator's own edge asks for the focus; its border then shows it.
    mFrame->Click(20, 150);
    EXPECT_EQ(mFrame->mHolder, mNavi.get());
    EXPECT_TRUE(mNavi->HasFlags(LPane::kFocused));
    ProcessEvents();
    const QImage shot = mFrame->Screenshot("list-navigator");
    ASSERT_FALSE(shot.isNull());
    // The bars are native widgets where the layout put them.
    for (LScrollBar* bar : {mNavi->VertBar(), mNavi->HorzBar()}) {
        QWidget* widget = PlatformControlAccess::Widget(bar->View());
        const CLPoint corner = bar->LocalToWindow(nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->geometry().size(), QSize(bar->Rect().Width(), bar->Rect().Height()));
        EXPECT_EQ(widget->mapTo(widget->window(), QPoint(0, 0)),
                  mFrame->InWindow(corner.mX, corner.mY));
    }
}

}  // namespace
