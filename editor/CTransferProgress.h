#pragma once

// The progress dialog as the device operations wait in it (CTransferWaiter): each wait is one
// modal step of the dialog, which the first one shows; the dialog's button cancels, and once
// the operation can no longer be cancelled the button is disabled. The progress bar is hidden;
// the message is a string of a 'CST#' list (the operation's "writing" or "reading" text).
//
// Made by the command that runs the operation, on the stack, and destroyed when it returns
// (which closes the dialog). Main thread only.

#include "controls/CSimpleProgressDialog.h"
#include "device/CTransferWaiter.h"
#include "foundation/LTypes.h"

class CTransferProgress final : public CTransferWaiter {
public:
    // owner: the dialog's next handler (not owned); the message is string index of the list.
    CTransferProgress(LHandler* owner, const char* stringList, u32 index);

    u32 RunModal(u32 maxMs) override;
    void DisableCancel() override;

    // Takes the dialog off the screen before the operation is over (the preferences command
    // closes the reading dialog when it asks for the settings); a later wait shows it again.
    void Close() { mDialog.Hide(); }

    CSimpleProgressDialog& Dialog() { return mDialog; }

private:
    CSimpleProgressDialog mDialog;
};
