// Placing windows on real screens of Qt's offscreen platform, one executable run on three
// layouts (ctest gives the configuration; each test skips the layouts it is not about):
//
//   one-screen-1440x900.json   main {0, 0, 1440, 900}
//   two-screens.json           main {0, 0, 800, 600}, side {800, -100, 1824, 668}
//   huge-side-screen.json      main {0, 0, 1440, 900}, wall {1440, 0, 61440, 40000}
//
// The offscreen platform puts frame margins of 2 on every side of a decorated window and has
// no panels, so visible frames are the screens' bounds. Expected numbers below follow from
// those: a content rectangle is kept 2 inside the visible area on every side.

#include "framework/LFrameSpec.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/LWindowPlacer.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformScreens.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr i32 kMargin = 2;
constexpr u32 kResizableStyle = 9;

enum class Layout { kOther, kOne, kTwo, kHuge };

Layout CurrentLayout()
{
    std::vector<PlatformScreen> screens;
    if (!PlatformGetScreens(screens))
        return Layout::kOther;
    const auto bounds = [&](size_t i) {
        const PlatformRect& r = screens[i].mBounds;
        return CLRect{r.mLeft, r.mTop, r.mRight, r.mBottom};
    };
    if (screens.size() == 1 && bounds(0) == CLRect{0, 0, 1440, 900})
        return Layout::kOne;
    if (screens.size() == 2 && bounds(1) == CLRect{800, -100, 1824, 668})
        return Layout::kTwo;
    if (screens.size() == 2 && bounds(1) == CLRect{1440, 0, 61440, 40000})
        return Layout::kHuge;
    return Layout::kOther;
}

#define REQUIRE_LAYOUT(layout)                                                                     \
    if (CurrentLayout() != (layout))                                                               \
    GTEST_SKIP() << "another screen layout"

class LWindowPlacerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window that has been on screen teaches the margins that windows assume before.
        mFrame = std::make_unique<RecordingFrame>(1, new LWindowStyle(kResizableStyle));
        mFrame->mWindow->SetContentRect({100, 100, 400, 300});
        mFrame->Show();
        ASSERT_TRUE(ProcessUntil([&] { return mFrame->mWindow->FrameRect().mTop == 98; }))
            << "the offscreen platform's margins";
    }
    void TearDown() override
    {
        mFrame.reset();
        ProcessEvents();
    }

    LWindow* Window() { return mFrame->mWindow; }

    std::unique_ptr<RecordingFrame> mFrame;
};

TEST_F(LWindowPlacerTest, OnA1440x900DisplayTheLimitsLeaveRoomForTheDecorations)
{
    REQUIRE_LAYOUT(Layout::kOne);
    LWindowPlacer placer(Window(), false);
    EXPECT_EQ(placer.Width(), 300);
    EXPECT_EQ(placer.Height(), 200);
    EXPECT_EQ(placer.MinWidth(), 40);
    EXPECT_EQ(placer.MinHeight(), 40);
    EXPECT_EQ(placer.MaxWidth(), 1440 - 2 * kMargin);
    EXPECT_EQ(placer.MaxHeight(), 900 - 2 * kMargin);
    EXPECT_EQ(placer.LargestContent(), (CLRect{2, 2, 1438, 898}));

    // A menu bar above the content is part of the frame, like a taller title bar.
    auto* bar = new QMenuBar;
    bar->addMenu("File");
    PlatformWindowAccess::SetMenuBar(Window()->Native(), bar);
    ProcessEvents();
    EXPECT_EQ(Window()->ContentRect(), (CLRect{100, 100, 400, 300})) << "the content stays";
    const i32 barHeight = bar->height();
    ASSERT_GT(barHeight, 0);
    EXPECT_EQ(Window()->FrameRect().mTop, 100 - barHeight - kMargin);
    LWindowPlacer withBar(Window(), false);
    EXPECT_EQ(withBar.MaxHeight(), 900 - 2 * kMargin - barHeight);
    EXPECT_EQ(withBar.LargestContent().mTop, kMargin + barHeight);

    const QImage shot = PlatformWindowAccess::Widget(Window()->Native())->grab().toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "window-with-menu-bar");
}

TEST_F(LWindowPlacerTest, TheMinimumAndTheLimitsStayWithinTheMaximum)
{
    REQUIRE_LAYOUT(Layout::kOne);
    LWindowPlacer placer(Window(), false);
    placer.SetMinSize(5000, 100);
    EXPECT_EQ(placer.MinWidth(), placer.MaxWidth());
    EXPECT_EQ(placer.MinHeight(), 100);
    placer.SetLimits(300, 200, 9000, 600);
    EXPECT_EQ(placer.MaxWidth(), 1436) << "not above the maximum so far";
    EXPECT_EQ(placer.MaxHeight(), 600);
    EXPECT_EQ(placer.MinWidth(), 300);

    LWindowPlacer none(nullptr, true);
    EXPECT_EQ(none.MaxWidth() | none.MinWidth() | none.Width(), 0);
}

