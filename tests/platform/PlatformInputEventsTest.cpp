// Qt's key, mouse and wheel values turned into the framework's conventions: the modifier
// bits, the characters of keys (fixed codes for the keys without portable text, the
// unmodified character with Ctrl held), modifier keys as modifier changes, mouse event types
// (a double-click press is a press), wheel deltas, and the key repeat interval of a rate.

#include "platform/PlatformInputEvents.h"
#include "platform/PlatformInputSettings.h"

#include <QEvent>
#include <Qt>

#include <gtest/gtest.h>

#include <string>

namespace {

// Most tests here put Qt values in a local table of cases, pass each row through one conversion
// function and compare the result with the framework's value. Rows are independent of each other,
// and the failure text names the row or its input. The key table takes its expected modifiers from
// PlatformModifiersFromQt, so the bits themselves are pinned only by the modifier test and by the
// test of modifier keys pressed alone. The event number test is the exception to the pattern:
// there the relation between two successive calls matters.
constexpr uint32_t kShift = kPlatformShiftKey;
constexpr uint32_t kCommand = kPlatformCommandKey;
constexpr uint32_t kOption = kPlatformOptionKey;
constexpr uint32_t kControl = kPlatformControlKey;

TEST(PlatformInputEventsTest, CtrlIsCommandAltIsOptionMetaIsControl)
{
    struct Case {
        uint32_t mQt;
        uint32_t mExpected;
    };
    // Single bits come first, then four together: a conversion that assigned instead of combining
    // would pass the single rows and fail the last. The keypad flag adds no bit, so a keypad key
    // carries the same modifiers as its counterpart on the main keys.
    const Case cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, kShift},
        {Qt::ControlModifier, kCommand},
        {Qt::AltModifier, kOption},
        {Qt::MetaModifier, kControl},
        {Qt::KeypadModifier, 0},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier,
         kShift | kCommand | kOption | kControl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformModifiersFromQt(c.mQt), c.mExpected) << std::hex << c.mQt;
}

