// Windows and the window manager on Qt's offscreen platform: styles and the native windows they
// make, the window list, what the manager's operations send and what the main loop sees of the
// windows (the key window's target, the front modal dialog, the window under the mouse).

#include "framework/CMacMainLoop.h"
#include "framework/LFrameSpec.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowOrderCache.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// Each test builds RecordingFrames around window or panel styles, drives them through gWindowMgr
// or directly, and checks the native windows, the events the frames recorded and the answers of
// gMainLoop. The window list, the front-to-back order and the key window are shared by the whole
// process, so a window left over from one test would change the next one's results. Frames are
// therefore locals that end with the test body. State that the platform reports through events,
// such as becoming key, is waited for with ProcessUntil before it is checked.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

class LWindowTest : public ::testing::Test {
protected:
    // Runs after the test body's frames are destroyed, so events still queued from them are
    // handled before the next test starts.
    void TearDown() override { ProcessEvents(); }
};

TEST_F(LWindowTest, StylesMakeTheWindowsTheirTablesSay)
{
    struct Case {
        const char* mWhat;
        LWindowStyle* mStyle;
        u32 mMask;
        u32 mLevel;
        bool mTitled, mClosable, mResizable, mDialog, mPanel, mIgnoresMouse, mHides;
    };
    // In these rows mask bit 1 goes with titled and bit 2 with closable: 19 is 16 + 2 + 1, a
    // titled, closable panel. Panel kind 6 has mask 0 and is still a panel, so mPanel can't be
    // derived from the mask alone.
    const Case cases[] = {
        {"a modal dialog", new LWindowStyle(0), 1, 8, true, false, false, true, false, false, false},
        {"the set window", new LWindowStyle(9), 15, 0, true, true, true, false, false, false, false},
        {"no decorations", new LWindowStyle(5), 0, 0, false, false, false, false, false, false, false},
        {"a kind above 12: titled and closable at the normal level", new LWindowStyle(13), 3, 0,
         true, true, false, false, false, false, false},
        {"the part configuration panel", new LPanelStyle(1, 0), 19, 3, true, true, false, false,
         true, false, true},
        {"a panel that stays on screen, raised", new LPanelStyle(3, 3), 31, 4, true, true, true,
         false, true, false, false},
        {"panel kind 6 ignores the mouse", new LPanelStyle(6, 0), 0, 3, false, false, false,
         false, true, true, true},
        {"another panel kind", new LPanelStyle(9, 0), 17, 3, true, false, false, false, true,
         false, true},
    };
    for (const Case& c : cases) {
        LWindowStyleRef style(c.mStyle);
        EXPECT_EQ(style->Mask(), c.mMask) << c.mWhat;
        EXPECT_EQ(style->Level(), c.mLevel) << c.mWhat;
        // The style is asked directly, without an LWindow, so the flags checked below come from
        // the style alone.
        PlatformWindow* native = style->CreateWindow();
        ASSERT_NE(native, nullptr) << c.mWhat;
        const PlatformWindowStyle& made = native->Style();
        EXPECT_EQ(made.mTitled, c.mTitled) << c.mWhat;
        EXPECT_EQ(made.mClosable, c.mClosable) << c.mWhat;
        EXPECT_EQ(made.mResizable, c.mResizable) << c.mWhat;
        EXPECT_EQ(made.mDialog, c.mDialog) << c.mWhat;
        EXPECT_EQ(made.mPanel, c.mPanel) << c.mWhat;
        EXPECT_EQ(made.mIgnoresMouse, c.mIgnoresMouse) << c.mWhat;
        EXPECT_EQ(made.mHidesOnDeactivate, c.mHides) << c.mWhat;
        QWidget* widget = PlatformWindowAccess::Widget(native);
        // Qt's flag is the inverse of titled: a window without a title bar must be frameless.
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::FramelessWindowHint), !c.mTitled) << c.mWhat;
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowTransparentForInput), c.mIgnoresMouse)
            << c.mWhat;
        // Holds for the panel that ignores the mouse too: being transparent for input must not
        // also make a window refuse the focus.
        EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) << c.mWhat;
        // The width a new native window has before anyone sets a content rectangle.
        EXPECT_EQ(native->ContentRect().mRight - native->ContentRect().mLeft, 120) << c.mWhat;
        // No LWindow took this native window over, so the loop has to dispose of it before making
        // the next.
        native->Dispose();
    }
}

