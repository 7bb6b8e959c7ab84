// The list drag helpers in a real window on Qt's offscreen platform: presses that become drags
// (held still on an unselected item, at once on a selected one) with real Qt mouse events, a
// click on a selected item that ends without a drag, drops from another program as real Qt
// drag events (a copy at the nearest row boundary under the insertion mark, a link frame with
// Shift, refusal), drags of the list's own rows through the drag callbacks the platform makes
// meanwhile (a move, but not onto the rows' own place), the autoscroll near an edge on the
// test's clock, and where a move lands once the dragged rows are taken out. Screenshots are
// saved under test-artifacts/.

#include "controls/CListDragDropHelper.h"
#include "controls/CScrollHelper.h"
#include "framework/CDragger.h"
#include "framework/LKeyboard.h"
#include "tests/controls/ItemRegions.h"
#include "tests/controls/ListDragTestSupport.h"
#include "tests/framework/CLRectPrint.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using listdrag::DragList;
using listdrag::HereDrag;
using listdrag::HereSource;
using listdrag::TestClock;
using testsupport::ProcessEvents;
using D = CDragDropHelper;
using H = CListDragDropHelper;
using M = CCellSelection;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// One column of rows 200 x 20 in a list of 200 x 200 pixels at (20, 20): ten rows shown.
constexpr CLRect kListRect{20, 20, 220, 220};
constexpr i32 kItemHeight = 20;

// The centre of row r with the list unscrolled, in the content.
constexpr CLPoint Row(i32 r)
{
    return {kListRect.mLeft + 100, kListRect.mTop + kItemHeight * r + kItemHeight / 2};
}
// A point 3 pixels below row boundary b (its nearest boundary is b).
constexpr CLPoint Boundary(i32 b)
{
    return {kListRect.mLeft + 100, kListRect.mTop + kItemHeight * b + 3};
}

class CListDragDropHelperTest : public ::testing::Test {
protected:
    void SetUp() override { gMouse->SetModifiers(0); }
    void TearDown() override
    {
        mHelper.reset();
        mList.reset();
        mFrame.reset();
        gMouse->SetModifiers(0);
        ProcessEvents();
    }

