// Drags between two windows of the application on a real X server (our own Xvfb, the xcb
// platform): a press and a move in one window start a real QDrag of the private type, moves
// over the other window and a release drop it on a drop pane there, which reads the bytes;
// the source learns the operation. A local-only drag works the same inside the application.
// The mouse is moved through the window system's entry point while the drag's own event loop
// runs; a timer cancels a drag that does not end. Skipped (77) where Xvfb cannot start.

#include "framework/native/MWindowView.h"
#include "platform/PlatformChildProcess.h"
#include "platform/PlatformDrag.h"
#include "platform/PlatformGuiApp.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/DropTestPanes.h"
#include "tests/support/WindowTestEnvironment.h"
#include "tests/support/XvfbDisplay.h"

#include <QDrag>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr int kGiveUpMs = 5000;  // a guard against a hang, not a measurement

class DragDropXvfbTest : public ::testing::Test {
protected:
    std::unique_ptr<DropFrame> Show(const CLRect& content)
    {
        auto frame = std::make_unique<DropFrame>();
        frame->mWindow->SetContentRect(content);
        frame->Show();
        EXPECT_TRUE(ProcessUntil([&] { return frame->mWindow->Native()->IsKey(); }));
        return frame;
    }
    static QWindow* Handle(DropFrame& frame)
    {
        return PlatformWindowAccess::Widget(frame.mWindow->Native())->windowHandle();
    }
    static QPoint Global(DropFrame& frame, int x, int y)
    {
        return PlatformWindowAccess::ContentWidget(frame.mWindow->Native())
            ->mapToGlobal(QPoint(x, y));
    }
    // The mouse as the window system reports it, to window at a global point.
    void Mouse(QWindow* window, QPoint global, Qt::MouseButtons buttons, Qt::MouseButton button,
               QEvent::Type type)
    {
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, buttons, button, type,
                            Qt::NoModifier, mStamp += 20);
    }

    // Drags from the source pane of one window onto the drop pane of the other.
    void DragAcross(u32 flags)
    {
        auto from = Show({100, 100, 400, 300});
        auto to = Show({500, 100, 800, 300});
        DragSource source(from.get(), "rows 1..3", flags);
        from->Adopt(&source, {20, 20, 120, 120});
        DropOwner owner(to.get());
        LDropPane pane(&owner, to.get(), 1);
        to->Adopt(&pane, {20, 20, 200, 150});
        from->mOnEvent = [&](LEvent& e) {
            if (e.Is(LWindow_Click))
                new CDragger(&source);
            return false;
        };
        gWindowMgr->Select(from->mWindow);
        ASSERT_TRUE(ProcessUntil([&] { return from->mWindow->Native()->IsKey(); }));
        ProcessFor(MWindowView::kFirstMouseMs + 50);

        QWindow* window = Handle(*from);
        // Inside the drag's own loop: over the other window, a move there, the release.
        const QPoint over = Global(*to, 60, 60);
        const QPoint there = Global(*to, 80, 70);
        QTimer::singleShot(100, [&] { Mouse(window, over, Qt::LeftButton, Qt::NoButton,
                                            QEvent::MouseMove); });
        QTimer::singleShot(200, [&] { Mouse(window, there, Qt::LeftButton, Qt::NoButton,
                                            QEvent::MouseMove); });
        QTimer::singleShot(300, [&] { Mouse(window, there, Qt::NoButton, Qt::LeftButton,
                                            QEvent::MouseButtonRelease); });
        QTimer::singleShot(kGiveUpMs, [] { QDrag::cancel(); });

        Mouse(window, Global(*from, 50, 50), Qt::LeftButton, Qt::LeftButton,
              QEvent::MouseButtonPress);
        Mouse(window, Global(*from, 60, 55), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        ASSERT_TRUE(ProcessUntil([&] { return source.mEnds == 1; }, kGiveUpMs + 1000));

        EXPECT_EQ(source.mDrags, 1);
        EXPECT_EQ(source.mResult, CDragger::kEndedWith);
        EXPECT_EQ(source.mOperation, kPlatformDragCopy);
        EXPECT_EQ(owner.mBytes, "rows 1..3");
        EXPECT_TRUE(owner.mFromHere);
        ASSERT_FALSE(owner.mEvents.empty());
        EXPECT_EQ(owner.mEvents.front(), "LDropPane_Enter");
        EXPECT_EQ(owner.mEvents.back(), "LDropPane_Drop");
        EXPECT_FALSE(pane.IsHighlighted());
        EXPECT_FALSE(PlatformDrag::IsRunning());
        from->mOnEvent = nullptr;
        ProcessEvents();
    }

    int mStamp = 100000;
};

TEST_F(DragDropXvfbTest, ADragOfThePrivateTypeGoesFromOneWindowToAnother)
{
    DragAcross(0);
}

TEST_F(DragDropXvfbTest, ALocalOnlyDragReachesAnotherWindowOfTheApplication)
{
    DragAcross(1);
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
