// The number fields: the numeric prefix and the digit under the pointer as tables; typing and
// pasting through the filter and the prefix cut; Return and the range; the control-arrow
// steps; clicks, auto-repeat, the drag dead zone and drag steps with real Qt mouse events in
// a real window on Qt's offscreen platform (timers on the test's own clock); numbers as text
// in the C locale under a German locale.

#include "controls/CEditText.h"
#include "controls/CNumVol.h"
#include "controls/LNumEdit.h"
#include "controls/native/MTextField.h"
#include "platform/PlatformTextField.h"
#include "framework/LTimer.h"

#include "tests/controls/FieldHostTest.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

LTicks gNow = 1000;
LTicks TestNow()
{
    return gNow;
}

void FireDueTimers()
{
    for (;;) {
        const LEvent e = LTimer::NextExpiredEvent(gNow, nullptr, nullptr, true);
        if (e.IsConsumed())
            return;
        DispatchEvent(e);
    }
}

struct TestClockScope {
    TestClockScope() { LTimer::SetClock(TestNow); }
    ~TestClockScope() { LTimer::SetClock(nullptr); }
};

TEST(LNumEditTest, TheNumericPrefix)
{
    struct Case {
        const char* mText;
        bool mDecimals;
        const char* mPrefix;
    };
    const Case cases[] = {
        {"123", false, "123"},   {"-12", false, "-12"},  {"1-2", false, "1"},
        {"--1", false, "-"},     {"1.5", false, "1"},    {"-4.5.6", true, "-4.5"},
        {".5", true, ".5"},      {".5", false, ""},      {"12a3", false, "12"},
        {"", true, ""},          {"-", true, "-"},       {"3.", true, "3."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(LNumEdit::NumericPrefix(LStr(c.mText), c.mDecimals)), c.mPrefix)
            << c.mText << " decimals " << c.mDecimals;
}

class NumFieldTest : public FieldHostTest {
protected:
    void SetUp() override
    {
        FieldHostTest::SetUp();
        // Every Move and Fix with the text shown at the time.
        mHook = [this](LEvent& e) {
            if (e.Is(CNumVol_Move) || e.Is(CNumVol_Fix)) {
                auto* vol = static_cast<CNumVol*>(e.mSender);
                mValues.push_back(std::string(e.mName) + " " + Str(vol->GetText()));
            }
            return mTake && mTake(e);
        };
    }
    void TearDown() override
    {
        mTake = nullptr;
        FieldHostTest::TearDown();
    }
    void Focus(LEditText* field)
    {
        DispatchEvent(LEvent::Make(LPane_ReqFocus, field, &mFrame));
        testsupport::ProcessEvents();
        ASSERT_TRUE(field->IsEditing());
    }

    std::function<bool(LEvent&)> mTake;  // after the recording; true consumes
    std::vector<std::string> mValues;    // "event text" of each Move and Fix
};

TEST_F(NumFieldTest, TypingAndPastingKeepOnlyANumber)
{
    LNumEdit* integer = Make<LNumEdit>({20, 20, 160, 44}, 0);
    Focus(integer);
    Type("12a3");
    EXPECT_EQ(Str(integer->GetText()), "123");

    LNumEdit* decimal = Make<LNumEdit>({20, 60, 160, 84}, LNumEdit::kDecimal);
    Focus(decimal);
    // The filter lets all six bytes in; the change notice coming back cuts the text.
    QGuiApplication::clipboard()->setText("-4.5.6");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Str(decimal->GetText()), "-4.5");
    // An owner that takes the notice keeps the text as typed.
    mTake = [](LEvent& e) { return e.Is(LEditText_Change); };
    decimal->SetText(LStr(""));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Str(decimal->GetText()), "-4.5.6");
}

TEST_F(NumFieldTest, ReturnAndLeavingReportTheEntryOnceAfterAChange)
{
    LNumEdit* field = Make<LNumEdit>({20, 20, 160, 44}, 0);
    Focus(field);
    Key(Qt::Key_Return);
    EXPECT_EQ(mFrame.Count(LNumEdit_Enter), 0);
    Type("42");
    Key(Qt::Key_Return);
    EXPECT_EQ(mFrame.Count(LNumEdit_Enter), 1);
    EXPECT_TRUE(field->Editor()->IsAllSelected());
    // Unchanged since: leaving says nothing more.
    Unfocus(field);
    EXPECT_EQ(mFrame.Count(LNumEdit_Enter), 1);
    Focus(field);
    field->SelectAll();
    Type("7");
    Unfocus(field);
    EXPECT_EQ(mFrame.Count(LNumEdit_Enter), 2);
    EXPECT_EQ(Str(field->GetText()), "7");
}

