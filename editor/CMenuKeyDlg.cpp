/*
 * Builds the modal dialog from its string list and layout, then turns each key-down event of the
 * global keyboard that has a spec into the text kept in mCaptured for the caller and the shortcut
 * shown in mKey, a later key replacing an earlier one.
 */
#include "editor/CMenuKeyDlg.h"

#include "controls/DialogResources.h"
#include "foundation/LStrBuilder.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuKeys.h"

CMenuKeyDlg::CMenuKeyDlg(LHandler* owner)
    : LModalDialog(owner, nullptr, ModalDialogSpec()),
      mOk(this),
      mCancel(this),
      mPrompt(this, 2),
      mKey(this, 0)
{
    const LRefOf<LStrListHolder> texts = LoadDialogStrings("CMENUKEYDLG");
    SetTitle(GetStrListString(texts, 0).CStr());
    mOk.SetTitle(GetStrListString(texts, 1));
    mCancel.SetTitle(GetStrListString(texts, 2));
    mPrompt.SetText(GetStrListString(texts, 3));
    mKey.SetAlignment(1);
    SetDefaultButton(&mOk);
    SetEscapeButton(&mCancel);
    SetLayout(LoadDialogLayout("CMENUKEYDLG"));
    Layout();
}

LEvent CMenuKeyDlg::HandleEvent(LEvent event)
{
    if (gKeyboard && event.mSender == gKeyboard && event.Is(LKeyboard_Down)) {
        LStrBuilder spec;
        // A key without a spec goes on to LModalDialog, and mCaptured keeps the key before it.
        if (FormatKeyCombo(*gKeyboard, spec)) {
            mCaptured = LStr(spec.CStr());
            LStrBuilder shown;
            KeyComboToShortcut(*gKeyboard, shown);
            mKey.SetText(LStr(shown.CStr()));
            return LEvent{};
        }
    }
    return LModalDialog::HandleEvent(event);
}
