#pragma once

// Key, mouse and wheel events of the window system in the framework's conventions, as plain
// records, and the translation from Qt's values to them. The translation functions are pure
// functions over plain integers (Qt::Key, Qt::KeyboardModifiers, QEvent::Type and
// Qt::MouseButton values), so they need no display.
//
// Conventions of the records:
//   - Modifier bits: shift 0x20000, control 0x40000, option 0x80000, command 0x100000. The
//     command key is Ctrl, option is Alt, control is Meta.
//   - Characters: the text a key gives, with fixed codes for keys without text or whose text
//     differs between systems: up, down, left and right arrow 0xF700 to 0xF703, Backspace 8,
//     Delete 127, Enter (keypad) 3, Return 13, Tab 9, Backtab 25, Escape 27. Ctrl changes no
//     character: with Ctrl held a key gives the character it gives without it.
//   - The unmodified character is the one the key gives with no modifier but Shift, even with
//     Ctrl held (menu key equivalents use it).
//   - Mouse event types: 1 left press, 2 left release, 3 right press, 4 right release, 5 move,
//     6 drag with the left button, 7 drag with the right button, 25 other press, 26 other
//     release, 27 drag with another button. A double-click press is a press.
//   - Positions are global, top-left screen coordinates in points.
//
// The window layer fills the records from Qt's events and hands them to a PlatformInputReceiver.

#include <cstdint>

constexpr uint32_t kPlatformShiftKey = 0x20000;
constexpr uint32_t kPlatformControlKey = 0x40000;   // Meta
constexpr uint32_t kPlatformOptionKey = 0x80000;    // Alt
constexpr uint32_t kPlatformCommandKey = 0x100000;  // Ctrl

constexpr uint32_t kPlatformKeyDown = 10;
constexpr uint32_t kPlatformKeyUp = 11;
constexpr uint32_t kPlatformFlagsChanged = 12;  // a modifier key alone went down or up

constexpr uint32_t kPlatformLeftMouseDown = 1;
constexpr uint32_t kPlatformLeftMouseUp = 2;
constexpr uint32_t kPlatformRightMouseDown = 3;
constexpr uint32_t kPlatformRightMouseUp = 4;
constexpr uint32_t kPlatformMouseMoved = 5;
constexpr uint32_t kPlatformLeftMouseDragged = 6;
constexpr uint32_t kPlatformRightMouseDragged = 7;
constexpr uint32_t kPlatformOtherMouseDown = 25;
constexpr uint32_t kPlatformOtherMouseUp = 26;
constexpr uint32_t kPlatformOtherMouseDragged = 27;

constexpr uint32_t kPlatformUpArrowChar = 0xF700;
constexpr uint32_t kPlatformDownArrowChar = 0xF701;
constexpr uint32_t kPlatformLeftArrowChar = 0xF702;
constexpr uint32_t kPlatformRightArrowChar = 0xF703;

struct PlatformKeyEvent {
    uint32_t mType = 0;              // kPlatformKeyDown, kPlatformKeyUp, kPlatformFlagsChanged
    uint32_t mKeyCode = 0;           // the hardware key code (the native scan code)
    uint32_t mModifiers = 0;         // after the event
    uint8_t mRepeat = 0;             // 1 for an automatic repeat
    char mChars[8] = {};             // the character as UTF-8, NUL-terminated; "" for none
    char mUnmodifiedChars[8] = {};   // the unmodified character, the same way
};

struct PlatformMouseEvent {
    uint32_t mType = 0;       // the mouse event types above
    uint32_t mNumber = 0;     // PlatformNextInputEventNumber when it arrived; a re-delivery keeps it
    uint32_t mTimeMs = 0;     // the event clock (foundation/LTicks.h) when it arrived
    double mX = 0;            // global position
    double mY = 0;
    uint32_t mModifiers = 0;
};

struct PlatformWheelEvent {
    double mX = 0;            // global position of the mouse
    double mY = 0;
    uint32_t mModifiers = 0;
    double mDx = 0;           // positive: towards the left and the top of the content
    double mDy = 0;
    bool mPrecise = false;    // pixels; else lines
};

// What the window layer calls for the input of a window; implemented by the framework's side
// of the window. Main thread only.
class PlatformInputReceiver {
public:
    virtual ~PlatformInputReceiver() = default;
    virtual void KeyEvent(const PlatformKeyEvent& event) = 0;
    virtual void MouseEvent(const PlatformMouseEvent& event) = 0;
    virtual void WheelEvent(const PlatformWheelEvent& event) = 0;
};

// Modifier bits of Qt::KeyboardModifiers.
uint32_t PlatformModifiersFromQt(uint32_t qtModifiers);

// A key event of Qt: pressed (else released), the Qt::Key, the modifiers Qt reports, the first
// code point of the event's text (0 when it has none), the native scan code and the
// auto-repeat flag. A modifier key alone (Shift, Ctrl, Alt, Meta, AltGr, Caps Lock) gives
// kPlatformFlagsChanged without characters, its own bit (Caps Lock and AltGr have none) set on
// a press and cleared on a release, whatever Qt reports for the key itself.
PlatformKeyEvent PlatformKeyEventFromQt(bool pressed, int32_t qtKey, uint32_t qtModifiers,
                                        uint32_t textChar, uint32_t nativeScanCode,
                                        bool autoRepeat);

// The mouse event type of a Qt mouse event: the QEvent::Type (2 press, 3 release, 4
// double-click, 5 move), the Qt::MouseButton that caused it and the buttons held after it. 0
// for anything else.
uint32_t PlatformMouseTypeFromQt(uint32_t qtEventType, uint32_t qtButton, uint32_t qtButtons);

// The movement of a Qt wheel event: its pixel delta when it has one (precise), else its angle
// delta in lines (120 eighths of a degree make one line).
void PlatformWheelDeltaFromQt(int32_t angleX, int32_t angleY, int32_t pixelX, int32_t pixelY,
                              PlatformWheelEvent& event);

// The next number of an arriving mouse event: 1, 2, 3 ..., never 0. Main thread only.
uint32_t PlatformNextInputEventNumber();