TEST_F(LWindowPlacerTest, StoredRectanglesFarOffScreenHugeOrNegativeComeBackOnScreen)
{
    REQUIRE_LAYOUT(Layout::kOne);
    struct Case {
        const char* mWhat;
        CLRect mStored;
        CLRect mPlaced;  // all of it, or only left and top for a window too large
        bool mFits;
    };
    const Case cases[] = {
        {"on screen stays", {100, 100, 500, 400}, {100, 100, 500, 400}, true},
        {"far right and below", {5000, 5000, 5400, 5300}, {1038, 598, 1438, 898}, true},
        {"far left and above", {-3000, -3000, -2600, -2700}, {2, 2, 402, 302}, true},
        {"the title bar above the screen", {100, 0, 500, 300}, {100, 2, 500, 302}, true},
        {"wider than the screen keeps its left edge", {-500, 100, 2500, 400}, {2, 100, 0, 0},
         false},
        {"huge, from far negative to far positive",
         {-2147483000, -2147483000, 2147483000, 2147483000}, {2, 2, 0, 0}, false},
        {"the largest rectangle there is", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {2, 2, 0, 0}, false},
        {"inverted", {900, 700, 100, 100}, {900, 700, 0, 0}, false},
    };
    // A window that is not shown: the platform never paints a huge one, and never moves it by
    // rules of its own.
    RecordingFrame hidden(1, new LWindowStyle(kResizableStyle));
    for (const Case& c : cases) {
        gWindowMgr->SetWindowContentRect(hidden.mWindow, c.mStored);
        const CLRect placed = hidden.mWindow->ContentRect();
        EXPECT_EQ(placed.mLeft, c.mPlaced.mLeft) << c.mWhat;
        EXPECT_EQ(placed.mTop, c.mPlaced.mTop) << c.mWhat;
        if (c.mFits) {
            EXPECT_EQ(placed, c.mPlaced) << c.mWhat;
        }
    }
}

TEST_F(LWindowPlacerTest, KeepingAHugeRectangleOnScreenKeepsItsLeftAndTopEdgesVisible)
{
    REQUIRE_LAYOUT(Layout::kOne);
    struct Case {
        CLRect mContent;
        CLRect mExpected;
    };
    // Moves that take an edge past the 32-bit range stop at its end.
    const Case cases[] = {
        {{-2147483000, 0, 2147483000, 100}, {2, 2, INT32_MAX, 102}},
        {{0, -2147483000, 100, 2147483000}, {2, 2, 102, INT32_MAX}},
        {{2147483000, 2147483000, 2147483600, 2147483600}, {838, 298, 1438, 898}},
    };
    for (const Case& c : cases) {
        CLRect content = c.mContent;
        gWindowMgr->KeepRectOnScreen(Window(), content);
        EXPECT_EQ(content, c.mExpected) << c.mContent;
    }
}

TEST_F(LWindowPlacerTest, OnTwoScreensTheDesktopIsTheirUnionAndWindowsStayOnTheirDisplay)
{
    REQUIRE_LAYOUT(Layout::kTwo);
    LWindowPlacer whole(Window(), true);
    EXPECT_EQ(whole.MaxWidth(), 1824 - 2 * kMargin);
    EXPECT_EQ(whole.MaxHeight(), 768 - 2 * kMargin);
    EXPECT_EQ(whole.LargestContent(), (CLRect{2, -98, 1822, 666}));

    gWindowMgr->SetWindowContentRect(Window(), {1000, 0, 1300, 200});
    LWindowPlacer side(Window(), false);
    EXPECT_EQ(side.MaxWidth(), 1024 - 2 * kMargin);
    EXPECT_EQ(side.LargestContent(), (CLRect{802, -98, 1822, 666}));

    struct Case {
        const char* mWhat;
        CLRect mStored;
        CLRect mPlaced;
    };
    const Case cases[] = {
        {"past the side display's right edge", {1700, 0, 1900, 200}, {1622, 0, 1822, 200}},
        {"in the gap above the main display: onto the main one", {100, -90, 300, -10},
         {100, 2, 300, 82}},
        {"mostly on the side display keeps to it", {700, -50, 1000, 100},
         {802, -50, 1102, 100}},
        {"far below both: the main display", {100, 5000, 300, 5100}, {100, 498, 300, 598}},
    };
    RecordingFrame hidden(1, new LWindowStyle(kResizableStyle));
    for (const Case& c : cases) {
        gWindowMgr->SetWindowContentRect(hidden.mWindow, c.mStored);
        EXPECT_EQ(hidden.mWindow->ContentRect(), c.mPlaced) << c.mWhat;
    }
    // A shown window ends up there too, once the platform has moved it.
    gWindowMgr->SetWindowContentRect(Window(), {1700, 10, 1900, 210});
    ASSERT_TRUE(ProcessUntil([&] { return Window()->ContentRect().mLeft == 1622; }));
    EXPECT_EQ(Window()->ContentRect(), (CLRect{1622, 10, 1822, 210}));
}

TEST_F(LWindowPlacerTest, OverlapsBeyondThirtyTwoBitsStillFindTheLargerDisplay)
{
    REQUIRE_LAYOUT(Layout::kHuge);
    LDisplayList& displays = gWindowMgr->Displays();
    const u32 main = displays.DisplayAt(0);
    const u32 wall = displays.DisplayAt(1);
    // 60000 x 40000 points of the wall against 1440 x 900 of the main display.
    EXPECT_EQ(BestDisplayForRect(displays, {0, 0, 61440, 40000}), wall);
    EXPECT_EQ(BestDisplayForRect(displays, {0, 0, 1500, 900}), main);
    EXPECT_EQ(BestDisplayForRect(displays, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}), wall);

    RecordingFrame hidden(1, new LWindowStyle(kResizableStyle));
    gWindowMgr->SetWindowContentRect(hidden.mWindow, {2000, 100, 2400, 400});
    LWindowPlacer onWall(hidden.mWindow, false);
    EXPECT_EQ(onWall.MaxWidth(), 60000 - 2 * kMargin);
    EXPECT_EQ(onWall.MaxHeight(), 40000 - 2 * kMargin);
    LWindowPlacer whole(hidden.mWindow, true);
    EXPECT_EQ(whole.LargestContent(), (CLRect{2, 2, 61438, 39998}));
}

}  // namespace
