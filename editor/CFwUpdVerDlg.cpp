/*
 * Asks in a modal dialog whether to go from one firmware version to another; the constructor fills
 * and lays out the dialog, and AskFirmwareUpdate runs it and reduces its result to yes or no.
 */
#include "editor/CFwUpdVerDlg.h"

#include "controls/DialogResources.h"

namespace {

constexpr u32 kSingleLine = 0;

}  // namespace

CFwUpdVerDlg::CFwUpdVerDlg(LHandler* owner, const LStr& deviceVersion, const LStr& newVersion)
    : LModalDialog(owner, nullptr, ModalDialogSpec()),
      mOkButton(this),
      mCancelButton(this),
      mIcon(this),
      mDeviceLabel(this, kSingleLine),
      mNewLabel(this, kSingleLine),
      mDeviceVersion(this, kSingleLine),
      mNewVersion(this, kSingleLine)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mOkButton.SetTitle(GetStrListString(strings, 1));
    mCancelButton.SetTitle(GetStrListString(strings, 2));
    mDeviceLabel.SetText(GetStrListString(strings, 3));
    mNewLabel.SetText(GetStrListString(strings, 4));
    mDeviceVersion.SetText(deviceVersion);
    mNewVersion.SetText(newVersion);
    SetAppIcon(mIcon);
    SetDefaultButton(&mOkButton);
    SetEscapeButton(&mCancelButton);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
    Layout();
}

CFwUpdVerDlg::~CFwUpdVerDlg() = default;

bool AskFirmwareUpdate(void* context, const LStr& deviceVersion, const LStr& newVersion)
{
    // A cast from void* adjusts no address, so context must have been an LHandler* when it became
    // a void*; a pointer to a derived class could point to another part of the object.
    CFwUpdVerDlg dialog(static_cast<LHandler*>(context), deviceVersion, newVersion);
    return dialog.DoModal() == i32(LModalDialog::kDefault);
}