TEST_F(NumFieldTest, ArrowKeysGoToTheOwnerNeverToTheText)
{
    LNumEdit* field = Make<LNumEdit>({20, 20, 160, 44}, 0);
    Focus(field);
    Type("12");
    mFrame.mEvents.clear();
    int arrows = 0;
    mTake = [&](LEvent& e) {
        arrows += e.Is(LKeyboard_Down);
        return false;
    };
    Key(Qt::Key_Left);
    Type("3");
    EXPECT_EQ(arrows, 2);
    EXPECT_EQ(mFrame.Count(LEditText_Down), 1);  // only the "3" was offered
    EXPECT_EQ(Str(field->GetText()), "123");
}

TEST_F(NumFieldTest, ANumberFieldAsksForLatinInputWhileItEdits)
{
    LNumEdit* field = Make<LNumEdit>({20, 20, 160, 44}, 0);
    LEditText* plain = Make<LEditText>({20, 60, 160, 84}, 0);
    Focus(field);
    QWidget* native = PlatformTextFieldAccess::Widget(field->Editor()->Field()->Native());
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(field->IsAsciiSelected());
    EXPECT_TRUE(native->inputMethodHints() & Qt::ImhLatinOnly);
    // A plain field keeps the desktop's input.
    Focus(plain);
    EXPECT_FALSE(field->IsAsciiSelected());
    QWidget* plainNative = PlatformTextFieldAccess::Widget(plain->Editor()->Field()->Native());
    EXPECT_FALSE(plainNative->inputMethodHints() & Qt::ImhLatinOnly);
    // While the window is inactive the field gives the input back.
    Focus(field);
    EXPECT_TRUE(field->IsAsciiSelected());
    field->SetState(LPane::kOpWindowInactive);
    EXPECT_FALSE(field->IsAsciiSelected());
    field->SetState(LPane::kOpWindowActive);
    EXPECT_TRUE(field->IsAsciiSelected());
}

TEST_F(NumFieldTest, ReturnClampsTheTypedValueAndFixesIt)
{
    CNumVol* vol = Make<CNumVol>({20, 20, 160, 44}, 0);
    Focus(vol);
    Type("250");
    Key(Qt::Key_Return);
    EXPECT_EQ(Str(vol->GetText()), "100");
    ASSERT_FALSE(mValues.empty());
    EXPECT_EQ(mValues.back(), "CNumVol_Fix 100");
}

TEST_F(NumFieldTest, ControlArrowsStepByATenthOfTheRangeOrByOneStep)
{
    struct Case {
        f32 mMin, mMax, mStep;
        f64 mStart;
        Qt::KeyboardModifiers mModifiers;
        Qt::Key mKey;
        const char* mShown;
        int mFixes;
    };
    // Control is the Meta key of this desktop.
    const Qt::KeyboardModifiers ctl = Qt::MetaModifier;
    const Case cases[] = {
        {0, 1000, 1, 500, ctl, Qt::Key_Up, "600", 1},
        {0, 1000, 1, 500, ctl | Qt::ShiftModifier, Qt::Key_Up, "501", 1},
        {0, 1000, 1, 500, ctl, Qt::Key_Down, "400", 1},
        {0, 1000, 1, 950, ctl, Qt::Key_Up, "1000", 1},
        {0, 1000, 1, 1000, ctl, Qt::Key_Up, "1000", 0},   // at the top: no change, no Fix
        {0, 5, 1, 2, ctl, Qt::Key_Up, "3", 1},            // a tenth is below one step
        {5, 5, 0, 5, ctl, Qt::Key_Up, "5", 0},            // no coarse increment at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mShown) + " from " + std::to_string(c.mStart));
        CNumVol* vol = Make<CNumVol>({20, 20, 160, 44}, 0);
        vol->SetRange(c.mMin, c.mMax, c.mStep);
        vol->SetValue(c.mStart);
        Focus(vol);
        mValues.clear();
        Key(c.mKey, c.mModifiers);
        EXPECT_EQ(Str(vol->GetText()), c.mShown);
        EXPECT_EQ(int(mValues.size()), c.mFixes);
        Unfocus(vol);
        mPanes.clear();
        ProcessEvents();
    }
}

