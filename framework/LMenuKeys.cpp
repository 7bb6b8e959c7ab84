/*
 * Translates key shortcuts between a compact spec text, two modifier bit forms, a pressed key and
 * a readable label. Pressed keys are reduced to one normal form first, so that the same
 * combination gives the same spec text and can be matched against an item by comparing strings.
 */
#include "framework/LMenuKeys.h"

#include "foundation/LTextSink.h"
#include "framework/LKeyboard.h"

namespace {

// The modifiers both forms set while held (command is the other way round in the menu form).
struct HeldBits {
    u32 mKeySpec;
    u32 mMenu;
};
constexpr HeldBits kHeldBits[] = {
    {kKeySpecShift, kMenuShiftModifier},
    {kKeySpecOption, kMenuOptionModifier},
    {kKeySpecControl, kMenuControlModifier},
};

// From one form to the other: the held bits map one to one; command is set in the key spec
// form while held and in the menu form while missing.
u32 Converted(u32 modifiers, bool toMenu)
{
    // Command is inverted between the forms: a key spec with only command set becomes menu
    // modifiers 0, and 0 converts back to command. Bits outside the table and command are dropped.
    const u32 command = toMenu ? kKeySpecCommand : kMenuNoCommandModifier;
    u32 out = (modifiers & command) ? 0 : (toMenu ? kMenuNoCommandModifier : kKeySpecCommand);
    for (const HeldBits& bits : kHeldBits) {
        if (modifiers & (toMenu ? bits.mKeySpec : bits.mMenu))
            out |= toMenu ? bits.mMenu : bits.mKeySpec;
    }
    return out;
}

bool IsKeyChar(u8 c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool IsLetter(u8 c)
{
    return c >= 'A' && c <= 'Z';
}

// The pressed key and its key spec modifiers; shift counts for letters only.
bool ComboOf(const LKeyboard& keyboard, u8& key, u32& modifiers)
{
    key = keyboard.UnmodifiedUpper();
    modifiers = 0;
    if (!IsKeyChar(key))
        return false;
    if (keyboard.IsControl())
        modifiers |= kKeySpecControl;
    if (keyboard.IsOption())
        modifiers |= kKeySpecOption;
    // Shift with a digit or sign leaves no shift bit; FormatKeySpec follows the same rule.
    if (keyboard.IsShift() && IsLetter(key))
        modifiers |= kKeySpecShift;
    if (keyboard.IsCommand())
        modifiers |= kKeySpecCommand;
    return true;
}

}  // namespace

bool ParseKeySpec(const char* text, u8& key, u32& modifiers)
{
    key = 0;
    modifiers = 0;
    if (!text)
        return false;
    // Command is assumed unless an 'n' takes it away. "csS" gives control, shift and command with
    // key S; "n/" gives key / with no modifiers.
    u32 mods = kKeySpecCommand;
    for (const char* p = text; *p; ++p) {
        const u8 c = u8(*p);
        if (c >= 'a' && c <= 'z') {
            switch (c) {
            case 'c': mods |= kKeySpecControl; break;
            case 'o': mods |= kKeySpecOption; break;
            case 's': mods |= kKeySpecShift; break;
            case 'n': mods &= ~kKeySpecCommand; break;
            default: break;
            }
            continue;
        }
        if (!IsKeyChar(c))
            return false;
        // The first character that is not a lower-case letter is the key, and text after it is
        // ignored. The outputs are written only here, so a failed parse leaves both at 0.
        key = c;
        modifiers = mods;
        return true;
    }
    return false;
}

u32 KeySpecToMenuModifiers(u32 keySpecModifiers)
{
    return Converted(keySpecModifiers, true);
}

u32 MenuToKeySpecModifiers(u32 menuModifiers)
{
    return Converted(menuModifiers, false);
}

bool FormatKeySpec(u8 key, u32 modifiers, LTextSink& out)
{
    if (!IsKeyChar(key))
        return false;
    // At most four modifier letters and the key, five characters in all; the length is passed
    // along, so no terminator is needed.
    char text[6];
    u32 n = 0;
    // The fixed order c, o, s, n makes the text canonical: control, command and S give "cS", and a
    // spec parsed from "nsA" comes out as "snA".
    if (modifiers & kKeySpecControl)
        text[n++] = 'c';
    if (modifiers & kKeySpecOption)
        text[n++] = 'o';
    if ((modifiers & kKeySpecShift) && IsLetter(key))
        text[n++] = 's';
    if (!(modifiers & kKeySpecCommand))
        text[n++] = 'n';
    text[n++] = char(key);
    out.Append(text, n);
    return true;
}

bool FormatKeyCombo(const LKeyboard& keyboard, LTextSink& out)
{
    u8 key = 0;
    u32 modifiers = 0;
    // Nothing is appended when the key is not a printable character, since the && stops before
    // formatting.
    return ComboOf(keyboard, key, modifiers) && FormatKeySpec(key, modifiers, out);
}

bool KeyComboToShortcut(const LKeyboard& keyboard, LTextSink& out)
{
    u8 key = 0;
    u32 modifiers = 0;
    return ComboOf(keyboard, key, modifiers) && FormatMenuKey(key, modifiers, out);
}

// Takes modifiers in key spec form, not menu form. Control, command and S give "Meta+Ctrl+S".
// Shift is written for any key here, so the letters-only rule has to be applied by the caller, as
// ComboOf does.
bool FormatMenuKey(u8 key, u32 modifiers, LTextSink& out)
{
    if (!IsKeyChar(key))
        return false;
    // Control is Meta, command Ctrl and option Alt.
    if (modifiers & kKeySpecControl)
        out.AppendCStr("Meta+");
    if (modifiers & kKeySpecCommand)
        out.AppendCStr("Ctrl+");
    if (modifiers & kKeySpecOption)
        out.AppendCStr("Alt+");
    if (modifiers & kKeySpecShift)
        out.AppendCStr("Shift+");
    if (key == ' ') {
        out.AppendCStr("Space");
    } else {
        const char c = char(key);
        out.Append(&c, 1);
    }
    return true;
}
