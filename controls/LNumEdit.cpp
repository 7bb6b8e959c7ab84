/*
 * Keeps the text numeric in two stages: AcceptChar tests single bytes, and the change event cuts
 * the whole text to what NumericPrefix keeps. NotifyChange raises mDirty; Return, Enter or loss of
 * focus lowers it and sends LNumEdit_Enter, so one edit is reported once. If that event comes back
 * while the field is focused, it turns into an ordinary key press.
 */
#include "controls/LNumEdit.h"

#include "foundation/NumberText.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"

LNumEdit::LNumEdit(LPane* parent, u32 kind, u32 style)
    : LAsciiEditText(parent, kSingleLine, style), mKind(kind)
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    SetFont(fixed);
}

// Stops at the first byte that breaks the pattern: "12.5.3" gives "12.5" with decimals and "12"
// without, and "1-2" gives "1". A lone "-" passes, so a negative number can be typed from its
// start.
LStr LNumEdit::NumericPrefix(const LStr& text, bool decimals)
{
    const char* bytes = text.CStr();
    const u32 length = text.Length();
    u32 end = 0;
    bool point = false;
    for (; end < length; ++end) {
        const char c = bytes[end];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '-' && end == 0)
            continue;
        if (c == '.' && decimals && !point) {
            point = true;
            continue;
        }
        break;
    }
    return end == length ? text : LStr(bytes, end);
}

bool LNumEdit::AcceptChar(u8* byte)
{
    // The position is not known here, so a misplaced "-" or a second "." passes and is cut after
    // the change.
    const u8 c = *byte;
    return (c >= '0' && c <= '9') || c == '-' || (c == '.' && mKind == kDecimal);
}

void LNumEdit::NotifyChange()
{
    mDirty = 1;
    LEditText::NotifyChange();
}

void LNumEdit::NotifyUnfocused()
{
    if (mDirty) {
        // Cleared before the dispatch, so a handler that leads back here does not report the entry
        // twice.
        mDirty = 0;
        DispatchEvent(LEvent::Make(LNumEdit_Enter, this, LHandler::mNext));
    }
    LEditText::NotifyUnfocused();
}

f64 LNumEdit::GetFloat()
{
    const LStr text = GetText();
    return text.IsEmpty() ? 0 : StrToDouble(text.CStr());
}

void LNumEdit::SetInt(i32 value)
{
    SetText(FormatInt(value));
}

void LNumEdit::SetFloat(u32 decimals, f32 value)
{
    SetText(FormatFixed(decimals, value));
}

LEvent LNumEdit::HandleEvent(LEvent event)
{
    if (gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Down)) {
        const u32 keyClass = KeyClass(gKeyboard->Unicode(), gKeyboard->Char());
        if (keyClass >= 1 && keyClass <= 4) {
            // The owner steps or moves with the arrows; the text never sees them.
            return LEvent::Forward(event, LHandler::mNext);
        }
        const u8 c = gKeyboard->Char();
        if (c == 13 || c == 3) {
            SelectAll();
            if (mDirty) {
                mDirty = 0;
                return LEvent::Make(LNumEdit_Enter, this, LHandler::mNext);
            }
            return LAsciiEditText::HandleEvent(event);
        }
    }
    if (gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Char) &&
        KeyClass(gKeyboard->Unicode(), gKeyboard->Char()) - 1 < 4) {
        // An arrow nobody took: the text still does not move with it.
        return LEvent{};
    }
    if (event.mSender == this && event.Is(LEditText_Change)) {
        const LStr text = GetText();
        const LStr prefix = NumericPrefix(text, mKind == kDecimal);
        if (!LStr::Equals(prefix, text))
            SetText(prefix);
        return LAsciiEditText::HandleEvent(event);
    }
    if (event.mSender == this && event.Is(LNumEdit_Enter)) {
        // The base class gets the key directly, past the key branch above, so this Return does not
        // start the same handling again.
        if (HasFlags(kFocused) && gKeyboard) {
            // Return goes on as an ordinary key, offered to the owner.
            return LAsciiEditText::HandleEvent(LEvent::Make(LKeyboard_Down, gKeyboard, this));
        }
        return LEvent{};
    }
    return LAsciiEditText::HandleEvent(event);
}
