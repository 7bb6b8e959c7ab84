// The window bridge on Qt's offscreen platform, with real Qt events sent to real windows
// through the window system's entry points (QTest's, which deliver as the platform does): a
// close request refused and reported, the context-menu request and its press as one event,
// the first-mouse rule, keys down then as characters, Tab and Backtab for the framework,
// native children without clicks, coalesced drags, live-resize limits, exact repainting, and
// windows deleted inside their own click handler.

#include "framework/LWindowPlacer.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kResizableStyle = 9;   // titled, closable, miniaturizable, resizable
constexpr u32 kFixedStyle = 3;       // titled, closable, miniaturizable

// Longer than the first-mouse interval: a wait, never a measurement.
constexpr int kSettleMs = MWindowView::kFirstMouseMs + 50;

// Records the moves and the release the mouse sends the capture of a drag (not the cursor
// questions).
class CaptureRecorder : public LHandler {
public:
    // Its end reaches the application, which forgets it as the capture.
    CaptureRecorder() : LHandler(gApplication) {}
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LMouse_Move) || event.Is(LMouse_Release))
            mEvents.push_back({event.mName, gMouse->Location(), 0});
        LEvent::Consume(event);
        return event;
    }
    std::vector<RecordedEvent> mEvents;
};

class WindowBridgeTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessEvents(); }

    // A shown frame of the style whose window is key and has settled for clicks.
    std::unique_ptr<RecordingFrame> ShowKey(u32 style, const CLRect& content = {100, 100, 400, 300})
    {
        auto frame = std::make_unique<RecordingFrame>(1, new LWindowStyle(style));
        frame->mWindow->SetContentRect(content);
        frame->Show();
        EXPECT_TRUE(ProcessUntil([&] { return frame->mWindow->Native()->IsKey(); }));
        EXPECT_TRUE(ProcessUntil([&] { return !frame->mPainted.empty(); }));
        ProcessFor(kSettleMs);
        frame->mEvents.clear();
        return frame;
    }

    static QWindow* Handle(RecordingFrame& frame)
    {
        return PlatformWindowAccess::Widget(frame.mWindow->Native())->windowHandle();
    }
    static QWidget* Content(RecordingFrame& frame)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(frame.mWindow->Native());
        EXPECT_EQ(PlatformContentViewAccess::Widget(frame.mWindow->ContentView()), content);
        return content;
    }
    // A point of the content view in the coordinates of the window (below a menu bar).
    static QPoint InWindow(RecordingFrame& frame, int x, int y)
    {
        return Content(frame)->mapTo(Content(frame)->window(), QPoint(x, y));
    }
    static CLPoint OnScreen(RecordingFrame& frame, int x, int y)
    {
        const QPoint p = Content(frame)->mapToGlobal(QPoint(x, y));
        return {p.x(), p.y()};
    }
};

TEST_F(WindowBridgeTest, ACloseRequestIsRefusedAndReportedToTheFrame)
{
    auto frame = ShowKey(kResizableStyle);
    EXPECT_FALSE(Handle(*frame)->close());
    ProcessEvents();
    EXPECT_EQ(frame->Count("LWindow_Close"), 1);
    EXPECT_TRUE(frame->mWindow->IsVisible());
}

TEST_F(WindowBridgeTest, TheRightPressAndItsContextRequestAreOneEventAndTheNextClickIsDelivered)
{
    auto frame = ShowKey(kResizableStyle);
    QTest::mouseClick(Handle(*frame), Qt::RightButton, {}, InWindow(*frame, 30, 40));
    QTest::mouseClick(Handle(*frame), Qt::LeftButton, {}, InWindow(*frame, 60, 70));
    ProcessEvents();
    EXPECT_EQ(frame->Count("LWindow_Context"), 1);
    ASSERT_EQ(frame->Count("LWindow_Click"), 1) << "the click after the menu request";
    for (const RecordedEvent& e : frame->mEvents) {
        if (e.mName == "LWindow_Context") {
            EXPECT_EQ(e.mMouse, OnScreen(*frame, 30, 40));
        } else if (e.mName == "LWindow_Click") {
            EXPECT_EQ(e.mMouse, OnScreen(*frame, 60, 70));
        }
    }
    // The keyboard's menu key asks too (the xcb platform sends this for it), at the mouse.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), QCursor::pos());
    QCoreApplication::sendEvent(Content(*frame), &menuKey);
    EXPECT_EQ(frame->Count("LWindow_Context"), 2);
}