TEST_F(NumFieldTest, DigitScaleIsThePowerOfTenOfTheDigitUnderThePointer)
{
    struct Case {
        const char* mText;
        u32 mDecimals;
        int mIndex;  // the character under the pointer
        f64 mScale;
    };
    const Case cases[] = {
        {"123", 0, 0, 100}, {"123", 0, 1, 10},  {"123", 0, 2, 1},
        {"-45", 0, 0, 10},  // over the sign: the first digit
        {"12.5", 1, 0, 10}, {"12.5", 1, 1, 1},  {"12.5", 1, 3, 0.1},
        {"0.25", 2, 3, 0.01},
        {"", 0, 0, 0},
    };
    CNumVol* vol = Make<CNumVol>({20, 20, 200, 44}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mText) + " @" + std::to_string(c.mIndex));
        vol->SetDecimals(c.mDecimals);
        vol->SetText(LStr(c.mText));
        const i32 length = i32(std::string(c.mText).size());
        const i32 width = vol->TextWidthOf(LStr(c.mText));
        const i32 left = vol->Rect().mLeft + vol->LeftFrameWidth();
        // The middle of the character (the fixed-pitch font gives each the same width).
        const i32 x = length ? left + (2 * c.mIndex + 1) * width / (2 * length) : left;
        EXPECT_DOUBLE_EQ(vol->DigitScale({x, 30}), c.mScale);
    }
}

class VolInWindowTest : public NumFieldTest {
protected:
    void SetUp() override
    {
        NumFieldTest::SetUp();
        mVol = Make<CNumVol>(kRect, 0);
    }
    static constexpr CLRect kRect{20, 20, 180, 44};
    static constexpr i32 kMidY = 32;
    static constexpr i32 kLeftX = 40;
    static constexpr i32 kRightX = 160;
    CNumVol* mVol = nullptr;
    const TestClockScope mClock;
};

TEST_F(VolInWindowTest, AtTheTopARightClickDoesNothingAndSendsNothing)
{
    mVol->SetValue(100);
    Focus(mVol);
    mValues.clear();
    mFrame.Click(kRightX, kMidY);
    EXPECT_EQ(Str(mVol->GetText()), "100");
    EXPECT_TRUE(mValues.empty());
}

TEST_F(VolInWindowTest, AHeldLeftPressStepsRepeatsAndFixesOnRelease)
{
    mVol->SetValue(50);
    Focus(mVol);
    mValues.clear();
    // The owner takes the moves, so they stay moves.
    mTake = [](LEvent& e) { return e.Is(CNumVol_Move); };
    mFrame.Press(kLeftX, kMidY);
    ProcessEvents();
    EXPECT_EQ(mValues, (std::vector<std::string>{"CNumVol_Move 49"}));
    gNow += KeyRepeatDelay();
    FireDueTimers();
    gNow += KeyRepeatInterval();
    FireDueTimers();
    EXPECT_EQ(Str(mVol->GetText()), "47");
    mFrame.Release(kLeftX, kMidY);
    ProcessEvents();
    EXPECT_EQ(mValues, (std::vector<std::string>{"CNumVol_Move 49", "CNumVol_Move 48",
                                                 "CNumVol_Move 47", "CNumVol_Fix 47"}));
    // Released: the repetition is over.
    gNow += 5000;
    FireDueTimers();
    EXPECT_EQ(Str(mVol->GetText()), "47");
}

TEST_F(VolInWindowTest, SmallMovesKeepRepeatingALargerOneDrags)
{
    mVol->SetRange(0, 1000, 1);
    mVol->SetValue(100);
    Focus(mVol);
    mTake = [](LEvent& e) { return e.Is(CNumVol_Move); };
    mFrame.Press(kRightX, kMidY);
    ProcessEvents();
    EXPECT_EQ(Str(mVol->GetText()), "101");
    mFrame.Drag(kRightX + 3, kMidY - 2);
    EXPECT_EQ(Str(mVol->GetText()), "101");
    EXPECT_TRUE(mVol->IsRepeating());
    // 12 pixels up from the press: (12 + 3) / 4 = 3 steps per pixel, 36 steps.
    mFrame.Drag(kRightX, kMidY - 12);
    EXPECT_EQ(Str(mVol->GetText()), "137");
    EXPECT_FALSE(mVol->IsRepeating());
    EXPECT_EQ(mVol->Direction(), 0);
    // Dragging has no dead zone: two pixels left are two steps down.
    mFrame.Drag(kRightX - 2, kMidY - 12);
    EXPECT_EQ(Str(mVol->GetText()), "135");
    mFrame.Release(kRightX - 2, kMidY - 12);
    ProcessEvents();
    EXPECT_EQ(mValues.back(), "CNumVol_Fix 135");
}

