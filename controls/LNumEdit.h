#pragma once

// An edit field for one number, in the fixed-pitch font: only digits, "-" and (for number
// kind 1) "." can be typed or pasted, the text is cut to its longest numeric prefix after each
// change, the arrow keys go to the owner, and Return, Enter or leaving the field after a
// change report the entry as "LNumEdit_Enter" (to the next handler). Numbers are read and
// written in the C locale. Main thread only.

#include "controls/LAsciiEditText.h"

class LNumEdit : public LAsciiEditText {
public:
    static constexpr u32 kDecimal = 1;

    // parent (not owned) is next handler and container; kind 1: a decimal point is allowed,
    // any other: integers only.
    LNumEdit(LPane* parent, u32 kind, u32 style);

    LEvent HandleEvent(LEvent event) override;
    bool AcceptChar(u8* byte) override;
    void NotifyChange() override;
    void NotifyUnfocused() override;

    // The text as a number (0 for an empty text).
    f64 GetFloat();
    // "%ld".
    void SetInt(i32 value);
    // "%-.*f" with that many decimals.
    void SetFloat(u32 decimals, f32 value);

    bool AllowsDecimals() const { return mKind == kDecimal; }
    bool IsDirty() const { return mDirty != 0; }

    // The longest numeric prefix of text: a first digit or "-" (or "." with decimals), then
    // digits, with one "." at most with decimals; a later "-" ends it.
    static LStr NumericPrefix(const LStr& text, bool decimals);

protected:
    u32 mKind;
    u8 mDirty = 0;
};