TEST_F(WindowBridgeTest, APressIntoAWindowThatIsNotKeyIsNotAClick)
{
    auto back = ShowKey(kResizableStyle, {50, 50, 250, 200});
    auto front = ShowKey(kResizableStyle, {300, 50, 500, 200});
    ASSERT_FALSE(back->mWindow->Native()->IsKey());
    QTest::mouseClick(Handle(*back), Qt::LeftButton, {}, InWindow(*back, 10, 10));
    ProcessEvents();
    EXPECT_EQ(back->Count("LWindow_Bkgnd"), 1);
    EXPECT_EQ(back->Count("LWindow_Click"), 0);

    // Once key for a while, a press is a click.
    gWindowMgr->Select(back->mWindow);
    ASSERT_TRUE(ProcessUntil([&] { return back->mWindow->Native()->IsKey(); }));
    ProcessFor(kSettleMs);
    QTest::mouseClick(Handle(*back), Qt::LeftButton, {}, InWindow(*back, 10, 10));
    ProcessEvents();
    EXPECT_EQ(back->Count("LWindow_Click"), 1);
}

TEST_F(WindowBridgeTest, TheFirstMouseRule)
{
    struct Case {
        const char* mWhat;
        bool mFloating;
        bool mWasKey;
        bool mHasBeenKey;
        LTicks mBecameKey;
        LTicks mNow;
        bool mAccepts;
    };
    const Case cases[] = {
        {"key for long enough", false, true, true, 1000, 1100, true},
        {"key for less than 0.1 s", false, true, true, 1000, 1099, false},
        {"not key when pressed (the press before the activation)", false, false, true, 0, 5000,
         false},
        {"never key", false, true, false, 0, 5000, false},
        {"a floating panel always", true, false, false, 0, 0, true},
        {"across the tick counter's wrap", false, true, true, 0xFFFFFFC0u, 0x40u, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MWindowView::AcceptsFirstMouse(c.mFloating, c.mWasKey, c.mHasBeenKey,
                                                 c.mBecameKey, c.mNow),
                  c.mAccepts)
            << c.mWhat;
}

TEST_F(WindowBridgeTest, AFloatingPanelTakesClicksWithoutBeingKey)
{
    auto panel = std::make_unique<RecordingFrame>(2, new LPanelStyle(3, 0));
    panel->mWindow->SetContentRect({600, 100, 700, 200});
    panel->Show();
    auto document = ShowKey(kResizableStyle);
    ASSERT_FALSE(panel->mWindow->Native()->IsKey());
    EXPECT_EQ(panel->Count("LWindow_Activate"), 1) << "a panel is activated when selected";
    QTest::mouseClick(Handle(*panel), Qt::LeftButton, {}, InWindow(*panel, 5, 5));
    ProcessEvents();
    EXPECT_EQ(panel->Count("LWindow_Click"), 1);
}

TEST_F(WindowBridgeTest, AnUnconsumedKeyDownComesAgainAsACharacterAndAConsumedOneDoesNot)
{
    auto frame = ShowKey(kResizableStyle);
    QTest::keyClick(Handle(*frame), Qt::Key_A);
    ProcessEvents();
    // The character reached the application unused, so the menus were refreshed to look for
    // a plain key equivalent.
    EXPECT_EQ(frame->Names(), (std::vector<std::string>{"LKeyboard_Down", "LKeyboard_Char",
                                                        "LMenuBar_Ready", "LKeyboard_Up"}));
    EXPECT_EQ(frame->mEvents[1].mChar, 'a');

    frame->mEvents.clear();
    frame->mOnEvent = [](LEvent& e) { return e.Is(LKeyboard_Down); };
    QTest::keyClick(Handle(*frame), Qt::Key_B);
    ProcessEvents();
    EXPECT_EQ(frame->Names(), (std::vector<std::string>{"LKeyboard_Down", "LKeyboard_Up"}));
}

TEST_F(WindowBridgeTest, TheCharacterOfAKeyWhoseTargetWentWithTheDownGoesToTheTargetThereIsNow)
{
    auto frame = ShowKey(kResizableStyle);
    // The focused pane's target, which goes when it handles a key down and passes it on.
    class Vanishing : public LHandler {
    public:
        explicit Vanishing(RecordingFrame* frame) : LHandler(frame), mFrame(frame) {}
        LEvent HandleEvent(LEvent event) override
        {
            if (!event.Is(LKeyboard_Down))
                return LHandler::HandleEvent(event);
            LHandler* next = mNext;
            mFrame->mTarget = nullptr;
            delete this;
            return LEvent::Forward(event, next);
        }
        RecordingFrame* mFrame;
    };
    frame->mTarget = new Vanishing(frame.get());
    QTest::keyClick(Handle(*frame), Qt::Key_C);
    ProcessEvents();
    EXPECT_EQ(frame->Names(), (std::vector<std::string>{"LHandler_Destructing", "LKeyboard_Down",
                                                        "LKeyboard_Char", "LMenuBar_Ready",
                                                        "LKeyboard_Up"}));
    EXPECT_EQ(frame->mEvents[2].mChar, 'c') << "to the frame, the target now";
}

TEST_F(WindowBridgeTest, TabAndBacktabReachTheFrameAndQtsFocusStaysPut)
{
    auto frame = ShowKey(kResizableStyle);
    QWidget* content = Content(*frame);
    auto* first = new QLineEdit(content);
    auto* second = new QLineEdit(content);
    first->setGeometry(10, 10, 80, 20);
    second->setGeometry(10, 40, 80, 20);
    first->show();
    second->show();
    ASSERT_EQ(QApplication::focusWidget(), content);
    QTest::keyClick(Handle(*frame), Qt::Key_Tab);
    QTest::keyClick(Handle(*frame), Qt::Key_Backtab, Qt::ShiftModifier);
    ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), content);
    std::vector<u8> downs;
    for (const RecordedEvent& e : frame->mEvents) {
        if (e.mName == "LKeyboard_Down")
            downs.push_back(e.mChar);
    }
    // Back-tab with Shift held reads as Tab with Shift.
    EXPECT_EQ(downs, (std::vector<u8>{9, 9}));
    EXPECT_TRUE(gKeyboard->IsShift());
}

