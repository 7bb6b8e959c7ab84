#pragma once

// Key equivalents of menu items: the key spec grammar, its canonical text and its display.
//
// A key spec (the third line of a menu item resource) is zero or more lower-case modifier
// letters followed by one key character from 0x20 to 0x7E that is not a lower-case letter;
// whatever follows the key is ignored. The modifiers start as command alone: 'c' adds control,
// 'o' option, 's' shift, 'n' takes command away; other lower-case letters are skipped. "S" is
// command-S, "sZ" command-shift-Z, "nX" the key X alone, "cnA" control-A. An empty text, a
// missing key or a key outside 0x20..0x7E is no key spec.
//
// The canonical text of a key is the one a key press produces (FormatKeyCombo): "c" for
// control, "o" for option, "s" for shift (letters only), "n" without command, in this order,
// then the key. Items are found by the text of their key spec, so only canonical specs match.
//
// On this system command is Ctrl, option is Alt and control is Meta; the display text
// (FormatMenuKey) follows the desktop's convention: "Meta+Ctrl+Alt+Shift+K", "Ctrl+Space".

#include "foundation/LTypes.h"

class LKeyboard;
class LTextSink;

// Modifier bits of a parsed key spec.
constexpr u32 kKeySpecShift = 1;
constexpr u32 kKeySpecControl = 2;
constexpr u32 kKeySpecOption = 4;
constexpr u32 kKeySpecCommand = 8;

// Modifier bits as menu items keep them: shift, option and control set when held, and a bit
// for command missing.
constexpr u32 kMenuShiftModifier = 1;
constexpr u32 kMenuOptionModifier = 2;
constexpr u32 kMenuControlModifier = 4;
constexpr u32 kMenuNoCommandModifier = 8;

// The key (0x20..0x7E) and the modifier bits of a key spec; false (both 0) when the text is no
// key spec.
bool ParseKeySpec(const char* text, u8& key, u32& modifiers);
// Between the two modifier forms.
u32 KeySpecToMenuModifiers(u32 keySpecModifiers);
u32 MenuToKeySpecModifiers(u32 menuModifiers);

// Appends the canonical key spec of a key with key spec modifiers; false (nothing appended)
// for a key outside 0x20..0x7E.
bool FormatKeySpec(u8 key, u32 modifiers, LTextSink& out);
// The canonical key spec of the key pressed now: the key's unmodified character in upper case
// with the modifiers held. False (nothing appended) when that character is outside
// 0x20..0x7E.
bool FormatKeyCombo(const LKeyboard& keyboard, LTextSink& out);
// The display text of the key pressed now.
bool KeyComboToShortcut(const LKeyboard& keyboard, LTextSink& out);
// Appends the display text of a key with key spec modifiers; false (nothing appended) for a
// key outside 0x20..0x7E.
bool FormatMenuKey(u8 key, u32 modifiers, LTextSink& out);
