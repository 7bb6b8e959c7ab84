// Drag and drop on Qt's offscreen platform with real Qt events: drops from other programs sent
// to a window's content view as Qt delivers them (files from a file manager as text/uri-list,
// the application's private type refused from elsewhere, a window that refuses every drop,
// the leave of a pane the mouse left), the registration that two drop targets of a window
// share, and the 4-pixel rule of a drag begun with real mouse events. Drags between windows of
// the application run under Xvfb (DragDropXvfbTest), as the offscreen platform has no drags.

#include "foundation/VolumeUrl.h"
#include "framework/LDropTracker.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/DropTestPanes.h"
#include "tests/framework/RecordingPanes.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A window with one drop pane (window coordinates {20, 20, 120, 120}) and an empty area beside.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFrame = std::make_unique<DropFrame>();
        mFrame->mWindow->SetContentRect({100, 100, 400, 300});
        mFrame->Show();
        ASSERT_TRUE(ProcessUntil([&] { return mFrame->mWindow->Native()->IsKey(); }));
        mOwner = std::make_unique<DropOwner>(mFrame.get());
        mPane = std::make_unique<LDropPane>(mOwner.get(), mFrame.get(), 1);
        mFrame->Adopt(mPane.get(), {20, 20, 120, 120});
        // Presses count once the window has been key for a while.
        ProcessFor(MWindowView::kFirstMouseMs + 50);
    }
    void TearDown() override
    {
        mPane.reset();
        mOwner.reset();
        mFrame.reset();
        ProcessEvents();
    }

    QWidget* Content() { return PlatformWindowAccess::ContentWidget(mFrame->mWindow->Native()); }

    // A drag from another program: enter and moves at each point of the content view, then
    // the drop at the last; whether the drop was taken.
    bool DropFromElsewhere(QMimeData& data, const std::vector<QPoint>& path,
                           Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QWidget* view = Content();
        QDragEnterEvent enter(path.front(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        for (const QPoint& at : path) {
            QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
            mMoveAccepted.push_back(move.isAccepted());
        }
        QDropEvent drop(path.back(), actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<DropFrame> mFrame;
    std::unique_ptr<DropOwner> mOwner;
    std::unique_ptr<LDropPane> mPane;
    std::vector<bool> mMoveAccepted;
};

TEST_F(DragDropTest, FilesFromAFileManagerArriveAsTheirLocalVolumeUrls)
{
    mOwner->mTakesFiles = true;
    struct Case {
        const char* mWhat;
        const char* mUriList;
        std::vector<const char*> mPaths;  // POSIX paths of the files that arrive
    };
    // RFC 2483 lists; RFC 8089 file URIs; RFC 3986 escapes.
    const Case cases[] = {
        {"a space escaped", "file:///home/ann/My%20Set.txs\r\n", {"/home/ann/My Set.txs"}},
        {"escapes of UTF-8 and of a percent sign",
         "file:///tmp/%E2%82%AC%2025%25.txs\r\n", {"/tmp/\xE2\x82\xAC 25%.txs"}},
        {"several files, localhost among them",
         "file:///tmp/a.txs\r\nfile://localhost/tmp/b.txs\r\n", {"/tmp/a.txs", "/tmp/b.txs"}},
        {"files of other hosts do not count",
         "file://nas/share/x.txs\r\nfile:///tmp/c.txs\r\n", {"/tmp/c.txs"}},
        {"nothing local: refused", "file://nas/share/x.txs\r\nhttp://h/y\r\n", {}},
    };
    for (const Case& c : cases) {
        mOwner->mFiles.clear();
        mOwner->mEvents.clear();
        QMimeData data;
        data.setData("text/uri-list", QByteArray(c.mUriList));
        const bool taken = DropFromElsewhere(data, {QPoint(50, 50), QPoint(60, 60)});
        EXPECT_EQ(taken, !c.mPaths.empty()) << c.mWhat;
        std::vector<std::string> expected;
        for (const char* path : c.mPaths)
            expected.push_back(PosixPathToVolumeUrl(path).CStr());
        EXPECT_EQ(mOwner->mFiles, expected) << c.mWhat;
        EXPECT_FALSE(mPane->IsHighlighted()) << c.mWhat;
    }
}

TEST_F(DragDropTest, TheApplicationsPrivateTypeFromAnotherProgramIsRefused)
{
    QMimeData data;
    data.setData(ScrapMimeType(TestDragType()).CStr(), QByteArray("rows"));
    EXPECT_FALSE(DropFromElsewhere(data, {QPoint(50, 50), QPoint(55, 55)}));
    EXPECT_EQ(mMoveAccepted, (std::vector<bool>{false, false}));
    EXPECT_TRUE(mOwner->mBytes.empty());
    // The pane saw the drag, set no feedback, and was not dropped on.
    EXPECT_EQ(mOwner->mEvents,
              (std::vector<std::string>{"LDropPane_Enter", "LDropPane_Drag", "LDropPane_Drag",
                                        "LDropPane_Drag"}));
}

TEST_F(DragDropTest, AWindowWhoseChainTakesTheEnterRefusesEveryDrop)
{
    mOwner->mTakesFiles = true;
    mFrame->mOnEvent = [](LEvent& e) { return e.Is(LDrop_EnterWin); };
    QMimeData data;
    data.setData("text/uri-list", QByteArray("file:///tmp/a.txs\r\n"));
    EXPECT_FALSE(DropFromElsewhere(data, {QPoint(50, 50)}));
    EXPECT_TRUE(mOwner->mEvents.empty());
    mFrame->mOnEvent = nullptr;
}

TEST_F(DragDropTest, LeavingAPaneThatTookTheDragTellsItAndOutsideNothingIsTaken)
{
    mOwner->mTakesFiles = true;
    QMimeData data;
    data.setData("text/uri-list", QByteArray("file:///tmp/a.txs\r\n"));
    // Over the pane, then beside it, where the drop lands.
    EXPECT_FALSE(DropFromElsewhere(data, {QPoint(50, 50), QPoint(200, 150)}));
    EXPECT_EQ(mMoveAccepted, (std::vector<bool>{true, false}));
    EXPECT_EQ(mOwner->mEvents,
              (std::vector<std::string>{"LDropPane_Enter", "LDropPane_Drag", "LDropPane_Drag",
                                        "LDropPane_Leave"}));
    EXPECT_FALSE(mPane->IsHighlighted());
    EXPECT_FALSE(AnyDropTarget());
}

TEST_F(DragDropTest, TwoDropTargetsOfAWindowShareOneRegistration)
{
    PlatformWindow* native = mFrame->mWindow->Native();
    LDrop* drop = FindDrop(native);
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(Content()->acceptDrops());
    {
        RecordingPane other(mFrame.get(), mFrame.get());
        LDropTracker tracker(&other);
        EXPECT_EQ(FindDrop(native), drop);
        mPane.reset();
        EXPECT_EQ(FindDrop(native), drop) << "the tracker still holds it";
        EXPECT_TRUE(Content()->acceptDrops());
    }
    EXPECT_EQ(FindDrop(native), nullptr);
    EXPECT_FALSE(Content()->acceptDrops());
}

TEST_F(DragDropTest, ADropPaneDestroyedWhileADragIsOverItIsForgotten)
{
    mOwner->mTakesFiles = true;
    RecordingPane other(mFrame.get(), mFrame.get());
    LDropTracker keepsTheWindowRegistered(&other);
    QMimeData data;
    data.setData("text/uri-list", QByteArray("file:///tmp/a.txs\r\n"));
    QWidget* view = Content();
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(enter.isAccepted());
    ASSERT_EQ(FindDrop(mFrame->mWindow->Native())->Target(), mPane.get());
    mFrame->mChildren.clear();
    mPane.reset();
    EXPECT_FALSE(AnyDropTarget());
    // The drag goes on over where the pane was, and ends there: nothing is taken.
    QDragMoveEvent move(QPoint(55, 55), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPoint(55, 55), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(mOwner->mFiles.empty());
}

TEST_F(DragDropTest, ADragNeedsFourPixelsOfMovementAndThreeAreAClick)
{
    DragSource source(mFrame.get(), "rows");
    mFrame->mOnEvent = [&](LEvent& e) {
        if (e.Is(LWindow_Click))
            new CDragger(&source);
        return false;
    };
    QWindow* window = PlatformWindowAccess::Widget(mFrame->mWindow->Native())->windowHandle();
    QWidget* view = Content();
    struct Case {
        int mDx;
        int mDy;
        bool mDrag;
    };
    const Case cases[] = {
        {3, 0, false}, {0, -3, false}, {-3, 3, false},
        {4, 0, true},  {0, -4, true},  {-4, 2, true},
    };
    int stamp = 1000;
    for (const Case& c : cases) {
        source.mDrags = source.mEnds = 0;
        const QPoint start = view->mapTo(view->window(), QPoint(200, 100));
        const QPoint moved = start + QPoint(c.mDx, c.mDy);
        auto send = [&](QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button,
                        QEvent::Type type) {
            qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, button, type,
                                Qt::NoModifier, stamp += 10);
            ProcessEvents();
        };
        send(start, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        send(moved, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        send(moved, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        EXPECT_EQ(source.mDrags, c.mDrag ? 1 : 0) << c.mDx << ", " << c.mDy;
        EXPECT_EQ(source.mEnds, 1) << c.mDx << ", " << c.mDy;
        EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    }
    mFrame->mOnEvent = nullptr;
}

}  // namespace