TEST_F(WindowBridgeTest, NativeChildrenNeverTakeAClick)
{
    auto frame = ShowKey(kResizableStyle);
    auto* button = new QPushButton("native", Content(*frame));
    button->setGeometry(10, 10, 100, 30);
    button->show();
    bool pressed = false;
    QObject::connect(button, &QPushButton::pressed, [&] { pressed = true; });
    QTest::mouseClick(Handle(*frame), Qt::LeftButton, {}, InWindow(*frame, 20, 20));
    ProcessEvents();
    EXPECT_FALSE(pressed);
    EXPECT_EQ(frame->Count("LWindow_Click"), 1);
}

TEST_F(WindowBridgeTest, DragMovesAreCoalescedIntoTheNewestAndComeBeforeTheRelease)
{
    auto frame = ShowKey(kResizableStyle);
    CaptureRecorder capture;
    frame->mOnEvent = [&](LEvent& e) {
        if (e.Is(LWindow_Click))
            gMainLoop->SetCapture(&capture);
        return false;
    };
    QWindow* window = Handle(*frame);
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(*frame, 10, 10));
    ASSERT_EQ(gMouse->CaptureHandler(), &capture);
    // Moves that arrive from the window system while the program is busy: delivered one after
    // another without the event loop coming back in between (QTest's own calls would let it).
    int stamp = 100000;
    auto move = [&](int x, int y, QEvent::Type type = QEvent::MouseMove) {
        const QPointF local = InWindow(*frame, x, y);
        const bool up = type == QEvent::MouseButtonRelease;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local),
                            up ? Qt::NoButton : Qt::LeftButton,
                            up ? Qt::LeftButton : Qt::NoButton, type, Qt::NoModifier, ++stamp);
    };
    for (int i = 1; i <= 5; ++i)
        move(10 + 10 * i, 10 + i);
    EXPECT_TRUE(capture.mEvents.empty()) << "held until the loop comes back";
    ProcessEvents();
    ASSERT_EQ(capture.mEvents.size(), 1u);
    EXPECT_EQ(capture.mEvents[0].mName, "LMouse_Move");
    EXPECT_EQ(capture.mEvents[0].mMouse, OnScreen(*frame, 60, 15));

    // Moves still held when the button goes up are delivered first.
    move(80, 20);
    move(90, 25);
    move(90, 25, QEvent::MouseButtonRelease);
    ASSERT_EQ(capture.mEvents.size(), 3u);
    EXPECT_EQ(capture.mEvents[1].mName, "LMouse_Move");
    EXPECT_EQ(capture.mEvents[1].mMouse, OnScreen(*frame, 90, 25));
    EXPECT_EQ(capture.mEvents[2].mName, "LMouse_Release");
    EXPECT_EQ(gMouse->CaptureHandler(), nullptr);
    ProcessEvents();
    EXPECT_EQ(capture.mEvents.size(), 3u);
}