TEST(PlatformInputEventsTest, KeyTable)
{
    // The two expected strings are UTF-8 and differ in one row, Alt with A: Qt's text 0xE5 becomes
    // C3 A5, while the unmodified character stays a plain "a".
    struct Case {
        const char* mWhat;
        int32_t mKey;
        uint32_t mModifiers;  // Qt's
        uint32_t mText;       // first code point of Qt's text, 0 for none
        const char* mChars;
        const char* mUnmodified;
    };
    // The key must be looked at before the text: Enter and Return both bring 0x0D, yet the keypad
    // one gives 0x03. The arrows are U+F700 to U+F703, so up is EF 9C 80. For ordinary keys the
    // text wins: key 0x0414 with text 0x0434 gives D0 B4, the small letter. With Ctrl held the
    // character comes from the key, which Qt numbers by the capital, so it is lowered unless Shift
    // is down: Key_A gives "a", and Key_Eacute (0xC9) gives 0xE9. Keys with neither text nor a
    // fixed code give empty strings.
    const Case cases[] = {
        {"up arrow", Qt::Key_Up, Qt::KeypadModifier, 0, "\xEF\x9C\x80", "\xEF\x9C\x80"},
        {"down arrow", Qt::Key_Down, 0, 0, "\xEF\x9C\x81", "\xEF\x9C\x81"},
        {"left arrow", Qt::Key_Left, Qt::ShiftModifier, 0, "\xEF\x9C\x82", "\xEF\x9C\x82"},
        {"right arrow", Qt::Key_Right, Qt::ControlModifier, 0, "\xEF\x9C\x83", "\xEF\x9C\x83"},
        {"backspace", Qt::Key_Backspace, 0, 0x08, "\x08", "\x08"},
        {"delete", Qt::Key_Delete, 0, 0x7F, "\x7F", "\x7F"},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 0x0D, "\x03", "\x03"},
        {"return", Qt::Key_Return, 0, 0x0D, "\r", "\r"},
        {"tab", Qt::Key_Tab, 0, 0x09, "\t", "\t"},
        {"backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, "\x19", "\x19"},
        {"escape", Qt::Key_Escape, 0, 0x1B, "\x1B", "\x1B"},
        {"a", Qt::Key_A, 0, 'a', "a", "a"},
        {"shift a", Qt::Key_A, Qt::ShiftModifier, 'A', "A", "A"},
        // Qt's text with Ctrl held is a control character; the command key changes nothing.
        {"ctrl a", Qt::Key_A, Qt::ControlModifier, 0x01, "a", "a"},
        {"ctrl shift a", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 0x01, "A", "A"},
        {"ctrl 1", Qt::Key_1, Qt::ControlModifier, 0, "1", "1"},
        {"alt a", Qt::Key_A, Qt::AltModifier, 0xE5, "\xC3\xA5", "a"},
        {"shift 1 on a US layout", Qt::Key_Exclam, Qt::ShiftModifier, '!', "!", "!"},
        {"e acute", Qt::Key_Eacute, 0, 0xE9, "\xC3\xA9", "\xC3\xA9"},
        {"ctrl e acute", Qt::Key_Eacute, Qt::ControlModifier, 0, "\xC3\xA9", "\xC3\xA9"},
        {"cyrillic", 0x0414, 0, 0x0434, "\xD0\xB4", "\xD0\xB4"},
        {"function key", Qt::Key_F5, 0, 0, "", ""},
        {"home", Qt::Key_Home, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        // The first argument is pressed or released and the last is auto-repeat; 38 is an
        // arbitrary key code that has to come through unchanged.
        const PlatformKeyEvent e =
            PlatformKeyEventFromQt(true, c.mKey, c.mModifiers, c.mText, 38, false);
        EXPECT_EQ(e.mType, kPlatformKeyDown) << c.mWhat;
        // Wrapping in std::string compares contents; EXPECT_EQ on two C strings would compare
        // addresses.
        EXPECT_EQ(std::string(e.mChars), c.mChars) << c.mWhat;
        EXPECT_EQ(std::string(e.mUnmodifiedChars), c.mUnmodified) << c.mWhat;
        // The up arrow row passes KeypadModifier and so expects 0 here, not Qt's own flag value.
        EXPECT_EQ(e.mModifiers, PlatformModifiersFromQt(c.mModifiers)) << c.mWhat;
        EXPECT_EQ(e.mKeyCode, 38u) << c.mWhat;
    }
}

TEST(PlatformInputEventsTest, ReleaseAndRepeatKeepTheCharacters)
{
    const PlatformKeyEvent up = PlatformKeyEventFromQt(false, Qt::Key_B, 0, 'b', 56, false);
    EXPECT_EQ(up.mType, kPlatformKeyUp);
    EXPECT_STREQ(up.mChars, "b");
    // A repeat is told from a first press by mRepeat alone; its type is still key down.
    const PlatformKeyEvent repeat = PlatformKeyEventFromQt(true, Qt::Key_B, 0, 'b', 56, true);
    EXPECT_EQ(repeat.mType, kPlatformKeyDown);
    EXPECT_EQ(repeat.mRepeat, 1);
}

TEST(PlatformInputEventsTest, AModifierKeyAloneChangesItsOwnBit)
{
    struct Case {
        int32_t mKey;
        bool mPressed;
        uint32_t mQtModifiers;  // as Qt reports them with the event
        uint32_t mExpected;
    };
    // The expected value is Qt's modifiers with the key's own bit set on a press and cleared on a
    // release. Releasing Alt while Qt reports Alt and Meta therefore leaves kControl. Caps Lock
    // has no bit of its own, so the Shift already held is all that remains, but the event is still
    // a modifier change.
    const Case cases[] = {
        // Qt may or may not count the key itself; the record always does on a press.
        {Qt::Key_Shift, true, 0, kShift},
        {Qt::Key_Shift, true, Qt::ShiftModifier, kShift},
        {Qt::Key_Shift, false, Qt::ShiftModifier, 0},
        {Qt::Key_Control, true, Qt::ShiftModifier, kShift | kCommand},
        {Qt::Key_Alt, false, Qt::AltModifier | Qt::MetaModifier, kControl},
        {Qt::Key_Meta, true, 0, kControl},
        {Qt::Key_CapsLock, true, Qt::ShiftModifier, kShift},
    };
    for (const Case& c : cases) {
        const PlatformKeyEvent e =
            PlatformKeyEventFromQt(c.mPressed, c.mKey, c.mQtModifiers, 0, 50, false);
        EXPECT_EQ(e.mType, kPlatformFlagsChanged) << std::hex << c.mKey;
        EXPECT_EQ(e.mModifiers, c.mExpected) << std::hex << c.mKey;
        EXPECT_STREQ(e.mChars, "") << std::hex << c.mKey;
    }
}

TEST(PlatformInputEventsTest, MouseTypes)
{
    // mButton is the button that changed and mButtons are those held. A move changes no button, so
    // its type has to come from mButtons.
    struct Case {
        QEvent::Type mType;
        Qt::MouseButton mButton;
        uint32_t mButtons;
        uint32_t mExpected;
    };
    // With several buttons held during a move, left goes before right. Buttons other than left and
    // right, such as middle and back, share the "other" types. The result is 0 for what is no
    // mouse event of this kind: a press that names no button, or a wheel event.
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, kPlatformLeftMouseDown},
        // Qt sends the second press of a double click as its own type.
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, kPlatformLeftMouseDown},
        {QEvent::MouseButtonRelease, Qt::LeftButton, 0, kPlatformLeftMouseUp},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, kPlatformRightMouseDown},
        {QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, kPlatformRightMouseDown},
        {QEvent::MouseButtonRelease, Qt::RightButton, 0, kPlatformRightMouseUp},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, kPlatformOtherMouseDown},
        {QEvent::MouseButtonRelease, Qt::BackButton, 0, kPlatformOtherMouseUp},
        {QEvent::MouseMove, Qt::NoButton, 0, kPlatformMouseMoved},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, kPlatformLeftMouseDragged},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
         kPlatformLeftMouseDragged},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, kPlatformRightMouseDragged},
        {QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, kPlatformOtherMouseDragged},
        {QEvent::MouseButtonPress, Qt::NoButton, 0, 0},
        {QEvent::Wheel, Qt::NoButton, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformMouseTypeFromQt(c.mType, c.mButton, c.mButtons), c.mExpected)
            << c.mType << " button " << c.mButton << " buttons " << c.mButtons;
    }
}

