/*
 * Turns a native key event into the characters, codes and flags that handlers read, and offers key
 * classes and capped repeat times. Everything is derived from the stored copy of the last key
 * event, so it stays readable until the next one.
 */
#include "framework/LKeyboard.h"

#include "foundation/LMemReadStream.h"
#include "foundation/TextScanner.h"
#include "platform/PlatformInputSettings.h"

#include <cstring>

LKeyboard* gKeyboard = nullptr;

namespace {

constexpr u32 kMaxRepeatDelayMs = 1000;
constexpr u32 kMaxRepeatIntervalMs = 500;

u32 FirstCodePoint(const char* text)
{
    LMemReadStream reader(text, std::strlen(text));
    u32 c = 0;
    // Empty text and bytes that are not UTF-8 both give 0.
    return ReadUtf8Char(reader, c) == kUtf8Char ? c : 0;
}

}  // namespace

LKeyboard::LKeyboard() : LHandler(nullptr)
{
}

LKeyboard::~LKeyboard() = default;

void LKeyboard::SetFromEvent(const PlatformKeyEvent& event)
{
    // Stored before the type test: other events update the modifiers but leave the last key as it
    // was.
    mModifiers = event.mModifiers;
    if (event.mType != kPlatformKeyDown && event.mType != kPlatformKeyUp &&
        event.mType != kPlatformFlagsChanged)
        return;
    mEvent = event;
    // The records' texts are NUL-terminated within their arrays.
    mEvent.mChars[sizeof mEvent.mChars - 1] = '\0';
    mEvent.mUnmodifiedChars[sizeof mEvent.mUnmodifiedChars - 1] = '\0';
    mChar = u8(mEvent.mChars[0]);
    // Needs the modifiers stored above. Only mChar turns from 25 to 9; mUnicode is read from the
    // event's text and stays 25.
    if (mChar == kBackTab && IsShift())
        mChar = kTab;
    mKeyCode = event.mKeyCode;
    mUnicode = FirstCodePoint(mEvent.mChars);
    mUnmodified = u8(mEvent.mUnmodifiedChars[0]);
    mHandled = 1;
}

u8 LKeyboard::UnmodifiedUpper() const
{
    // 'q' gives 'Q'; digits and bytes above ASCII pass unchanged.
    return mUnmodified >= 'a' && mUnmodified <= 'z' ? u8(mUnmodified - 'a' + 'A') : mUnmodified;
}

u32 KeyClass(u32 unicode, u8 character)
{
    switch (unicode) {
    case kPlatformUpArrowChar: return 3;
    case kPlatformDownArrowChar: return 4;
    case kPlatformLeftArrowChar: return 1;
    case kPlatformRightArrowChar: return 2;
    default: break;
    }
    // Arrows are decided first, by unicode, so the character counts only for other keys.
    return character == 3 || character == 10 || character == 13 ? 5 : 0;
}

u32 KeyRepeatDelay()
{
    const u32 ms = PlatformKeyRepeatDelayMs();
    return ms < kMaxRepeatDelayMs ? ms : kMaxRepeatDelayMs;
}

u32 KeyRepeatInterval()
{
    const u32 ms = PlatformKeyRepeatIntervalMs();
    return ms < kMaxRepeatIntervalMs ? ms : kMaxRepeatIntervalMs;
}
