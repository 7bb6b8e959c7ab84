#pragma once

// Key event records as the window layer makes them from Qt's events, for the tests of the
// keyboard, the key specs and the keys that reach the application.

#include "platform/PlatformInputEvents.h"

#include <cstdint>
#include <cstring>

inline PlatformKeyEvent KeyEvent(uint32_t type, const char* chars, const char* unmodified,
                                 uint32_t modifiers = 0, uint32_t keyCode = 0)
{
    PlatformKeyEvent e;
    e.mType = type;
    e.mModifiers = modifiers;
    e.mKeyCode = keyCode;
    std::strncpy(e.mChars, chars, sizeof e.mChars - 1);
    std::strncpy(e.mUnmodifiedChars, unmodified, sizeof e.mUnmodifiedChars - 1);
    return e;
}
