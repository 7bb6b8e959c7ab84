// The mouse state: the double-click stamp rule, presses delivered twice, the wheel take
// arithmetic, the handled flag and the modifier tests. Runs with the application object of
// the program with windows, so the double-click interval is the desktop's.

#include "framework/LMouse.h"

#include "framework/LEventNames.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// LMouse recognises a press by its number, so two presses that are meant to be different need
// different numbers even when their times differ.
PlatformMouseEvent Press(u32 number, LTicks time, f64 x = 0, f64 y = 0)
{
    PlatformMouseEvent e;
    e.mType = kPlatformLeftMouseDown;
    e.mNumber = number;
    e.mTimeMs = time;
    e.mX = x;
    e.mY = y;
    return e;
}

// Event numbers of this file's presses, all different from one another.
u32 NextNumber()
{
    // The counter outlives the single test, so numbers don't repeat between tests either. The
    // first one handed out is 1001.
    static u32 number = 1000;
    return ++number;
}

TEST(LMouseTest, DoubleClickNeedsTheSamePaneAndTwoPressesWithinTheInterval)
{
    const u32 interval = GetDoubleClickMs();
    // The first case uses interval - 1, which must stay above 0; with an interval of 0 the
    // unsigned subtraction would wrap to a huge gap.
    ASSERT_GT(interval, 1u);
    struct Case {
        const char* mWhat;
        LTicks mFirst;
        u32 mGap;
        bool mOtherPaneBetween;
        bool mDouble;
    };
    // In the wrap case, an interval of 400 gives a gap of 200, and the second press lands at 184,
    // numerically far below the first. Only an unsigned difference of the two times gives 200
    // again.
    const Case cases[] = {
        {"just within the interval", 5000, interval - 1, false, true},
        {"at the interval", 5000, interval, false, false},
        {"another pane tested the second press first", 5000, 150, true, false},
        {"across the wrap of the tick count", 0xFFFFFFF0u, interval / 2, false, true},
    };
    for (const Case& c : cases) {
        LMouse mouse;
        // This is the pane's own stamp: the time of the last press it tested, 0 before its first
        // test. IsDoubleClick compares it with the mouse's click times and then updates it.
        LTicks pane = 0;
        mouse.SetFromEvent(Press(NextNumber(), c.mFirst));
        EXPECT_FALSE(mouse.IsDoubleClick(pane)) << c.mWhat;
        EXPECT_EQ(pane, c.mFirst) << c.mWhat;
        mouse.SetFromEvent(Press(NextNumber(), c.mFirst + c.mGap));
        // The other pane's stamp is still 0, so its test fails, and after that the first pane's
        // test fails too although its stamp fits. The answer therefore depends on who asks first,
        // and a test is not a plain read.
        if (c.mOtherPaneBetween) {
            LTicks other = 0;
            EXPECT_FALSE(mouse.IsDoubleClick(other)) << c.mWhat;
        }
        EXPECT_EQ(mouse.IsDoubleClick(pane), c.mDouble) << c.mWhat;
        // The stamp moves to the newest press whatever the answer was, so a failed test can still
        // begin the next double click.
        EXPECT_EQ(pane, c.mFirst + c.mGap) << c.mWhat;
    }
}

TEST(LMouseTest, APaneThatMissedTheFirstPressSeesNoDoubleClick)
{
    LMouse mouse;
    mouse.SetFromEvent(Press(NextNumber(), 1000));
    mouse.SetFromEvent(Press(NextNumber(), 1100));
    LTicks pane = 0;  // ran no test for the first press
    // The previous click is at 1000 but the stamp is 0, so this is no double click. The call sets
    // the stamp to 1100, which the press at 1200 then finds as its previous click.
    EXPECT_FALSE(mouse.IsDoubleClick(pane));
    // A third quick press after this pane's test is its double click.
    mouse.SetFromEvent(Press(NextNumber(), 1200));
    EXPECT_TRUE(mouse.IsDoubleClick(pane));
}

