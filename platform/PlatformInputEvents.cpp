/*
 * Translates Qt's key, mouse and wheel values into the framework's event records. A key event
 * first gets its modifier bits; a modifier key then returns early as a change of flags, and other
 * keys get two characters, from the fixed table or else from Qt's text and key value, both written
 * as UTF-8. The mouse and wheel functions work on their arguments alone. The state kept here is
 * the counter that numbers events.
 */
#include "platform/PlatformInputEvents.h"

#include <QChar>
#include <QEvent>
#include <Qt>

namespace {

// The keys whose character is fixed, whatever text Qt gives them.
struct FixedKey {
    int32_t mKey;
    uint32_t mChar;
};

// These win over the event's text, so Backspace gives 8 even when Ctrl changes the text Qt
// reports.
constexpr FixedKey kFixedKeys[] = {
    {Qt::Key_Up, kPlatformUpArrowChar},
    {Qt::Key_Down, kPlatformDownArrowChar},
    {Qt::Key_Left, kPlatformLeftArrowChar},
    {Qt::Key_Right, kPlatformRightArrowChar},
    {Qt::Key_Backspace, 8},
    {Qt::Key_Delete, 127},
    {Qt::Key_Enter, 3},
    {Qt::Key_Return, 13},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 25},
    {Qt::Key_Escape, 27},
};

uint32_t FixedChar(int32_t key)
{
    for (const FixedKey& fixed : kFixedKeys) {
        if (fixed.mKey == key)
            return fixed.mChar;
    }
    // No entry has the character 0, so 0 can mean that the key is not in the table.
    return 0;
}

// The modifier bit a modifier key stands for; false for other keys.
bool ModifierKeyBit(int32_t key, uint32_t& bit)
{
    switch (key) {
    case Qt::Key_Shift: bit = kPlatformShiftKey; return true;
    case Qt::Key_Control: bit = kPlatformCommandKey; return true;
    case Qt::Key_Alt: bit = kPlatformOptionKey; return true;
    case Qt::Key_Meta: bit = kPlatformControlKey; return true;
    // Still counted as modifier keys, so they give a change of flags and no characters; the bit 0
    // leaves the modifiers as Qt reported them.
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock: bit = 0; return true;
    default: return false;
    }
}

