/*
 * Lets the user pick a MIDI input by name. The constructor rescans and fills the list,
 * SetSelection marks the stored name, and GetSelection reads the choice after DoModal.
 * AskMidiInput runs these steps in that order and owns the dialog.
 */
#include "editor/CMacMidiInputDialog.h"

#include "controls/DialogResources.h"
#include "controls/LDialogLayout.h"
#include "simulator/CMidiClient.h"

#include <memory>
#include <new>

namespace {

constexpr u32 kUnsorted = 0;


}  // namespace

CMacMidiInputDialog::CMacMidiInputDialog(LHandler* owner)
    : LModalDialog(owner, nullptr, ModalDialogSpec()),
      mOkButton(this),
      mCancelButton(this),
      mSources(this, DefaultCtlSpec(), kUnsorted),
      mLabel(this)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mOkButton.SetTitle(GetStrListString(strings, 1));
    mCancelButton.SetTitle(GetStrListString(strings, 2));
    mLabel.SetText(GetStrListString(strings, 3));
    SetDefaultButton(&mOkButton);
    SetEscapeButton(&mCancelButton);

    // Has to come before the loop below, or the list could miss sources that appeared since the
    // last scan.
    if (gMidiClient)
        gMidiClient->Rescan();
    CMidiSourceIter sources;
    while (sources.Next())
        mSources.AddItem(LStr(GetMidiSourceName(sources)));
    mSources.SetSelectedIndex(0);
    if (mSources.CountItems() == 0)
        mSources.SetState(kOpDisable);

    LDialogLayout layout(*this);
    layout.RunList(LoadDialogLayout(kResName));
    layout.PlaceWindow();
}

CMacMidiInputDialog::~CMacMidiInputDialog() = default;

LStr CMacMidiInputDialog::GetSelection()
{
    return mSources.GetItemTitle(u32(mSources.GetSelectedIndex()));
}

void CMacMidiInputDialog::SetSelection(const LStr& name)
{
    // A stored name that is not in the list gives a negative index and falls back to the first
    // source.
    const i32 index = mSources.FindItem(name);
    mSources.SetSelectedIndex(index < 0 ? 0 : index);
}

CMacMidiInputDialog* NewMidiInputDialog(LHandler* owner)
{
    return new (std::nothrow) CMacMidiInputDialog(owner);
}

bool AskMidiInput(LHandler* owner, const LStr& stored, LStr& chosen)
{
    std::unique_ptr<CMacMidiInputDialog> dialog(NewMidiInputDialog(owner));
    if (!dialog)
        return false;
    dialog->SetSelection(stored);
    if (dialog->DoModal() != i32(LModalDialog::kDefault))
        return false;
    // With an empty list there is no title for GetSelection to return, so even OK counts as no
    // choice. Each path that returns false leaves chosen untouched.
    if (dialog->Sources().CountItems() == 0)
        return false;
    chosen = dialog->GetSelection();
    return true;
}