TEST_F(LWindowTest, OnlyWindowsWithANativeWindowAreListed)
{
    LFrameSpec child;
    child.InitChild();
    EXPECT_EQ(child.mKind, 1u);
    EXPECT_FALSE(child.mStyle) << "a child frame makes no window";
    // With a null style the LWindow exists but has no native window. Its queries must still
    // answer: not visible, an empty content rectangle, and a frame equal to the content because
    // there are no margins to add.
    RecordingFrame frame(1, nullptr);
    EXPECT_EQ(frame.mWindow->Native(), nullptr);
    EXPECT_FALSE(frame.mWindow->IsVisible());
    EXPECT_EQ(frame.mWindow->ContentRect(), CLRect{});
    EXPECT_EQ(frame.mWindow->FrameForContent({1, 2, 3, 4}), (CLRect{1, 2, 3, 4}));
    // Passing null starts the walk and a null result ends it.
    for (LWindow* w = LWindow::NextInList(nullptr); w; w = LWindow::NextInList(w))
        EXPECT_NE(w, frame.mWindow);
    EXPECT_EQ(LWindowFromNSWindow(nullptr), nullptr);

    RecordingFrame real(1, new LWindowStyle(9));
    EXPECT_EQ(LWindow::NextInList(nullptr), real.mWindow) << "newest first";
    EXPECT_EQ(LWindowFromNSWindow(real.mWindow->Native()), real.mWindow);
    EXPECT_EQ(DefaultFrameSpec().mKind, 1u);
    EXPECT_FALSE(DefaultFrameSpec().mStyle);
}

