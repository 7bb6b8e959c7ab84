#pragma once

// The progress dialog as a device operation sees it. While a TFTP session runs, the operation
// hands the main thread to the dialog in slices: one step of the dialog's modal session, during
// which the TFTP timers fire (they run in every run-loop mode). A result ends the operation as
// cancelled by the user. The editor's progress dialog implements it; tests run the main loop.
//
// Main thread only.

#include "foundation/LTypes.h"

class CTransferWaiter {
public:
    // Runs the dialog modally for at most maxMs (it may return sooner, after any event); the
    // dialog's result when the user ended it (Cancel), else 0.
    virtual u32 RunModal(u32 maxMs) = 0;
    // The operation can no longer be cancelled (a firmware image is on the device and about
    // to replace the running one): the dialog disables its Cancel button. Nothing by default.
    virtual void DisableCancel() {}

protected:
    ~CTransferWaiter() = default;
};