TEST(LMouseTest, ThePressDeliveredTwiceDoesNotShiftTheClicks)
{
    LMouse mouse;
    const u32 number = NextNumber();
    mouse.SetFromEvent(Press(NextNumber(), 100, 1, 2));
    mouse.SetFromEvent(Press(number, 300, 30.4, 40.5));
    // Has the number of the press before it, so it counts as the same press. Taken as a new one it
    // would give 900 as the last click and 300 as the previous one.
    mouse.SetFromEvent(Press(number, 900, 50, 60));
    EXPECT_EQ(mouse.LastClick(), 300u);
    EXPECT_EQ(mouse.PreviousClick(), 100u);
    // Coordinates are rounded to the nearest whole number: 30.4 becomes 30 and 40.5 becomes 41.
    EXPECT_EQ(mouse.LastClickPoint(), (CLPoint{30, 41}));
    EXPECT_EQ(mouse.PreviousClickPoint(), (CLPoint{1, 2}));
    // The location still follows every event.
    EXPECT_EQ(mouse.Location(), (CLPoint{50, 60}));

    // Releases, moves and other buttons leave the click times alone.
    for (u32 type : {kPlatformLeftMouseUp, kPlatformMouseMoved, kPlatformRightMouseDown,
                     kPlatformOtherMouseDown, kPlatformLeftMouseDragged}) {
        // The number is new and the time is later, so only the event type can keep these from
        // becoming the last click.
        PlatformMouseEvent e = Press(NextNumber(), 5000);
        e.mType = type;
        mouse.SetFromEvent(e);
        EXPECT_EQ(mouse.LastClick(), 300u) << type;
    }
}

TEST(LMouseTest, TakeWheelTakesWholeStepsAndKeepsTheRest)
{
    struct Take {
        i32 mDelivered;  // the movement of this delivery
        i32 mLimit;
        i32 mStep;
        i32 mAnswer;
        i32 mRemainder;
    };
    struct Case {
        const char* mWhat;
        std::vector<Take> mTakes;
    };
    // Each answer is movement plus remainder, divided by the step and cut towards zero: -45 by 20
    // gives -2 and leaves -5, then -15 joins it for -1. With a limit of 3, 100 by 10 is cut from
    // 10 to 3 and the other 70 are dropped. In the last case 2147483647 plus a remainder of 1 no
    // longer fits 32 bits, so the sum needs a wider type.
    const Case cases[] = {
        {"the rest joins the next delivery", {{45, 0, 20, 2, 5}, {15, 0, 20, 1, 0}}},
        {"upwards keeps the sign", {{-45, 0, 20, -2, -5}, {-15, 0, 20, -1, 0}}},
        {"the limit caps and the rest is lost", {{100, 3, 10, 3, 0}, {-100, 3, 10, -3, 0}}},
        {"a step below 2 is 1", {{7, 0, 1, 7, 0}, {-3, 0, 0, -3, 0}, {5, 0, -9, 5, 0}}},
        {"no movement takes nothing", {{7, 0, 5, 1, 2}, {0, 0, 5, 0, 2}, {4, 0, 5, 1, 1}}},
        {"opposite directions cancel", {{19, 0, 20, 0, 19}, {-25, 0, 20, 0, -6}}},
        {"a negative limit is none", {{90, -1, 10, 9, 0}}},
        // The sum of movement and remainder passes the 32-bit range without overflowing.
        {"extremes stay in range", {{2147483647, 0, 2, 1073741823, 1},
                                    {2147483647, 0, 2, 1073741824, 0},
                                    {-2147483647 - 1, 0, 3, -715827882, -2},
                                    {-2147483647 - 1, 0, 3, -715827883, -1}}},
    };
    for (const Case& c : cases) {
        // One mouse serves all takes of a case, because the remainder has to survive from one
        // delivery to the next.
        LMouse mouse;
        for (const Take& t : c.mTakes) {
            // Both axes get the same movement and must give the same answers. A remainder shared
            // between them would spoil the vertical take, which runs second.
            mouse.SetWheel(CLPoint{3, 4}, t.mDelivered, t.mDelivered, 0);
            EXPECT_EQ(mouse.TakeWheelX(t.mLimit, t.mStep), t.mAnswer) << c.mWhat;
            EXPECT_EQ(mouse.WheelRemainderX(), t.mRemainder) << c.mWhat;
            EXPECT_EQ(mouse.TakeWheelY(t.mLimit, t.mStep), t.mAnswer) << c.mWhat;
            EXPECT_EQ(mouse.WheelRemainderY(), t.mRemainder) << c.mWhat;
        }
    }
}