TEST_F(VolInWindowTest, TheFirstClickOnlyFocusesYetHoldingStillRepeats)
{
    mVol->SetValue(10);
    mValues.clear();
    mFrame.Press(kRightX, kMidY);
    ProcessEvents();
    EXPECT_TRUE(mVol->IsEditing());
    EXPECT_EQ(Str(mVol->GetText()), "10");
    EXPECT_TRUE(mValues.empty());
    gNow += KeyRepeatDelay();
    FireDueTimers();
    EXPECT_EQ(Str(mVol->GetText()), "11");
    mFrame.Release(kRightX, kMidY);
    ProcessEvents();
}

TEST_F(NumFieldTest, Screenshot)
{
    CNumVol* cutoff = Make<CNumVol>({20, 20, 120, 44}, 2);
    CNumVol* voices = Make<CNumVol>({20, 60, 120, 84}, 0);
    cutoff->SetRange(0, 20000, 0.5f);
    cutoff->SetValueClamped(1234.5f);
    voices->SetValueClamped(8);
    Focus(voices);
    voices->SelectAll();
    testsupport::ProcessFor(50);
    mFrame.Screenshot("numvol");
    EXPECT_EQ(Str(cutoff->GetText()), "1234.50");
}

TEST(CNumVolTest, ValuesAreClampedTheMinimumWinningAndShownRounded)
{
    struct Case {
        f32 mMin, mMax;
        u32 mDecimals;
        f32 mValue;
        const char* mShown;
        f64 mReadBack;
    };
    const Case cases[] = {
        {0, 100, 0, 50, "50", 50},       {0, 100, 0, 250, "100", 100},
        {0, 100, 0, -3, "0", 0},         {10, 0, 0, 5, "10", 10},  // inverted: the minimum
        {10, 0, 0, -5, "10", 10},        {0, 10, 1, 2.349f, "2.3", 2.3},
        {0, 10, 2, 2.349f, "2.35", 2.35}, {-5, 5, 1, -0.04f, "-0.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mShown);
        CNumVol vol(nullptr, c.mDecimals, 0);
        vol.SetRange(c.mMin, c.mMax, 1);
        vol.SetValueClamped(c.mValue);
        EXPECT_EQ(Str(vol.GetText()), c.mShown);
        EXPECT_DOUBLE_EQ(vol.GetValue(), c.mReadBack);
    }
    // New decimals show the value again, and decide whether a point may be typed.
    CNumVol vol(nullptr, 2, 0);
    vol.SetValueClamped(12.75f);
    u8 point = '.';
    EXPECT_TRUE(vol.AcceptChar(&point));
    vol.SetDecimals(0);
    EXPECT_EQ(Str(vol.GetText()), "13");
    EXPECT_FALSE(vol.AcceptChar(&point));
    // A new range leaves the value as it is.
    vol.SetRange(0, 5, 1);
    EXPECT_EQ(Str(vol.GetText()), "13");
    // The next step clamps it.
    EXPECT_TRUE(vol.Step(0));
    EXPECT_EQ(Str(vol.GetText()), "5");
    EXPECT_FALSE(vol.Step(1));
}

TEST(NumberTextTest, NumbersAreWrittenAndReadInTheCLocaleUnderAGermanOne)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    LNumEdit field(nullptr, LNumEdit::kDecimal, 0);
    field.SetFloat(2, 2.5f);
    EXPECT_EQ(Str(field.GetText()), "2.50");
    field.SetText(LStr("-1.25"));
    EXPECT_DOUBLE_EQ(field.GetFloat(), -1.25);
    CNumVol vol(nullptr, 1, 0);
    vol.SetValueClamped(12.34f);
    EXPECT_EQ(Str(vol.GetText()), "12.3");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