// UTF-8 of one code point into out (8 bytes, NUL-terminated); nothing for 0, a surrogate or a
// value past U+10FFFF.
void PutUtf8(uint32_t c, char* out)
{
    // Stays the result for code points that are refused. The longest form, four bytes and the NUL,
    // fits the 8 bytes.
    out[0] = '\0';
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return;
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (c < 0x80) {
        o[0] = uint8_t(c);
        o[1] = 0;
    } else if (c < 0x800) {
        o[0] = uint8_t(0xC0 | (c >> 6));
        o[1] = uint8_t(0x80 | (c & 0x3F));
        o[2] = 0;
    } else if (c < 0x10000) {
        // The up arrow's 0xF700, for example, becomes EF 9C 80.
        o[0] = uint8_t(0xE0 | (c >> 12));
        o[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
        o[2] = uint8_t(0x80 | (c & 0x3F));
        o[3] = 0;
    } else {
        o[0] = uint8_t(0xF0 | (c >> 18));
        o[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
        o[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
        o[3] = uint8_t(0x80 | (c & 0x3F));
        o[4] = 0;
    }
}

// The character of a key with no modifier but Shift: the text when only Shift is held, else
// the key, which Qt names by its character in upper case.
uint32_t UnmodifiedChar(int32_t key, uint32_t modifiers, uint32_t textChar)
{
    const bool printable = textChar >= 0x20 && textChar != 0x7F;
    const bool shiftOnly = (modifiers & ~kPlatformShiftKey) == 0;
    if (shiftOnly && printable)
        return textChar;
    // From 0x01000000 on, Qt's key values stand for keys without a character of their own. Below
    // that the value is the character: Ctrl+A arrives as 0x41 and gives "a" (0x61), while
    // Ctrl+Shift+A keeps "A".
    if (key > 0 && key < 0x01000000) {
        if (modifiers & kPlatformShiftKey)
            return uint32_t(key);
        return uint32_t(QChar::toLower(char32_t(key)));
    }
    // A control character as text counts as none here, and the caller then writes an empty string.
    return printable ? textChar : 0;
}

uint32_t gEventNumber = 0;

}  // namespace

uint32_t PlatformModifiersFromQt(uint32_t qtModifiers)
{
    uint32_t bits = 0;
    if (qtModifiers & Qt::ShiftModifier)
        bits |= kPlatformShiftKey;
    if (qtModifiers & Qt::ControlModifier)
        bits |= kPlatformCommandKey;
    if (qtModifiers & Qt::AltModifier)
        bits |= kPlatformOptionKey;
    if (qtModifiers & Qt::MetaModifier)
        bits |= kPlatformControlKey;
    return bits;
}

PlatformKeyEvent PlatformKeyEventFromQt(bool pressed, int32_t qtKey, uint32_t qtModifiers,
                                        uint32_t textChar, uint32_t nativeScanCode,
                                        bool autoRepeat)
{
    PlatformKeyEvent event;
    event.mKeyCode = nativeScanCode;
    event.mModifiers = PlatformModifiersFromQt(qtModifiers);
    event.mRepeat = autoRepeat ? 1 : 0;
    uint32_t bit = 0;
    if (ModifierKeyBit(qtKey, bit)) {
        event.mType = kPlatformFlagsChanged;
        // Qt's modifiers may show the state before or after this key, so its own bit is forced.
        // Pressing Shift with no modifiers reported gives 0x20000; releasing it with Shift still
        // reported gives 0.
        event.mModifiers = pressed ? (event.mModifiers | bit) : (event.mModifiers & ~bit);
        return event;
    }
    event.mType = pressed ? kPlatformKeyDown : kPlatformKeyUp;
    uint32_t unmodified = FixedChar(qtKey);
    uint32_t chars = unmodified;
    if (!unmodified) {
        unmodified = UnmodifiedChar(qtKey, event.mModifiers, textChar);
        // With Ctrl held Qt's text is a control character; the command key changes nothing.
        const bool command = (event.mModifiers & kPlatformCommandKey) != 0;
        // Ctrl+C comes with the text 3, which would read as the keypad's Enter; with the command
        // bit set, the "c" found above is used instead. Under other modifiers, such as Alt, the
        // text stands.
        chars = (textChar && !command) ? textChar : unmodified;
    }
    PutUtf8(chars, event.mChars);
    PutUtf8(unmodified, event.mUnmodifiedChars);
    return event;
}

uint32_t PlatformMouseTypeFromQt(uint32_t qtEventType, uint32_t qtButton, uint32_t qtButtons)
{
    switch (qtEventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (qtButton == Qt::LeftButton)
            return kPlatformLeftMouseDown;
        if (qtButton == Qt::RightButton)
            return kPlatformRightMouseDown;
        // A press without a button gives 0, the value for events that have no type here.
        return qtButton ? kPlatformOtherMouseDown : 0;
    case QEvent::MouseButtonRelease:
        if (qtButton == Qt::LeftButton)
            return kPlatformLeftMouseUp;
        if (qtButton == Qt::RightButton)
            return kPlatformRightMouseUp;
        return qtButton ? kPlatformOtherMouseUp : 0;
    case QEvent::MouseMove:
        // A move has no button that caused it, so the held ones decide. Left goes before right:
        // with both held the type is 6.
        if (qtButtons & Qt::LeftButton)
            return kPlatformLeftMouseDragged;
        if (qtButtons & Qt::RightButton)
            return kPlatformRightMouseDragged;
        return qtButtons ? kPlatformOtherMouseDragged : kPlatformMouseMoved;
    default:
        return 0;
    }
}

void PlatformWheelDeltaFromQt(int32_t angleX, int32_t angleY, int32_t pixelX, int32_t pixelY,
                              PlatformWheelEvent& event)
{
    // One pixel value other than 0 is enough to use the pair; the angles count only when both are
    // 0. Position and modifiers of the event are left for the caller to fill.
    if (pixelX || pixelY) {
        event.mDx = pixelX;
        event.mDy = pixelY;
        event.mPrecise = true;
    } else {
        // Divided as a double so that part of a notch is kept: an angle of 60 gives 0.5 lines.
        event.mDx = angleX / 120.0;
        event.mDy = angleY / 120.0;
        event.mPrecise = false;
    }
}

uint32_t PlatformNextInputEventNumber()
{
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped, so the next number is 1.
    if (++gEventNumber == 0)
        gEventNumber = 1;
    return gEventNumber;
}
