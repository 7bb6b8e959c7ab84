/*
 * Asks for one whole number in a modal dialog and hands it back if the user confirms.
 * AskDeviceSettings runs the exchange: it makes the dialog, presets the number and reads the field
 * after DoModal returns.
 */
#include "editor/CTXsDevSetnDlg.h"

#include "controls/DialogResources.h"

#include <cmath>

namespace {

constexpr u32 kSingleLine = 0;
constexpr u32 kNoDecimals = 0;
constexpr u32 kPlainStyle = 0;

}  // namespace

CTXsDevSetnDlg::CTXsDevSetnDlg(LHandler* next, LPane* container)
    : LModalDialog(next, container, ModalDialogSpec()),
      mDefault(this),
      mEscape(this),
      mLabel(this, kSingleLine),
      mNumber(this, kNoDecimals, kPlainStyle)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mDefault.SetTitle(GetStrListString(strings, 1));
    mEscape.SetTitle(GetStrListString(strings, 2));
    mLabel.SetText(GetStrListString(strings, 3));
    mNumber.SetRange(f32(kMinimum), f32(kMaximum), 1.0f);
    // Gives the field a value within the range even if SetNumber is not called.
    mNumber.SetValueClamped(f32(kMinimum));
    SetDefaultButton(&mDefault);
    SetEscapeButton(&mEscape);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
    Layout();
}

CTXsDevSetnDlg::~CTXsDevSetnDlg() = default;

void CTXsDevSetnDlg::SetNumber(u32 number)
{
    mNumber.SetValueClamped(f32(number));
}

u32 CTXsDevSetnDlg::Number()
{
    // Clamped first, then rounded to the nearest whole number: 3.6 within the range gives 4.
    return u32(std::lround(mNumber.Clamp(mNumber.GetValue())));
}

bool AskDeviceSettings(void* context, u32 shown, u32* chosen)
{
    CTXsDevSetnDlg dialog(static_cast<LHandler*>(context), nullptr);
    dialog.SetNumber(shown);
    // Ending the dialog in another way leaves *chosen untouched.
    if (dialog.DoModal() != i32(LModalDialog::kDefault))
        return false;
    if (chosen)
        *chosen = dialog.Number();
    return true;
}