    void Open(u32 mode, i32 rows, u32 flags = 0, u32 axis = LListPane::kRows)
    {
        mFrame = std::make_unique<listdrag::DropHostFrame>();
        mList = std::make_unique<DragList>(mFrame.get(), mode);
        mList->SetRect(kListRect);
        mList->SetItemSize(200, kItemHeight);
        mList->InsertCols(0, 1);
        mList->InsertRows(0, rows);
        mHelper = std::make_unique<CListDragDropHelper>(mList.get(), axis, flags);
        mList->mHelper = mHelper.get();
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 400, 360}));
        mList->ClearRecords();
    }

    void Press(const CLPoint& p, Qt::KeyboardModifiers modifiers = {})
    {
        mFrame->Press(p.mX, p.mY, modifiers);
    }
    void Release(const CLPoint& p)
    {
        mFrame->Release(p.mX, p.mY);
        ProcessEvents();
    }
    QWidget* Content() { return PlatformWindowAccess::ContentWidget(mFrame->mWindow->Native()); }

    // A drag from another program, offering copy and move, over the content at the points with
    // the keys held; whether each move was accepted, and the drop's action (IgnoreAction when
    // refused).
    Qt::DropAction DragFromElsewhere(const std::vector<CLPoint>& path, std::vector<bool>* accepted,
                                     bool drop = true, Qt::KeyboardModifiers keys = {})
    {
        QMimeData data;
        data.setData("text/uri-list", QByteArray("file:///tmp/a.txs\r\n"));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        const QPoint first(path.front().mX, path.front().mY);
        QDragEnterEvent enter(first, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(Content(), &enter);
        for (const CLPoint& p : path) {
            QDragMoveEvent move(QPoint(p.mX, p.mY), actions, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(Content(), &move);
            if (accepted)
                accepted->push_back(move.isAccepted());
        }
        if (!drop)
            return Qt::IgnoreAction;
        QDropEvent dropped(QPoint(path.back().mX, path.back().mY), actions, &data, Qt::NoButton,
                           keys);
        QCoreApplication::sendEvent(Content(), &dropped);
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }

    std::unique_ptr<listdrag::DropHostFrame> mFrame;
    std::unique_ptr<DragList> mList;
    std::unique_ptr<CListDragDropHelper> mHelper;  // goes before its list
};

TEST_F(CListDragDropHelperTest, AnUnselectedItemHeldStillBecomesADragAndAMoveBeforeThatSelects)
{
    Open(M::kExtended, 20);
    TestClock clock;
    Press(Row(3));
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 3, 1, 4}}))
        << "the list takes the press as a click";
    clock.Advance(H::kPressDelayMs - 1);
    EXPECT_EQ(mHelper->Dragger(), nullptr);
    clock.Advance(1);
    ASSERT_NE(mHelper->Dragger(), nullptr);
    EXPECT_EQ(gMouse->CaptureHandler(), mHelper->Dragger());
    EXPECT_EQ(mHelper->Source(), (CLPoint{0, 3}));
    EXPECT_EQ(mList->mAnswers.back(), (DragList::Answer{"LTimer_Expire", H::kDragStarted}));
    // Released where it was: no drag happened, the dragger goes and the selection stays.
    Release(Row(3));
    EXPECT_EQ(mHelper->Dragger(), nullptr);
    EXPECT_EQ(mHelper->Source(), (CLPoint{-1, -1}));
    EXPECT_EQ(mList->mAnswers.back(), (DragList::Answer{"CDragger_End", H::kConsumed}));
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 3, 1, 4}}));

    // Moving before the delay: the list selects by dragging and no drag starts.
    mList->mAnswers.clear();
    Press(Row(5));
    const CLPoint to = Row(7);
    mFrame->Drag(to.mX, to.mY);
    clock.Advance(5000);
    EXPECT_EQ(mHelper->Dragger(), nullptr);
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 5, 1, 8}}));
    Release(to);
    EXPECT_EQ(mList->Count(H::kDragStarted), 0);

    // Released before the delay: the press ends as the click it was.
    mList->mAnswers.clear();
    Press(Row(9));
    Release(Row(9));
    clock.Advance(0);
    EXPECT_EQ(mList->mAnswers, (std::vector<DragList::Answer>{{"LTimer_Expire", H::kClickEnded}}));
    EXPECT_EQ(mHelper->Dragger(), nullptr);
    EXPECT_FALSE(mHelper->PressTimer().IsRunning());
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 9, 1, 10}}));
}

TEST_F(CListDragDropHelperTest, ASelectedItemDragsAtOnceAndAClickOnItMakesItTheOnlySelection)
{
    Open(M::kExtended, 20);
    TestClock clock;
    auto selectTwoToFour = [&] {
        mList->SetSelection(LRegion::FromRect({0, 2, 1, 5}));
        mList->mAnswers.clear();
    };
    struct Case {
        const char* mWhat;
        bool mReleaseFirst;   // released before the timer could fire
        bool mMoveAway;       // dragged 10 pixels once the dragger is there
        std::vector<CLRect> mSelection;
        std::vector<DragList::Answer> mAnswers;
    };
    const Case cases[] = {
        {"pressed, the drag ready, released", false, false, {{0, 3, 1, 4}},
         {{"LMouse_Click", H::kConsumed}, {"LTimer_Expire", H::kDragStarted},
          {"CDragger_End", H::kClickEnded}}},
        {"released before the drag could start", true, false, {{0, 3, 1, 4}},
         {{"LMouse_Click", H::kConsumed}, {"LTimer_Expire", H::kClickEnded}}},
        // The offscreen platform ends every drag at once, with nothing dropped.
        {"dragged away", false, true, {{0, 2, 1, 5}},
         {{"LMouse_Click", H::kConsumed}, {"LTimer_Expire", H::kDragStarted},
          {"CDragger_Drag", H::kNeedsPayload}, {"CDragger_End", H::kConsumed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        selectTwoToFour();
        Press(Row(3));
        EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 2, 1, 5}}))
            << "a press keeps the selection";
        if (c.mReleaseFirst)
            Release(Row(3));
        clock.Advance(0);
        if (c.mMoveAway) {
            ASSERT_NE(mHelper->Dragger(), nullptr);
            const CLPoint away = Row(3);
            mFrame->Drag(away.mX, away.mY + 10);
        }
        if (!c.mReleaseFirst)
            Release(Row(3));
        EXPECT_EQ(RectsOf(mList->Selection()), c.mSelection);
        EXPECT_EQ(mList->mAnswers, c.mAnswers);
        EXPECT_EQ(mHelper->Dragger(), nullptr);
        EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    }
    EXPECT_EQ(mFrame->mHolder, mList.get()) << "the click asked for the focus";
}