TEST(LMouseTest, TheMovementStaysUntilTheNextWheelEvent)
{
    LMouse mouse;
    mouse.SetWheel(CLPoint{7, 8}, 30, 0, LMouse::kShift);
    EXPECT_EQ(mouse.WheelX(), 30);
    EXPECT_EQ(mouse.Location(), (CLPoint{7, 8}));
    EXPECT_TRUE(mouse.IsShift());
    // Taking does not use up the movement. A second take for the same event counts the 30 again,
    // so code that handles a wheel event should take once per axis.
    EXPECT_EQ(mouse.TakeWheelX(0, 20), 1);
    EXPECT_EQ(mouse.TakeWheelX(0, 20), 2);  // 30 again, plus the 10 left over
    EXPECT_EQ(mouse.WheelX(), 30);
}

// Records the events it is sent; hands them on.
struct Pane : LHandler {
    explicit Pane(LHandler* next) : LHandler(next) {}
    LEvent HandleEvent(LEvent e) override
    {
        // Passing the event on to the base class leaves it unused, which lets it return to its
        // sender.
        ++mCalls;
        return LHandler::HandleEvent(e);
    }
    int mCalls = 0;
};

TEST(LMouseTest, ItsOwnEventComingBackUnusedClearsHandled)
{
    LMouse mouse;
    EXPECT_FALSE(mouse.IsHandled());
    mouse.SetFromEvent(Press(NextNumber(), 10));
    // An event counts as handled from the start; the flag is withdrawn only when the mouse's own
    // event comes back to it.
    EXPECT_TRUE(mouse.IsHandled());

    Pane pane(nullptr);
    DispatchEvent(LEvent::Make(LMouse_Click, &mouse, &pane));
    EXPECT_EQ(pane.mCalls, 1);
    EXPECT_FALSE(mouse.IsHandled());

    // Another sender's event passing the mouse changes nothing.
    mouse.SetFromEvent(Press(NextNumber(), 20));
    Pane other(nullptr);
    // Here the mouse is the target and the pane the sender. The event has the same name as before,
    // so the sender is what decides.
    DispatchEvent(LEvent::Make(LMouse_Click, &other, &mouse));
    EXPECT_TRUE(mouse.IsHandled());
}

TEST(LMouseTest, ModifierTestsReadTheirBits)
{
    struct Case {
        u32 mModifiers;
        bool mShift, mControl, mOption, mCommand;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {kPlatformShiftKey, true, false, false, false},
        {kPlatformControlKey, false, true, false, false},
        {kPlatformOptionKey, false, false, true, false},
        {kPlatformCommandKey, false, false, false, true},
        {0x10000 | 0x200000, false, false, false, false},  // neighbouring bits
    };
    for (const Case& c : cases) {
        LMouse mouse;
        PlatformMouseEvent e;
        // A move carries modifiers as well, and unlike a press it leaves the click times alone.
        e.mType = kPlatformMouseMoved;
        e.mModifiers = c.mModifiers;
        mouse.SetFromEvent(e);
        EXPECT_EQ(mouse.IsShift(), c.mShift) << std::hex << c.mModifiers;
        EXPECT_EQ(mouse.IsControl(), c.mControl) << std::hex << c.mModifiers;
        EXPECT_EQ(mouse.IsOption(), c.mOption) << std::hex << c.mModifiers;
        EXPECT_EQ(mouse.IsCommand(), c.mCommand) << std::hex << c.mModifiers;
    }
}

}  // namespace
