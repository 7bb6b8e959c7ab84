// Key specs of menu items: the grammar, the two modifier forms, the canonical text that a key
// press produces and the display text of the desktop (command is Ctrl, option Alt, control
// Meta).

#include "framework/LMenuKeys.h"

#include "foundation/LStrBuilder.h"
#include "framework/LKeyboard.h"
#include "tests/framework/TestKeyEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The loop over modifiers 0 to 15 further down counts on these four flags being the low four bits
// of a key spec's modifiers.
constexpr u32 kCmd = kKeySpecCommand;
constexpr u32 kShift = kKeySpecShift;
constexpr u32 kCtl = kKeySpecControl;
constexpr u32 kOpt = kKeySpecOption;

// Gives a refusal as the text "(none)", so the tables can compare it like a result. That can't be
// mistaken for a spec, which ends in its one key character. The returned string takes its copy
// before the builder is destroyed.
std::string Canonical(u8 key, u32 modifiers)
{
    LStrBuilder out;
    return FormatKeySpec(key, modifiers, out) ? out.CStr() : "(none)";
}

// Takes the modifiers in key spec form, not in the form that items keep.
std::string Display(u8 key, u32 modifiers)
{
    LStrBuilder out;
    return FormatMenuKey(key, modifiers, out) ? out.CStr() : "(none)";
}