TEST_F(CListDragDropHelperTest, ADropFromAnotherProgramIsACopyAtTheRowBoundaryTheMarkShows)
{
    Open(M::kExtended, 20);
    std::vector<bool> accepted;
    // Near the top of row 3 and then of row 5: the mark follows to boundary 5.
    const Qt::DropAction action = DragFromElsewhere({Boundary(3), Boundary(5)}, &accepted, false);
    EXPECT_EQ(action, Qt::IgnoreAction);
    EXPECT_EQ(accepted, (std::vector<bool>{true, true}));
    ASSERT_TRUE(mHelper->IsMarkShown());
    EXPECT_EQ(mHelper->MarkPos(), (CLPoint{0, 5}));
    EXPECT_EQ(mHelper->MarkKindNow(), u32(CDragDropHelper::kLineAbove));
    EXPECT_EQ(mHelper->Feedback(), LDrop::kFeedbackCopy) << "not from this list: a copy";
    EXPECT_EQ(RectsOf(mHelper->MarkRegion()), (std::vector<CLRect>{{20, 118, 220, 122}}));
    EXPECT_GE(mList->mSenses, 2) << "the target announced to the list itself";
    ProcessEvents();
    const QImage shot = mFrame->Screenshot("list-drop-mark");
    const QColor mark = shot.pixelColor(120, mFrame->mContentTop + 120);
    const QColor row = shot.pixelColor(120, mFrame->mContentTop + 110);
    EXPECT_NE(mark, row) << "the mark is drawn across the list";

    // Dropped at boundary 5.
    mList->mAnswers.clear();
    accepted.clear();
    EXPECT_EQ(DragFromElsewhere({Boundary(5)}, &accepted), Qt::CopyAction);
    EXPECT_EQ(mList->mDrops, (std::vector<DragList::DropSeen>{{{0, 5}, 3}}));
    EXPECT_FALSE(mHelper->IsMarkShown());

    // A list that does not accept the drag shows no mark and takes no drop.
    mList->mDrops.clear();
    mList->mAcceptMode = 0;
    accepted.clear();
    EXPECT_EQ(DragFromElsewhere({Boundary(2), Boundary(4)}, &accepted), Qt::IgnoreAction);
    EXPECT_EQ(accepted, (std::vector<bool>{false, false}));
    EXPECT_FALSE(mHelper->IsMarkShown());
    EXPECT_TRUE(mList->mDrops.empty());
}

