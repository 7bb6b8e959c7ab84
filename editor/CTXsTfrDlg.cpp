/*
 * Fills a pop-up with device serial numbers and gives the chosen one back as text. The item titles
 * are the serial numbers themselves, so preselecting and reading the choice need no separate
 * table. The pop-up must be filled before a device is preselected.
 */
#include "editor/CTXsTfrDlg.h"

#include "controls/DialogResources.h"
#include "device/CDevStatusPoller.h"
#include "foundation/LStrArray.h"

namespace {

constexpr u32 kWordWrap = 2;
constexpr u32 kUnsorted = 0;
constexpr u32 kFirstDefaultTitle = 3;

}  // namespace

CTXsTfrDlg::CTXsTfrDlg(LHandler* next, LPane* container, u32 mode)
    : LModalDialog(next, container, ModalDialogSpec()),
      mDefault(this),
      mEscape(this),
      mMessage(this, kWordWrap),
      mDevices(this, DefaultCtlSpec(), kUnsorted)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mEscape.SetTitle(GetStrListString(strings, 1));
    mMessage.SetText(GetStrListString(strings, 2));
    // The mode is added to the string index unchecked, so the string list needs an entry for it:
    // mode 1 takes string 4.
    mDefault.SetTitle(GetStrListString(strings, kFirstDefaultTitle + mode));
    SetDefaultButton(&mDefault);
    SetEscapeButton(&mEscape);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
    Layout();
}

CTXsTfrDlg::~CTXsTfrDlg() = default;

void CTXsTfrDlg::SetDevices(const CDevStatusPoller& poller)
{
    LStrArray serials;
    poller.CopySerialDevices(serials);
    SetSerials(serials);
}

void CTXsTfrDlg::SetSerials(const LStrArray& serials)
{
    for (u32 i = 0; i < serials.Count(); ++i)
        if (!serials.At(i).IsEmpty())
            mDevices.AddItem(serials.At(i));
    if (mDevices.CountItems() != 0)
        mDevices.SetSelectedIndex(0);
    // The items have changed since the constructor's layout, so the dialog is laid out again.
    Layout();
}

void CTXsTfrDlg::SelectDevice(const LStr& serial)
{
    const i32 index = mDevices.FindItem(serial);
    // A serial number that is not listed gives a negative index, which becomes 0.
    mDevices.SetSelectedIndex(index < 0 ? 0 : index);
}

LStr CTXsTfrDlg::SelectedSerial() const
{
    const i32 index = mDevices.GetSelectedIndex();
    return index < 0 ? LStr() : mDevices.GetItemTitle(u32(index));
}