TEST(LMenuKeysTest, KeySpecsParseToAKeyAndModifiersAndFormatBackCanonically)
{
    struct Case {
        const char* mSpec;
        bool mParses;
        u8 mKey;
        u32 mModifiers;      // key spec form
        u32 mItemModifiers;  // the form items keep: 1 shift, 2 option, 4 control, 8 no command
        const char* mCanonical;
        const char* mDisplay;
    };
    // Command is on unless "n" takes it away, so "csonQ" leaves control, option and shift, which
    // is 1 + 2 + 4 + 8 = 15 for the item. The canonical order is c, o, s, n whatever the order in
    // the spec; the display order is Meta, Ctrl, Alt, Shift.
    const Case cases[] = {
        {"S", true, 'S', kCmd, 0, "S", "Ctrl+S"},
        {"sZ", true, 'Z', kCmd | kShift, 1, "sZ", "Ctrl+Shift+Z"},
        {"nX", true, 'X', 0, 8, "nX", "X"},
        {"cnA", true, 'A', kCtl, 4 | 8, "cnA", "Meta+A"},
        {"ncA", true, 'A', kCtl, 4 | 8, "cnA", "Meta+A"},         // not in canonical order
        {"oc1", true, '1', kCmd | kOpt | kCtl, 2 | 4, "co1", "Meta+Ctrl+Alt+1"},
        {"s1", true, '1', kCmd | kShift, 1, "1", "Ctrl+Shift+1"},  // shift only for letters
        {"csonQ", true, 'Q', kCtl | kOpt | kShift, 1 | 2 | 4 | 8, "cosnQ", "Meta+Alt+Shift+Q"},
        {"xyS", true, 'S', kCmd, 0, "S", "Ctrl+S"},                // other letters skipped
        {"S and more", true, 'S', kCmd, 0, "S", "Ctrl+S"},         // the rest is ignored
        {" ", true, ' ', kCmd, 0, " ", "Ctrl+Space"},
        {"n ", true, ' ', 0, 8, "n ", "Space"},
        {"~", true, '~', kCmd, 0, "~", "Ctrl+~"},
        {"", false, 0, 0, 0, "", ""},
        {"ab", false, 0, 0, 0, "", ""},                            // no key character
        {"s\x7F", false, 0, 0, 0, "", ""},                         // outside 0x20..0x7E
        {"\xC3\xA9", false, 0, 0, 0, "", ""},
        {"\tS", false, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        // Both start at 1, a value that no row expects for a rejected spec, so the zeros in the
        // table prove that the parser clears its outputs when it fails.
        u8 key = 1;
        u32 modifiers = 1;
        EXPECT_EQ(ParseKeySpec(c.mSpec, key, modifiers), c.mParses) << '"' << c.mSpec << '"';
        EXPECT_EQ(key, c.mKey) << '"' << c.mSpec << '"';
        EXPECT_EQ(modifiers, c.mModifiers) << '"' << c.mSpec << '"';
        if (!c.mParses)
            continue;
        // The item form stores the absence of command as 8, so 0 there stands for command alone.
        // The two conversions have to undo each other, or a key would change when it moves between
        // a spec and an item.
        EXPECT_EQ(KeySpecToMenuModifiers(modifiers), c.mItemModifiers) << '"' << c.mSpec << '"';
        EXPECT_EQ(MenuToKeySpecModifiers(c.mItemModifiers), modifiers) << '"' << c.mSpec << '"';
        // For "s1" the two texts differ on purpose: shift is dropped from the canonical "1" but
        // stays in the displayed "Ctrl+Shift+1".
        EXPECT_EQ(Canonical(key, modifiers), c.mCanonical) << '"' << c.mSpec << '"';
        EXPECT_EQ(Display(key, modifiers), c.mDisplay) << '"' << c.mSpec << '"';
    }
    // A null spec is refused like an empty one, and the key is cleared too.
    u8 key = 1;
    u32 modifiers = 1;
    EXPECT_FALSE(ParseKeySpec(nullptr, key, modifiers));
    EXPECT_EQ(key, 0);
}

TEST(LMenuKeysTest, EveryCanonicalSpecParsesBackToItsKeyAndModifiers)
{
    for (u32 key = 0x20; key <= 0x7E; ++key) {
        if (key >= 'a' && key <= 'z')
            continue;  // lower-case letters are modifiers, never keys
        // Goes through each combination of the four modifiers, including none, which is written
        // with "n".
        for (u32 modifiers = 0; modifiers < 16; ++modifiers) {
            const std::string spec = Canonical(u8(key), modifiers);
            u8 parsedKey = 0;
            u32 parsed = 0;
            ASSERT_TRUE(ParseKeySpec(spec.c_str(), parsedKey, parsed)) << spec;
            EXPECT_EQ(parsedKey, key) << spec;
            const bool letter = key >= 'A' && key <= 'Z';
            // A digit or sign loses its shift on the way: '1' with command and shift is written
            // "1" and comes back as command alone.
            EXPECT_EQ(parsed, letter ? modifiers : modifiers & ~kShift) << spec;
            // Formatting the parsed values again must change nothing, because keys are matched by
            // comparing canonical texts.
            EXPECT_EQ(Canonical(parsedKey, parsed), spec) << spec;
        }
    }
    // These are the codes just outside the printable range on either side.
    EXPECT_EQ(Canonical(0x7F, kCmd), "(none)");
    EXPECT_EQ(Canonical(0x1F, kCmd), "(none)");
    EXPECT_EQ(Display(0x1F, 0), "(none)");
}

// Passes the same text as the typed and the unmodified characters, so a case has to give the text
// that shift already changed, such as "!" for Shift+1.
PlatformKeyEvent Key(const char* unmodified, u32 modifiers)
{
    return KeyEvent(kPlatformKeyDown, unmodified, unmodified, modifiers);
}

TEST(LMenuKeysTest, AKeyPressGivesTheCanonicalSpecAndTheDisplayText)
{
    struct Case {
        const char* mWhat;
        PlatformKeyEvent mEvent;
        const char* mSpec;     // "(none)" when the key has no text form
        const char* mDisplay;
    };
    // Letters arrive in either case and are written upper-case, since a lower-case letter in a
    // spec is a modifier. For "!" neither text mentions shift, because the character already shows
    // it.
    const Case cases[] = {
        {"Ctrl+S", Key("s", LKeyboard::kCommand), "S", "Ctrl+S"},
        {"Ctrl+Shift+Z", Key("Z", LKeyboard::kCommand | LKeyboard::kShift), "sZ",
         "Ctrl+Shift+Z"},
        {"plain F", Key("f", 0), "nF", "F"},
        {"Shift+1 gives !, and shift is not written for it", Key("!", LKeyboard::kShift), "n!",
         "!"},
        {"Meta+Alt+A", Key("a", LKeyboard::kControl | LKeyboard::kOption), "conA",
         "Meta+Alt+A"},
        {"Ctrl+Space", Key(" ", LKeyboard::kCommand), " ", "Ctrl+Space"},
        {"an arrow has no text form", Key("\xEF\x9C\x80", LKeyboard::kCommand), "(none)",
         "(none)"},
        {"Delete has no text form", Key("\x7F", 0), "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        LKeyboard keyboard;
        keyboard.SetFromEvent(c.mEvent);
        LStrBuilder spec;
        LStrBuilder display;
        // The std::string on the right makes this compare the characters; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(FormatKeyCombo(keyboard, spec) ? spec.CStr() : "(none)", std::string(c.mSpec))
            << c.mWhat;
        EXPECT_EQ(KeyComboToShortcut(keyboard, display) ? display.CStr() : "(none)",
                  std::string(c.mDisplay))
            << c.mWhat;
        // Nothing is appended for a key without a text form.
        if (std::string(c.mSpec) == "(none)") {
            EXPECT_EQ(spec.Length(), 0u) << c.mWhat;
        }
    }
}

}  // namespace
