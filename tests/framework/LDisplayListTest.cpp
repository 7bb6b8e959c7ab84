// The screen queries on real screens: Qt's offscreen platform with two screens from
// data/two-screens.json (ctest sets QT_QPA_PLATFORM to use it):
//
//   main  {0, 0, 800, 600}
//   side  {800, -100, 1824, 668}
//
// The offscreen screens have no panels, so their visible frames are their bounds.

#include "framework/LDisplayList.h"
#include "framework/NativeCoords.h"

#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

namespace {

// Rectangles are left, top, right, bottom. The two displays share the edge x = 800, and the strip
// above the main one, y from -100 to 0, belongs to neither.
const CLRect kMain{0, 0, 800, 600};
const CLRect kSide{800, -100, 1824, 668};

class LDisplayListTest : public ::testing::Test {
protected:
    // A failed ASSERT here also skips the test body, so no test runs its numbers against other
    // screens.
    void SetUp() override
    {
        mMain = mDisplays.DisplayAt(0);
        mSide = mDisplays.DisplayAt(1);
        ASSERT_EQ(mDisplays.DisplayBounds(mMain), kMain) << "run with two-screens.json";
        ASSERT_EQ(mDisplays.DisplayBounds(mSide), kSide);
    }

    LDisplayList mDisplays;
    u32 mMain = 0;
    u32 mSide = 0;
};

TEST_F(LDisplayListTest, TheListStartsWithTheMainDisplayAndEndsWithZero)
{
    EXPECT_NE(mMain, 0u);
    EXPECT_NE(mSide, 0u);
    EXPECT_NE(mMain, mSide);
    EXPECT_EQ(mDisplays.MainDisplay(), mMain);
    // Two screens fill indexes 0 and 1, so index 2 gives the ending 0; as an identifier, 0 has
    // empty bounds.
    EXPECT_EQ(mDisplays.DisplayAt(2), 0u);
    EXPECT_EQ(mDisplays.DisplayAt(0), mMain);  // a refresh keeps the identifiers
    EXPECT_EQ(mDisplays.DisplayBounds(0), CLRect{});
    EXPECT_EQ(MainScreenHeight(), 600);
}

TEST_F(LDisplayListTest, BestDisplayHoldsTheLargestPartAndTiesKeepTheEarlier)
{
    struct Case {
        const char* mWhat;
        CLRect mRect;
        bool mOnMain;  // else the side display, unless on none
        bool mOnNone;
    };
    // "Mostly on the side" has 100 columns on main and 200 on side. "Half and half" has 100 on
    // each, so the earlier display wins. The rectangle above main shares rows with the side
    // display but ends at x = 200, short of 800.
    const Case cases[] = {
        {"inside the main display", {10, 10, 100, 100}, true, false},
        {"mostly on the side", {700, 0, 1000, 100}, false, false},
        {"half and half", {700, 0, 900, 100}, true, false},
        {"above the main display, beside the side one", {100, -90, 200, -10}, false, true},
        {"nowhere", {-500, -500, -10, -10}, false, true},
    };
    for (const Case& c : cases) {
        const u32 expected = c.mOnNone ? 0 : c.mOnMain ? mMain : mSide;
        EXPECT_EQ(BestDisplayForRect(mDisplays, c.mRect), expected) << c.mWhat;
    }
}

TEST_F(LDisplayListTest, DesktopBoundsHoldEveryDisplayOrAllButTheMainOne)
{
    // The union takes its top and bottom from the side display, -100 and 668, and its left edge
    // from main.
    EXPECT_EQ(DesktopBounds(mDisplays, false), (CLRect{0, -100, 1824, 668}));
    EXPECT_EQ(DesktopBounds(mDisplays, true), kSide);
}

TEST_F(LDisplayListTest, ClippingKeepsTheBoundingBoxOfTheVisibleParts)
{
    struct Case {
        CLRect mRect;
        CLRect mVisible;
    };
    // The first rectangle leaves {700, 500, 800, 600} on main and {800, 500, 900, 668} on side;
    // their box also covers a corner on no screen. The last one only touches both displays along
    // an edge, which counts as nothing visible.
    const Case cases[] = {
        {{700, 500, 900, 700}, {700, 500, 900, 668}},   // across both displays
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{-500, -500, -10, -10}, {0, 0, 0, 0}},         // on no screen
        {{0, -100, 800, 0}, {0, 0, 0, 0}},              // the gap above the main display
    };
    for (const Case& c : cases) {
        const CLRect original = c.mRect;
        EXPECT_EQ(VisiblePartOf(c.mRect), c.mVisible) << original;
        EXPECT_EQ(c.mRect, original);
        CLRect inPlace = c.mRect;
        ClipToVisibleFrames(inPlace);
        EXPECT_EQ(inPlace, c.mVisible) << original;
    }
}

TEST_F(LDisplayListTest, KeepRectOnScreenMovesTheWindowFrameOntoItsDisplay)
{
    // The third case lies mostly on the side display and is 1300 wide against 1024, so its left
    // edge goes to 800 and its right overhangs. In the fourth the frame top is -15, so everything
    // moves down 15.
    struct Case {
        const char* mWhat;
        CLRect mContent;
        CLRect mExpected;
    };
    // The window frame is the content with a 20-point title bar above it.
    const Case cases[] = {
        {"fits where it is", {100, 100, 300, 300}, {100, 100, 300, 300}},
        {"past the right edge moves left by the excess", {1700, 100, 1900, 300},
         {1624, 100, 1824, 300}},
        {"wider than the display keeps its left edge visible", {700, 0, 2000, 100},
         {800, 0, 2100, 100}},
        {"the title bar above the main display comes down", {10, 5, 110, 105},
         {10, 20, 110, 120}},
        {"on no display goes to the main one", {-5000, -5000, -4900, -4900},
         {0, 20, 100, 120}},
    };
    for (const Case& c : cases) {
        CLRect content = c.mContent;
        // The frame decides how far to move, and the content must move by the same amount.
        CLRect frame = content;
        frame.mTop -= 20;
        KeepRectOnScreen(mDisplays, content, frame);
        EXPECT_EQ(content, c.mExpected) << c.mWhat;
    }
}

}  // namespace
