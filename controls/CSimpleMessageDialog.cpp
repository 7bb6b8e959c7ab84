/*
 * Shows a message with one or two buttons and reduces the outcome to true or false. Run picks the
 * escape button, sets the text and calls Layout, whose size script measures the message; then it
 * repeats modal steps until a button answers or the time is up.
 */
#include "controls/CSimpleMessageDialog.h"

#include "controls/DialogResources.h"
#include "controls/LDialogLayout.h"
#include "foundation/LTicks.h"

namespace {

constexpr u32 kWordWrap = 2;

}  // namespace

const char* const CSimpleMessageDialog::kPaneScript =
    "okbtn = 1; cancelbtn = 2; msgtx = 3; icnpn = 4;";
const char* const CSimpleMessageDialog::kSizeScript =
    "tw = max(CalcTextBoxW(msgtx), CalcTextW(msgtx, 20), nowrap*wp(msgtx));cw = "
    "CalcStdIconR(icnpn) + max(tw, CalcTwoButtonW(okbtn, cancelbtn)) + kStdSpc;ch = kStdSpc + "
    "hp(msgtx, tw) + kGrpSpc + hp(okbtn) + kStdSpc;pp(0, 40, 40, 40 + cw, 40 + ch);";
const char* const CSimpleMessageDialog::kPlaceScript =
    "PlaceTwoButton(okbtn, cancelbtn);PlaceStdIcon(icnpn);PlaceTextBoxLTR(msgtx, "
    "GetStdIconR(icnpn), kStdSpc, w(0) -  kStdSpc);";

CSimpleMessageDialog::CSimpleMessageDialog(LHandler* owner, LPane* container,
                                           const LFrameSpec& spec)
    : LModalDialog(owner, container, spec),
      mOkButton(this),
      mCancelButton(this),
      mMessage(this, kWordWrap),
      mIcon(this)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mOkButton.SetTitle(GetStrListString(strings, 1));
    mCancelButton.SetTitle(GetStrListString(strings, 2));
    SetDefaultButton(&mOkButton);
    SetAppIcon(mIcon);
}

CSimpleMessageDialog::~CSimpleMessageDialog() = default;

void CSimpleMessageDialog::Layout()
{
    LDialogLayout layout(*this);
    layout.Run(LStr(kPaneScript));
    // Has to precede the size script, which reads nowrap: with mWrap 1 it is 0, and the wp(msgtx)
    // term drops out of the width.
    layout.SetVar("nowrap", 1 - i32(mWrap));
    layout.Run(LStr(kSizeScript));
    layout.Run(LStr(kPlaceScript));
    layout.PlaceWindow();
}

bool CSimpleMessageDialog::Run(const LStr& message, u32 timeoutSec, i32 twoButtons)
{
    if (twoButtons) {
        mCancelButton.SetState(kOpShow);
        SetEscapeButton(&mCancelButton);
    } else {
        mCancelButton.SetState(kOpHide);
        // A lone OK button also takes the escape role, so Escape doesn't depend on the hidden
        // Cancel button.
        SetEscapeButton(&mOkButton);
    }
    mMessage.SetText(message);
    Layout();

    const LTicks start = GetTicks();
    // Read as signed, so a value of 0x80000000 or more means no time-out, just like 0.
    const bool timed = i32(timeoutSec) >= 1;
    for (;;) {
        const i32 result = RunModal(kForever);
        if (result == i32(kDefault))
            return true;
        if (result == i32(kEscape))
            break;
        // With 5 seconds, 4999 elapsed ticks give -1 and the loop goes on; 5000 give 0 and end it.
        if (timed && i32(GetTicks() - start - 1000u * timeoutSec) >= 0) {
            SetResult(kEscape);
            break;
        }
    }
    // Reached by escape and time-out alike.
    return !twoButtons;
}