TEST_F(LWindowTest, TheOwnedObjectGoesWithTheWindow)
{
    struct Owned : LWindowOwned {
        explicit Owned(int& deleted) : mDeleted(deleted) {}
        ~Owned() override { ++mDeleted; }
        int& mDeleted;
    };
    // Declared outside the inner block because the second object still counts its deletion here
    // while the frame is being destroyed.
    int deleted = 0;
    {
        RecordingFrame frame(1, new LWindowStyle(9));
        frame.mWindow->SetOwned(new Owned(deleted));
        frame.mWindow->SetOwned(new Owned(deleted));
        EXPECT_EQ(deleted, 1) << "a replaced object is deleted";
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(LWindowTest, TheFirstSelectSendsTheViewPreferencesAndAPanelIsActivated)
{
    // Never shown before, so this Select both sends the preferences and shows the window. The
    // second Select finds it visible and leaves the count at 1.
    RecordingFrame document(1, new LWindowStyle(9));
    gWindowMgr->Select(document.mWindow);
    EXPECT_EQ(document.Count("CViewPrefs_Changed"), 1);
    EXPECT_TRUE(document.mWindow->IsVisible());
    gWindowMgr->Select(document.mWindow);
    EXPECT_EQ(document.Count("CViewPrefs_Changed"), 1) << "only before it is first shown";

    RecordingFrame panel(2, new LPanelStyle(3, 0));
    gWindowMgr->Select(panel.mWindow);
    // The preferences have to arrive before the activation, so the view is set up by the time it
    // becomes active.
    EXPECT_EQ(panel.Names().front(), "CViewPrefs_Changed");
    EXPECT_EQ(panel.Count("LWindow_Activate"), 1);
    // In front of the document, on the level of panels.
    u32 count = 0;
    // The numbers run from front to back. Exactly two are expected, which also requires that no
    // earlier test left a visible window; the count is asserted before the array is indexed.
    const u64* numbers = LWindowOrderCache::WindowNumbers(count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(numbers[0], panel.mWindow->Native()->Number());
    EXPECT_EQ(FrontNSWindow(), panel.mWindow->Native());
    EXPECT_EQ(NextNSWindowBehind(panel.mWindow->Native()), document.mWindow->Native());
    EXPECT_EQ(NextNSWindowBehind(document.mWindow->Native()), nullptr);

    // Hiding takes the panel out of the order, and the document behind it becomes the front
    // window.
    gWindowMgr->Hide(panel.mWindow);
    EXPECT_FALSE(panel.mWindow->IsVisible());
    EXPECT_EQ(FrontNSWindow(), document.mWindow->Native());
}

TEST_F(LWindowTest, TheMainLoopSeesTheKeyWindowAndTheFrontModalDialog)
{
    // Held by pointer so that the test can destroy it at the end while the dialog still exists.
    auto document = std::make_unique<RecordingFrame>(1, new LWindowStyle(9));
    gWindowMgr->SetWindowContentRect(document->mWindow, {100, 100, 400, 300});
    document->Show();
    ASSERT_TRUE(ProcessUntil([&] { return document->mWindow->Native()->IsKey(); }));
    EXPECT_EQ(gMainLoop->MenuTarget(), document.get()) << "the key window's frame's target";

    RecordingFrame dialog(3, new LWindowStyle(0));
    EXPECT_EQ(gWindowMgr->FindFrontWindowOfKind(3), nullptr) << "a hidden dialog is not in front";
    EXPECT_EQ(gMainLoop->FrontModalFrame(), nullptr);
    // Lies inside the document's {100, 100, 400, 300}: the point {200, 200} is in both windows,
    // {110, 110} only in the document.
    gWindowMgr->SetWindowContentRect(dialog.mWindow, {150, 150, 350, 250});
    dialog.Show();
    EXPECT_EQ(gWindowMgr->FindFrontWindowOfKind(3), dialog.mWindow);
    EXPECT_EQ(gMainLoop->FrontModalFrame(), &dialog);
    ASSERT_TRUE(ProcessUntil([&] { return dialog.mWindow->Native()->IsKey(); }));

    // The dialog is modal: a click into the document does not reach it.
    ProcessFor(150);
    QWidget* behind = PlatformWindowAccess::Widget(document->mWindow->Native());
    // Sent to the QWindow so that it takes Qt's window system path, where modal blocking happens;
    // an event given straight to the widget would bypass it. The point is near the document's
    // corner, clear of the dialog, so only modality can stop the click.
    QTest::mouseClick(behind->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    ProcessEvents();
    EXPECT_EQ(document->Count("LWindow_Click"), 0);
    EXPECT_EQ(document->Count("LWindow_Bkgnd"), 0);

    // Where both windows contain the point, the front one wins; a point outside every window gives
    // null.
    EXPECT_EQ(WindowUnderPoint({200, 200}), dialog.mWindow);
    EXPECT_EQ(WindowUnderPoint({110, 110}), document->mWindow);
    EXPECT_EQ(WindowUnderPoint({5000, 5000}), nullptr);

    gWindowMgr->Hide(dialog.mWindow);
    EXPECT_EQ(gMainLoop->FrontModalFrame(), nullptr);
    EXPECT_EQ(gWindowMgr->WindowKind(document->mWindow), 1u);
    EXPECT_TRUE(gWindowMgr->IsWindow(document->mWindow));
    // Only the address is kept. IsWindow has to answer for a window that is already destroyed, so
    // it is given the pointer purely for comparison.
    LWindow* gone = document->mWindow;
    document.reset();
    EXPECT_FALSE(gWindowMgr->IsWindow(gone));
}

}  // namespace