TEST_F(CListDragDropHelperTest, ShiftFramesTheItemUnderTheMouseOnlyWhereTheListTakesLinks)
{
    struct Case {
        const char* mWhat;
        u32 mFlags;
        CLPoint mAt;
        bool mTaken;
        CLPoint mMark;
        u32 mKind;
        u32 mFeedback;
        u32 mOperation;
        Qt::KeyboardModifiers mDragKeys = Qt::ShiftModifier;  // in the drag's events
        u32 mMouseKeys = 0;  // the mouse object's, which no event of a drag updates
    };
    const Case cases[] = {
        {"a link onto row 4", H::kLinkWithShift, Boundary(4), true, {0, 4}, D::kItemFrame,
         LDrop::kFeedbackCopyPlus, 4},
        {"below the last row: nothing to link", H::kLinkWithShift, Row(7), false, {-1, -1},
         D::kItemFrame, LDrop::kFeedbackNone, 0},
        {"without the flag Shift is a copy", 0, Boundary(4), true, {0, 4}, D::kLineAbove,
         LDrop::kFeedbackCopy, 3},
        {"Shift on the mouse from before the drag only: a copy", H::kLinkWithShift, Boundary(4),
         true, {0, 4}, D::kLineAbove, LDrop::kFeedbackCopy, 3, Qt::NoModifier, LKeyboard::kShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Open(M::kExtended, 6, c.mFlags);
        gMouse->SetModifiers(c.mMouseKeys);
        std::vector<bool> accepted;
        DragFromElsewhere({c.mAt}, &accepted, false, c.mDragKeys);
        EXPECT_EQ(accepted, (std::vector<bool>{c.mTaken}));
        EXPECT_EQ(mHelper->MarkPos(), c.mMark);
        EXPECT_EQ(mHelper->MarkKindNow(), c.mKind);
        EXPECT_EQ(mHelper->Feedback(), c.mFeedback);
        if (c.mKind == CDragDropHelper::kItemFrame && c.mTaken) {
            // The ring 2 pixels wide inside row 4's rectangle.
            LRegionRef ring = LRegion::FromRect({20, 100, 220, 120});
            LRegion::Subtract(ring, LRegion::FromRect({22, 102, 218, 118}));
            EXPECT_TRUE(LRegion::Equals(mHelper->MarkRegion(), ring));
            ProcessEvents();
            mFrame->Screenshot("list-link-frame");
        }
        const Qt::DropAction action = DragFromElsewhere({c.mAt}, nullptr, true, c.mDragKeys);
        EXPECT_EQ(action, c.mTaken ? Qt::CopyAction : Qt::IgnoreAction);
        if (c.mTaken)
            EXPECT_EQ(mList->mDrops, (std::vector<DragList::DropSeen>{{c.mMark, c.mOperation}}));
        else
            EXPECT_TRUE(mList->mDrops.empty());
        gMouse->SetModifiers(0);
        mHelper.reset();
        mList.reset();
        mFrame.reset();
        ProcessEvents();
    }
}

TEST_F(CListDragDropHelperTest, ARowOfThisListMovesButNotOntoItsOwnPlace)
{
    struct Case {
        const char* mWhat;
        i32 mBoundary;
        u32 mSourceMask;
        bool mKeepOwnPlace;
        std::vector<DragList::DropSeen> mDrops;
        u32 mDragKeys = 0;   // held in the drag's events
        u32 mMouseKeys = 0;  // the mouse object's, which no event of a drag updates
    };
    // What a drag of the application allows, and a source that allows copy alone.
    const u32 copyMove =
        kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;
    const Case cases[] = {
        {"above itself", 2, copyMove, false, {}},
        {"below itself", 3, copyMove, false, {}},
        {"elsewhere: a move", 5, copyMove, false, {{{0, 5}, 2}}},
        {"to the top: a move", 0, copyMove, false, {{{0, 0}, 2}}},
        {"its own place, kept", 2, copyMove, true, {{{0, 2}, 2}}},
        {"a source that only copies", 3, kPlatformDragCopy, false, {{{0, 3}, 3}}},
        {"its own place with Shift held in the drag", 3, copyMove, false, {{{0, 3}, 2}},
         kPlatformShiftKey},
        {"its own place with Shift on the mouse from before", 3, copyMove, false, {}, 0,
         LKeyboard::kShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Open(M::kExtended, 8);
        TestClock clock;
        mList->SelectItem({0, 2});
        Press(Row(2));
        clock.Advance(0);
        ASSERT_NE(mHelper->Dragger(), nullptr);
        if (c.mKeepOwnPlace)
            mHelper->SetDragPayload(new LScrapData, true);
        HereSource source;
        HereDrag drag(*mFrame, source, c.mSourceMask);
        drag.mModifiers = c.mDragKeys;
        gMouse->SetModifiers(c.mMouseKeys);
        const CLPoint at = Boundary(c.mBoundary);
        drag.Enter(at.mX, at.mY);
        const u32 over = drag.Move(at.mX, at.mY);
        EXPECT_EQ(over, c.mSourceMask == kPlatformDragCopy ? kPlatformDragCopy : kPlatformDragMove);
        EXPECT_EQ(mHelper->MarkPos(), (CLPoint{0, c.mBoundary}));
        const u32 done = drag.DropAt(at.mX, at.mY);
        EXPECT_EQ(mList->mDrops, c.mDrops);
        EXPECT_EQ(done != 0, !c.mDrops.empty());
        Release(Row(2));
        EXPECT_EQ(mHelper->Dragger(), nullptr);
        mHelper.reset();
        mList.reset();
        mFrame.reset();
        ProcessEvents();
    }
}

TEST_F(CListDragDropHelperTest, ADragHeldNearTheBottomScrollsAtTheKeyRepeatPaceUntilItLeaves)
{
    Open(M::kExtended, 30);
    TestClock clock;
    // 5 pixels above the bottom edge, inside its margin of min(200 / 4, 8) = 8 pixels.
    const CLPoint nearBottom{120, kListRect.mBottom - 5};
    DragFromElsewhere({nearBottom}, nullptr, false);
    ASSERT_TRUE(mHelper->IsMarkShown());
    EXPECT_EQ(mHelper->Scroller().Dy(), 1);
    clock.Advance(KeyRepeatDelay() - 1);
    EXPECT_EQ(mList->First(), (CLPoint{0, 0}));
    clock.Advance(1);
    EXPECT_EQ(mList->First(), (CLPoint{0, 1}));
    clock.Advance(KeyRepeatDelay() - 1);
    EXPECT_EQ(mList->First(), (CLPoint{0, 1}));
    clock.Advance(1);
    EXPECT_EQ(mList->First(), (CLPoint{0, 2}));
    for (int i = 0; i < 3; ++i)
        clock.Advance(KeyRepeatInterval());
    EXPECT_EQ(mList->First(), (CLPoint{0, 5}));
    // Up to the last row and no further.
    for (int i = 0; i < 40; ++i)
        clock.Advance(KeyRepeatInterval());
    EXPECT_EQ(mList->First(), (CLPoint{0, 20}));

    // In the middle the scrolling stops; near the top it starts upwards.
    QMimeData data;
    auto moveTo = [&](const CLPoint& p) {
        QDragMoveEvent move(QPoint(p.mX, p.mY), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(Content(), &move);
    };
    moveTo({120, 120});
    EXPECT_EQ(mHelper->Scroller().Ticks(), 0);
    clock.Advance(5000);
    EXPECT_EQ(mList->First(), (CLPoint{0, 20}));
    moveTo({120, kListRect.mTop + 2});
    EXPECT_EQ(mHelper->Scroller().Dy(), -1);
    clock.Advance(KeyRepeatDelay());
    EXPECT_EQ(mList->First(), (CLPoint{0, 19}));
    // Leaving stops it.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(Content(), &leave);
    EXPECT_FALSE(mHelper->IsMarkShown());
    EXPECT_FALSE(mHelper->Scroller().RepeatTimer().IsRunning());
    clock.Advance(5000);
    EXPECT_EQ(mList->First(), (CLPoint{0, 19}));
}

TEST_F(CListDragDropHelperTest, AHelperDeletedUnderADragLetsTheDragLeaveFirst)
{
    Open(M::kExtended, 20);
    DragFromElsewhere({Boundary(3)}, nullptr, false);
    ASSERT_TRUE(mHelper->IsMarkShown());
    std::vector<DragList::Answer>& answers = mList->mAnswers;
    answers.clear();
    int leaves = 0;
    mList->mHook = [&](u32, LEvent& event) {
        leaves += event.Is(LDrop_Leave);
        return false;
    };
    mHelper.reset();
    mList->mHelper = nullptr;
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(AnyDropTarget());
    // The drag goes on over the list, which takes nothing now.
    QMimeData data;
    QDragMoveEvent move(QPoint(Boundary(4).mX, Boundary(4).mY), Qt::CopyAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Content(), &move);
    EXPECT_FALSE(move.isAccepted());
}

TEST_F(CListDragDropHelperTest, EachMarkKindHasItsRegionCutToTheList)
{
    Open(M::kExtended, 20);
    // Items of 200 x 20 from (20, 20); the list {20, 20, 220, 220}; marks 2 pixels each side
    // of a line, rings 2 pixels wide inside their rectangle.
    auto ring = [](const CLRect& outer) {
        LRegionRef r = LRegion::FromRect(outer);
        LRegion::Subtract(r, LRegion::FromRect({outer.mLeft + 2, outer.mTop + 2, outer.mRight - 2,
                                                outer.mBottom - 2}));
        return r;
    };
    struct Case {
        const char* mWhat;
        CLPoint mItem;
        u32 mKind;
        LRegionRef mRegion;
    };
    const Case cases[] = {
        {"a line above row 3", {0, 3}, CDragDropHelper::kLineAbove,
         LRegion::FromRect({20, 78, 220, 82})},
        {"a line above row 0, cut at the list's top", {0, 0}, CDragDropHelper::kLineAbove,
         LRegion::FromRect({20, 20, 220, 22})},
        {"a line below the last row shown, cut at the bottom", {0, 10}, CDragDropHelper::kLineAbove,
         LRegion::FromRect({20, 218, 220, 220})},
        {"a line left of column 0, cut at the left", {0, 2}, CDragDropHelper::kLineLeft,
         LRegion::FromRect({20, 60, 22, 80})},
        {"a frame around row 2", {0, 2}, CDragDropHelper::kItemFrame, ring({20, 60, 220, 80})},
        {"a frame across the list", {0, 2}, CDragDropHelper::kRowFrame, ring({20, 60, 220, 80})},
        {"a frame down the list", {0, 2}, CDragDropHelper::kColumnFrame, ring({20, 20, 220, 220})},
        {"no mark without a place", {-1, 2}, CDragDropHelper::kItemFrame, LRegionRef()},
    };
    mHelper->BeginMark(0);
    for (const Case& c : cases) {
        mHelper->UpdateMark(0, c.mItem, c.mKind);
        EXPECT_TRUE(LRegion::Equals(mHelper->MarkRegion(), c.mRegion))
            << c.mWhat << ": " << ::testing::PrintToString(RectsOf(mHelper->MarkRegion()));
    }
}

TEST(CScrollHelperTest, TheMarginsAroundTheInnerAreaGiveTheDirectionAndInsideItStops)
{
    CScrollHelper scroller(nullptr);
    // A rectangle of 100 x 200 with margins of 8: the inner area is {8, 8, 92, 192}.
    const CLRect rect{0, 0, 100, 200};
    struct Case {
        CLPoint mAt;
        i32 mDx;
        i32 mDy;
        bool mRunning;
    };
    const Case cases[] = {
        {{50, 100}, 0, 0, false}, {{8, 8}, 0, 0, false},    {{91, 191}, 0, 0, false},
        {{7, 100}, -1, 0, true},  {{92, 100}, 1, 0, true},  {{50, 7}, 0, -1, true},
        {{50, 192}, 0, 1, true},  {{3, 195}, -1, 1, true},  {{99, 0}, 1, -1, true},
    };
    for (const Case& c : cases) {
        scroller.Track(c.mAt, rect, 8, 8);
        EXPECT_EQ(scroller.Dx(), c.mDx) << c.mAt.mX << ", " << c.mAt.mY;
        EXPECT_EQ(scroller.Dy(), c.mDy) << c.mAt.mX << ", " << c.mAt.mY;
        EXPECT_EQ(scroller.RepeatTimer().IsRunning(), c.mRunning) << c.mAt.mX << ", " << c.mAt.mY;
        EXPECT_EQ(scroller.Ticks(), c.mRunning ? 1 : 0);
    }
    scroller.Stop();
}

TEST(CListDragDropHelperMoveTarget, ADropLandsWhereItWouldOnceTheDraggedItemsAreTakenOut)
{
    struct Case {
        const char* mWhat;
        std::vector<CLRect> mSelection;
        CLPoint mPosition;
        CLPoint mTarget;
    };
    // Expected values by hand: a vector of the rows with the selected ones taken out.
    const Case cases[] = {
        {"rows 2 and 3 to boundary 5", {{0, 2, 1, 4}}, {0, 5}, {0, 3}},
        {"rows 2 and 3 to boundary 1", {{0, 2, 1, 4}}, {0, 1}, {0, 1}},
        {"onto a selected row", {{0, 2, 1, 4}}, {0, 3}, {-1, -1}},
        {"just below the selection", {{0, 2, 1, 4}}, {0, 4}, {-1, -1}},
        {"just above it", {{0, 2, 1, 4}}, {0, 2}, {-1, -1}},
        {"rows 1 and 4 to boundary 7", {{0, 1, 1, 2}, {0, 4, 1, 5}}, {0, 7}, {0, 5}},
        {"rows 1 and 4 to boundary 3", {{0, 1, 1, 2}, {0, 4, 1, 5}}, {0, 3}, {0, 2}},
        {"column 1 to boundary 4", {{1, 0, 2, 1}}, {4, 0}, {3, 0}},
        {"column 1 to boundary 2", {{1, 0, 2, 1}}, {2, 0}, {-1, -1}},
        {"nothing selected", {}, {0, 3}, {0, 3}},
        // Whole rows of a list of two columns: a row counts once, however many cells it has.
        {"rows 2 and 3 of two columns to boundary 5", {{0, 2, 2, 4}}, {0, 5}, {0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CListDragDropHelper::MoveTarget(c.mPosition, Rects(c.mSelection)), c.mTarget)
            << c.mWhat;
}

}  // namespace