TEST_F(WindowBridgeTest, LiveResizingKeepsTheFramesMinimumAndItsSnapping)
{
    auto frame = ShowKey(kResizableStyle);
    frame->mOnEvent = [](LEvent& e) {
        if (e.Is(LWindowPlacer_Grow)) {
            static_cast<LWindowPlacer*>(e.mSender)->SetMinSize(200, 150);
            return true;
        }
        if (e.Is(LWindowPlacer_Sizing)) {
            auto* placer = static_cast<LWindowPlacer*>(e.mSender);
            // Snaps to tens, never below the minimum.
            placer->SetSize(std::max(200, placer->Width() / 10 * 10),
                            std::max(150, placer->Height() / 10 * 10));
            return true;
        }
        return false;
    };
    QWindow* window = Handle(*frame);
    QWidget* content = Content(*frame);
    struct Case {
        QSize mProposed;  // the content size the desktop gives
        QSize mExpected;
    };
    const Case cases[] = {
        {{50, 40}, {200, 150}},
        {{333, 227}, {330, 220}},
        {{100000, 100000}, {0, 0}},  // 0: no larger than the desktop without decorations
    };
    for (const Case& c : cases) {
        const int bar = window->height() - content->height();
        window->resize(c.mProposed.width(), c.mProposed.height() + bar);
        ASSERT_TRUE(ProcessUntil([&] { return content->size() != QSize(300, 200); }));
        ProcessEvents();
        LWindowPlacer desktop(frame->mWindow, true);
        if (c.mExpected.isEmpty()) {
            EXPECT_LE(content->width(), desktop.MaxWidth());
            EXPECT_LE(content->height(), desktop.MaxHeight());
        } else {
            EXPECT_EQ(content->size(), c.mExpected) << c.mProposed.width();
        }
        EXPECT_GE(frame->Count("LWindow_Place"), 1);
        window->resize(300, 200 + bar);
        ProcessUntil([&] { return content->size() == QSize(300, 200); });
    }
    EXPECT_EQ(frame->mWindow->ContentRect().Width(), 300);
}

TEST_F(WindowBridgeTest, InvalidatingARegionRepaintsExactlyItsBoundsSoonOrAtOnce)
{
    auto frame = ShowKey(kFixedStyle);
    frame->mPainted.clear();
    LRegionRef region = LRegion::FromRect({10, 10, 30, 25});
    LRegion::Union(region, LRegion::FromRect({50, 40, 60, 60}));
    frame->mColor = 0xFFE0A020;
    frame->mWindow->InvalidateRegion(region);
    EXPECT_TRUE(frame->mPainted.empty()) << "soon, not at once";
    frame->mWindow->DisplayNow();
    ASSERT_FALSE(frame->mPainted.empty()) << "at once when asked";
    ASSERT_EQ(frame->mPainted[0].size(), 1u);
    const PlatformRect painted = frame->mPainted[0][0];
    EXPECT_EQ(FromPlatformRect(painted), (CLRect{10, 10, 60, 60}));

    // What the window shows (the platform's own copy), not a fresh rendering.
    QWidget* widget = PlatformWindowAccess::Widget(frame->mWindow->Native());
    const QImage shot = widget->screen()->grabWindow(widget->winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "window-bridge-invalidated");
    const int bar = shot.height() - Content(*frame)->height();
    EXPECT_EQ(shot.pixel(20, bar + 20) & 0xFFFFFF, 0xE0A020u) << "the invalidated area";
    EXPECT_EQ(shot.pixel(100, bar + 100) & 0xFFFFFF, 0x3070C0u) << "left as it was";
}

TEST_F(WindowBridgeTest, AWindowDeletedInItsOwnClickHandlerGetsNothingMore)
{
    auto frame = ShowKey(kResizableStyle);
    QPointer<QWidget> widget = PlatformWindowAccess::Widget(frame->mWindow->Native());
    QPointer<QWidget> content = Content(*frame);
    QWindow* window = widget->windowHandle();
    // The handler takes the event: its sender, the window, is gone.
    frame->mOnEvent = [&](LEvent& e) {
        if (!e.Is(LWindow_Click))
            return false;
        gWindowMgr->HideAndDelete(frame->mWindow);
        frame->mWindow = nullptr;
        return true;
    };
    // Straight from the window system, without the event loop coming back afterwards.
    auto press = [&](QPointF at) {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, 1000);
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, 1010);
    };
    press(QPointF(20, 20));
    ASSERT_EQ(frame->mWindow, nullptr);
    ASSERT_FALSE(widget.isNull()) << "the native window goes later";
    EXPECT_FALSE(widget->isVisible());
    const size_t seen = frame->mEvents.size();
    press(QPointF(30, 30));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(content, &key);
    window->close();
    ProcessEvents();
    EXPECT_EQ(frame->mEvents.size(), seen);
    EXPECT_TRUE(widget.isNull());
}

TEST_F(WindowBridgeTest, AFrameDeletedWithItsWindowInItsOwnClickHandlerDoesNotCrash)
{
    auto owned = ShowKey(kResizableStyle);
    RecordingFrame* frame = owned.release();
    QPointer<QWidget> widget = PlatformWindowAccess::Widget(frame->mWindow->Native());
    bool deleted = false;
    frame->mOnEvent = [&](LEvent& e) {
        if (!e.Is(LWindow_Click))
            return false;
        deleted = true;
        delete frame;  // nothing of the frame is touched after this
        return true;
    };
    QTest::mouseClick(widget->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(deleted);
    ProcessEvents();
    EXPECT_TRUE(widget.isNull());
}

}  // namespace
