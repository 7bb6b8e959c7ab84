#include "controls/LAsciiEditText.h"

LAsciiEditText::LAsciiEditText(LPane* parent, u32 lineMode, u32 style)
    : LEditText(parent, lineMode, style)
{
}

LAsciiEditText::~LAsciiEditText()
{
    mGuard.Restore();
}

void LAsciiEditText::OnStateChange(u32 op)
{
    LEditText::OnStateChange(op);
    switch (op) {
    case kOpEnable:
    case kOpDisable:
    case kOpWindowActive:
    case kOpWindowInactive:
    case kOpFocus:
    case kOpUnfocus:
        // The input settings belong to the live native field, so only an editing field asks.
        if (HasFlags(kEnabled | kWindowActive | kFocused) && IsEditing())
            mGuard.SelectAscii(GetNativeWindow());
        else
            mGuard.Restore();
        break;
    default:
        break;
    }
}