TEST(PlatformInputEventsTest, WheelIsPixelsWhenQtHasThemElseLines)
{
    struct Case {
        int32_t mAngleX, mAngleY, mPixelX, mPixelY;
        double mDx, mDy;
        bool mPrecise;
    };
    // Angles count 120 to a notch, so -240 is -2 lines and 60 is half a line. A non-zero pixel
    // delta on either axis makes the result precise and the angle is then ignored: angle 120 with
    // 7 pixels gives 7, not 1 or 8.
    const Case cases[] = {
        {0, 120, 0, 0, 0, 1, false},     // one notch away from the user: one line up
        {0, -240, 0, 0, 0, -2, false},
        {60, 0, 0, 0, 0.5, 0, false},    // half a notch of a fine wheel
        {0, 120, 0, 7, 0, 7, true},      // a touchpad gives pixels as well
        {0, 0, -3, 0, -3, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh record for each row keeps a value left by the previous one from hiding a field
        // that was not written.
        PlatformWheelEvent e;
        PlatformWheelDeltaFromQt(c.mAngleX, c.mAngleY, c.mPixelX, c.mPixelY, e);
        EXPECT_DOUBLE_EQ(e.mDx, c.mDx);
        EXPECT_DOUBLE_EQ(e.mDy, c.mDy);
        EXPECT_EQ(e.mPrecise, c.mPrecise);
    }
}

TEST(PlatformInputEventsTest, RepeatRateGivesTheIntervalAndNoRateIsTheSlowest)
{
    struct Case {
        int32_t mRate;  // repeats per second
        uint32_t mMs;   // 1000 / rate, truncated
    };
    // Truncation shows at 60, where 1000 / 60 = 16.67 becomes 16. Zero cannot be divided by and a
    // negative rate has no meaning, so both are treated like a rate of 1, which is 1000 ms.
    const Case cases[] = {{30, 33}, {60, 16}, {25, 40}, {1, 1000}, {0, 1000}, {-4, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(PlatformRepeatIntervalForRate(c.mRate), c.mMs) << c.mRate;
    EXPECT_EQ(PlatformKeyRepeatDelayMs(), 500u);
}

TEST(PlatformInputEventsTest, EventNumbersAreNeverZeroAndDiffer)
{
    // Only inequality is checked, not particular values or an order, so it does not matter how
    // many numbers were drawn before this test.
    const uint32_t a = PlatformNextInputEventNumber();
    const uint32_t b = PlatformNextInputEventNumber();
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
}

}  // namespace
