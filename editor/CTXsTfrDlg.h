#pragma once

// The choice of the device to write the set to or read it from (or whose preferences to
// edit): a message, a pop-up of the serial numbers of the devices seen, the default button
// (Return) and the escape button (Escape). Texts from the 'CST#' list "TXSTFRDLG": 0 the
// window title, 1 the escape button, 2 the message, 3 + mode the default button (mode 0
// writing, 1 reading); the layout from the 'TLYO' list of that name.
//
// The caller fills and preselects the pop-up, runs LModalDialog::DoModal and, on result 1,
// takes the selected serial number. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPopupList.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CDevStatusPoller;
class LStrArray;

class CTXsTfrDlg : public LModalDialog {
public:
    static constexpr char kResName[] = "TXSTFRDLG";
    static constexpr u32 kModeWrite = 0;
    static constexpr u32 kModeRead = 1;

    // next: the next handler; container: null (the dialog has its own window); neither owned.
    CTXsTfrDlg(LHandler* next, LPane* container, u32 mode);
    ~CTXsTfrDlg() override;

    // One item per device the poller has seen with a serial number, in its order; the first
    // selected when there is one.
    void SetDevices(const CDevStatusPoller& poller);
    // The same from a list of serial numbers (empty ones are left out).
    void SetSerials(const LStrArray& serials);
    // Selects the item of that serial number, else item 0.
    void SelectDevice(const LStr& serial);
    // The selected serial number; "" when there is none.
    LStr SelectedSerial() const;

    LStdButton& DefaultButton() { return mDefault; }
    LStdButton& EscapeButton() { return mEscape; }
    LPopupList& Devices() { return mDevices; }

private:
    // The pane numbers of the layout follow this order.
    LStdButton mDefault;
    LStdButton mEscape;
    LTextPane mMessage;
    LPopupList mDevices;
};
