#pragma once

// The state of the current key event, one singleton (gKeyboard) made at start-up. The window
// layer fills it from each native key event (SetFromEvent) before it sends "LKeyboard_Down" or
// "LKeyboard_Up"; handlers read the character, key code and modifiers from here.
//
// Handled flag: SetFromEvent sets it; the application clears it when a keyboard event reaches
// the end of the chain unused, and the window layer then sends "LKeyboard_Char" for the same
// key after an unused "LKeyboard_Down". A handler that takes a key simply consumes the event.
// Main thread only.

#include "foundation/LTypes.h"
#include "framework/LHandler.h"
#include "platform/PlatformInputEvents.h"

class LKeyboard : public LHandler {
public:
    // The modifier bits of the event records (platform/PlatformInputEvents.h).
    static constexpr u32 kShift = kPlatformShiftKey;
    static constexpr u32 kControl = kPlatformControlKey;
    static constexpr u32 kOption = kPlatformOptionKey;
    static constexpr u32 kCommand = kPlatformCommandKey;

    static constexpr u8 kBackTab = 25;
    static constexpr u8 kTab = 9;

    // Next null; everything 0.
    LKeyboard();
    ~LKeyboard() override;

    // Stores the modifiers; for a key down, key up or modifier change also the characters, the
    // key code and the event, and sets handled. Back-tab with Shift held is read as Tab.
    void SetFromEvent(const PlatformKeyEvent& event);

    // First byte of the event's characters (UTF-8); 0 for none.
    u8 Char() const { return mChar; }
    // First character of the event's characters; 0 for none or when it is not UTF-8.
    u32 Unicode() const { return mUnicode; }
    // First byte of the characters with no modifier but Shift.
    u8 Unmodified() const { return mUnmodified; }
    // The unmodified character in ASCII upper case (key specs of menu items compare it).
    u8 UnmodifiedUpper() const;
    u32 KeyCode() const { return mKeyCode; }
    u32 Modifiers() const { return mModifiers; }
    const PlatformKeyEvent& Event() const { return mEvent; }

    bool IsHandled() const { return mHandled != 0; }
    void SetHandled(bool handled) { mHandled = handled ? 1 : 0; }

    bool IsShift() const { return (mModifiers & kShift) != 0; }
    bool IsControl() const { return (mModifiers & kControl) != 0; }
    bool IsOption() const { return (mModifiers & kOption) != 0; }
    bool IsCommand() const { return (mModifiers & kCommand) != 0; }

private:
    u8 mChar = 0;
    u32 mKeyCode = 0;
    u32 mModifiers = 0;
    u8 mHandled = 0;
    PlatformKeyEvent mEvent;
    u32 mUnicode = 0;
    u8 mUnmodified = 0;
};

// The keyboard state while it exists (start-up makes it), else null.
extern LKeyboard* gKeyboard;

// Key classes for keyboard navigation of lists and controls: unicode up arrow 3, down arrow 4,
// left arrow 1, right arrow 2; character Enter (3), line feed (10) or Return (13) 5; else 0.
u32 KeyClass(u32 unicode, u8 character);

// The times of a held key's repeats, for controls and lists that repeat while a button is held
// (LTimer times): the delay before the first repeat, at most 1000 ms, and the interval between
// repeats, at most 500 ms; both the desktop's.
u32 KeyRepeatDelay();
u32 KeyRepeatInterval();
