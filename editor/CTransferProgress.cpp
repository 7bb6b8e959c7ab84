/*
 * Runs a transfer's waits as modal steps of one dialog, whose bar is hidden at construction, and
 * hands each step's result back to the waiting operation as an unsigned number.
 */
#include "editor/CTransferProgress.h"

#include "controls/DialogResources.h"

CTransferProgress::CTransferProgress(LHandler* owner, const char* stringList, u32 index)
    : mDialog(owner, nullptr, ModalDialogSpec())
{
    mDialog.Progress().SetState(LPane::kOpHide);
    mDialog.SetMessage(GetStrListString(LoadDialogStrings(stringList), index));
}

u32 CTransferProgress::RunModal(u32 maxMs)
{
    return u32(mDialog.RunModal(maxMs));
}

void CTransferProgress::DisableCancel()
{
    mDialog.Button().SetState(LPane::kOpDisable);
}
