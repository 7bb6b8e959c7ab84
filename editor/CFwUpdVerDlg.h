#pragma once

// The firmware update's question: the version the device runs and the version the application
// carries, each with its label, the application icon, OK (default button) and Cancel (escape
// button). Texts from the 'CST#' list "CFWUPDVERDLG" (0 the window title, 1 OK, 2 Cancel, 3 the
// label of the device's version, 4 the label of the new version); the layout from the 'TLYO'
// list of that name.
//
// Made for one run (LModalDialog::DoModal) and destroyed. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPicturePane.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"

class CFwUpdVerDlg : public LModalDialog {
public:
    static constexpr char kResName[] = "CFWUPDVERDLG";

    // owner: the next handler (not owned).
    CFwUpdVerDlg(LHandler* owner, const LStr& deviceVersion, const LStr& newVersion);
    ~CFwUpdVerDlg() override;

    LStdButton& OkButton() { return mOkButton; }
    LStdButton& CancelButton() { return mCancelButton; }
    LTextPane& DeviceVersion() { return mDeviceVersion; }
    LTextPane& NewVersion() { return mNewVersion; }

private:
    // The pane numbers of the layout follow this order.
    LStdButton mOkButton;
    LStdButton mCancelButton;
    LPicturePane mIcon;
    LTextPane mDeviceLabel;
    LTextPane mNewLabel;
    LTextPane mDeviceVersion;
    LTextPane mNewVersion;
};

// The question as the firmware update asks it (CFirmwareVersionDialog): context is the
// dialog's next handler (an LHandler*); true for OK.
bool AskFirmwareUpdate(void* context, const LStr& deviceVersion, const LStr& newVersion);
