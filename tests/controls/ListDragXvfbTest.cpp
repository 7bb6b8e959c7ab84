// A row dragged within its list with a real QDrag on an X server of the test's own (Xvfb, the
// xcb platform): a press on a selected row and a move start the drag, moves inside the drag's
// own loop bring it over a row boundary of the same list, and the release drops it there: a
// move to the boundary the insertion mark showed; dropped on its own place, nothing; with Shift
// pressed during the drag, a link onto the row under the mouse. The mouse
// is moved through the window system's entry point while the drag runs; a timer cancels a drag
// that does not end. Skipped (77) where Xvfb cannot start.

#include "framework/native/MWindowView.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformGuiApp.h"
#include "tests/controls/ItemRegions.h"
#include "tests/controls/ListDragTestSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <QDrag>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using listdrag::DragList;
using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr int kGiveUpMs = 5000;  // a guard against a hang, not a measurement
constexpr CLRect kListRect{20, 20, 220, 220};

class ListDragXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFrame = std::make_unique<listdrag::DropHostFrame>();
        mList = std::make_unique<DragList>(mFrame.get(), CCellSelection::kExtended);
        mList->SetRect(kListRect);
        mList->SetItemSize(200, 20);
        mList->InsertCols(0, 1);
        mList->InsertRows(0, 8);
        mHelper = std::make_unique<CListDragDropHelper>(mList.get(), LListPane::kRows, 0);
        mList->mHelper = mHelper.get();
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 400, 360}));
    }
    void TearDown() override
    {
        mHelper.reset();
        mList.reset();
        mFrame.reset();
        ProcessEvents();
    }

    QPoint Global(int x, int y)
    {
        return PlatformWindowAccess::ContentWidget(mFrame->mWindow->Native())
            ->mapToGlobal(QPoint(x, y));
    }
    void Mouse(QPoint global, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type,
               Qt::KeyboardModifiers keys = {})
    {
        QWindow* window = mFrame->Handle();
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, buttons, button, type,
                            keys, mStamp += 20);
    }

    // Presses row 1 (selected alone), moves to start the drag, and inside the drag moves to y
    // of the list's middle column and releases there, holding the keys from the first move in
    // the drag on; true when the drag ended.
    bool DragRowOneTo(int y, Qt::KeyboardModifiers keys = {})
    {
        mList->SelectItem({0, 1});
        const QPoint press = Global(120, kListRect.mTop + 30);
        Mouse(press, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        if (!ProcessUntil([&] { return mHelper->Dragger() != nullptr; }))
            return false;
        const QPoint over = Global(120, y - 6);
        const QPoint there = Global(120, y);
        QTimer::singleShot(100, [&] {
            Mouse(over, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, keys);
        });
        QTimer::singleShot(200, [&] {
            Mouse(there, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, keys);
        });
        QTimer::singleShot(300, [&] {
            Mouse(there, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, keys);
        });
        QTimer::singleShot(kGiveUpMs, [] { QDrag::cancel(); });
        Mouse(press + QPoint(0, 8), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        return ProcessUntil([&] { return mList->Count(CListDragDropHelper::kNeedsPayload) == 1 &&
                                         mHelper->Dragger() == nullptr; },
                            kGiveUpMs + 1000);
    }

    std::unique_ptr<listdrag::DropHostFrame> mFrame;
    std::unique_ptr<DragList> mList;
    std::unique_ptr<CListDragDropHelper> mHelper;  // goes before its list
    int mStamp = 100000;
};

TEST_F(ListDragXvfbTest, ARowDraggedWithinItsListLandsWhereTheMarkShowed)
{
    // Just below boundary 4.
    ASSERT_TRUE(DragRowOneTo(kListRect.mTop + 4 * 20 + 3));
    EXPECT_EQ(mList->mDrops, (std::vector<DragList::DropSeen>{{{0, 4}, 2}}));
    EXPECT_EQ(CListDragDropHelper::MoveTarget(mList->mDrops.front().mTarget, mList->Selection()),
              (CLPoint{0, 3}))
        << "row 1 taken out, boundary 4 is row 3";
    EXPECT_FALSE(mHelper->IsMarkShown());
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    EXPECT_FALSE(PlatformDrag::IsRunning());
}

TEST_F(ListDragXvfbTest, ARowDroppedOnItsOwnPlaceStaysWhereItIs)
{
    // Just below boundary 2: the row after it.
    ASSERT_TRUE(DragRowOneTo(kListRect.mTop + 2 * 20 + 3));
    EXPECT_GT(mList->mSenses, 0) << "the drag came over the list";
    EXPECT_EQ(mHelper->MarkPos(), (CLPoint{0, 2}));
    EXPECT_TRUE(mList->mDrops.empty());
    EXPECT_EQ(RectsOf(mList->Selection()), (std::vector<CLRect>{{0, 1, 1, 2}}));
    EXPECT_FALSE(PlatformDrag::IsRunning());
}

TEST_F(ListDragXvfbTest, ShiftPressedDuringTheDragLinksOntoTheRowUnderTheMouse)
{
    // A list that takes links; Shift goes down once the drag runs, so only the drag's own
    // events carry it (the mouse object saw the press without it).
    mHelper = std::make_unique<CListDragDropHelper>(mList.get(), LListPane::kRows,
                                                    CListDragDropHelper::kLinkWithShift);
    mList->mHelper = mHelper.get();
    // Inside row 4, just below boundary 4.
    ASSERT_TRUE(DragRowOneTo(kListRect.mTop + 4 * 20 + 3, Qt::ShiftModifier));
    EXPECT_EQ(mList->mDrops, (std::vector<DragList::DropSeen>{{{0, 4}, 4}})) << "a link onto row 4";
    EXPECT_FALSE(gMouse->IsShift());
    EXPECT_FALSE(PlatformDrag::IsRunning());
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    PlatformChildProcess server;
    std::string display;
    if (!testsupport::StartXvfbDisplay(server, display)) {
        std::printf("Skipped: Xvfb could not start.\n");
        return 77;
    }
    int result = 1;
    {
        PlatformGuiApp app(argc, argv);
        if (app.IsValid())
            result = RUN_ALL_TESTS();
    }
    server.Stop();
    return result;
}
