// The keyboard state: what a key event leaves in it (back-tab with Shift read as Tab, the
// first character decoded from UTF-8, modifier changes), the key classes of list navigation
// and the key repeat timing within its caps.

#include "framework/LKeyboard.h"

#include "tests/framework/TestKeyEvents.h"

#include <gtest/gtest.h>


namespace {

// Every case starts from a fresh keyboard, so nothing left by the case before can satisfy a check.
TEST(LKeyboardTest, AKeyEventFillsTheStateAndSetsHandled)
{
    struct Case {
        const char* mWhat;
        PlatformKeyEvent mEvent;
        u8 mChar;
        u32 mUnicode;
        u8 mUnmodified;
        u8 mUpper;
    };
    // Char is the first byte of the first string and Unmodified that of the second, as the last
    // case shows with 0xFF and 'x'. Unicode is decoded from the whole sequence: C3 A9 gives 3 * 64
    // + 0x29 = 0xE9, and EF 9C 80 gives 0xF700. Upper-casing leaves bytes such as 0xC3 alone.
    // Back-tab with Shift changes only Char to 9; Unicode and Unmodified stay 25.
    const Case cases[] = {
        {"plain letter", KeyEvent(kPlatformKeyDown, "q", "q", 0, 24), 'q', 'q', 'q', 'Q'},
        {"key up", KeyEvent(kPlatformKeyUp, "q", "q", 0, 24), 'q', 'q', 'q', 'Q'},
        {"two-byte character", KeyEvent(kPlatformKeyDown, "\xC3\xA9", "\xC3\xA9"), 0xC3, 0xE9,
         0xC3, 0xC3},
        {"up arrow", KeyEvent(kPlatformKeyDown, "\xEF\x9C\x80", "\xEF\x9C\x80"), 0xEF, 0xF700,
         0xEF, 0xEF},
        {"back-tab with shift is tab",
         KeyEvent(kPlatformKeyDown, "\x19", "\x19", LKeyboard::kShift), 9, 25, 25, 25},
        {"back-tab without shift stays", KeyEvent(kPlatformKeyDown, "\x19", "\x19"), 25, 25, 25,
         25},
        {"modifier change", KeyEvent(kPlatformFlagsChanged, "", "", LKeyboard::kCommand), 0, 0, 0,
         0},
        {"not UTF-8", KeyEvent(kPlatformKeyDown, "\xFF", "x"), 0xFF, 0, 'x', 'X'},
    };
    for (const Case& c : cases) {
        LKeyboard keyboard;
        keyboard.SetFromEvent(c.mEvent);
        EXPECT_TRUE(keyboard.IsHandled()) << c.mWhat;
        EXPECT_EQ(keyboard.Char(), c.mChar) << c.mWhat;
        EXPECT_EQ(keyboard.Unicode(), c.mUnicode) << c.mWhat;
        EXPECT_EQ(keyboard.Unmodified(), c.mUnmodified) << c.mWhat;
        EXPECT_EQ(keyboard.UnmodifiedUpper(), c.mUpper) << c.mWhat;
        EXPECT_EQ(keyboard.KeyCode(), c.mEvent.mKeyCode) << c.mWhat;
        EXPECT_EQ(keyboard.Modifiers(), c.mEvent.mModifiers) << c.mWhat;
    }
}

TEST(LKeyboardTest, AnEventOfAnotherTypeOnlyTakesTheModifiers)
{
    LKeyboard keyboard;
    keyboard.SetFromEvent(KeyEvent(kPlatformKeyDown, "w", "w", 0, 25));
    // The key press has set the handled flag, so it is cleared here to show that the mouse event
    // does not set it again.
    keyboard.SetHandled(false);
    // Text and key code differ from the held 'w' and 25, so taking over either one would show
    // below.
    keyboard.SetFromEvent(KeyEvent(kPlatformLeftMouseDown, "z", "z", LKeyboard::kOption, 52));
    EXPECT_TRUE(keyboard.IsOption());
    EXPECT_FALSE(keyboard.IsHandled());
    EXPECT_EQ(keyboard.Char(), 'w');
    EXPECT_EQ(keyboard.KeyCode(), 25u);
}

TEST(LKeyboardTest, ModifierTestsReadTheirBits)
{
    LKeyboard keyboard;
    keyboard.SetFromEvent(KeyEvent(kPlatformFlagsChanged, "", "",
                              LKeyboard::kShift | LKeyboard::kControl));
    EXPECT_TRUE(keyboard.IsShift());
    EXPECT_TRUE(keyboard.IsControl());
    EXPECT_FALSE(keyboard.IsOption());
    EXPECT_FALSE(keyboard.IsCommand());
}

TEST(LKeyboardTest, KeyClassesOfListNavigation)
{
    struct Case {
        u32 mUnicode;
        u8 mChar;
        u32 mClass;
    };
    // The arrow keys share the first byte 0xEF with 0xF704, which has class 0, so their class must
    // come from the Unicode value and not from the byte.
    const Case cases[] = {
        {0xF700, 0xEF, 3}, {0xF701, 0xEF, 4}, {0xF702, 0xEF, 1}, {0xF703, 0xEF, 2},
        {3, 3, 5},         {10, 10, 5},       {13, 13, 5},       {9, 9, 0},
        {'a', 'a', 0},     {0xF704, 0xEF, 0}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyClass(c.mUnicode, c.mChar), c.mClass) << std::hex << c.mUnicode;
}

TEST(LKeyboardTest, KeyRepeatTimesStayWithinTheirCaps)
{
    EXPECT_EQ(KeyRepeatDelay(), 500u);
    // The interval is held only to a range: never zero, and no longer than the delay checked
    // above.
    EXPECT_GT(KeyRepeatInterval(), 0u);
    EXPECT_LE(KeyRepeatInterval(), 500u);
}

}  // namespace
