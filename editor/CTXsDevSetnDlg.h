#pragma once

// The device settings dialog: one number of the device preferences (the MIDI receive channel,
// shown as 1 to 16) with its label, the default button (Return) and the escape button
// (Escape). Texts from the 'CST#' list "TXSDEVSETNDLG": 0 the window title, 1 the default
// button, 2 the escape button, 3 the label; the layout from the 'TLYO' list of that name.
//
// The caller sets the number, runs LModalDialog::DoModal and, on result 1, reads the number
// back. Main thread only.

#include "controls/CNumVol.h"
#include "controls/LDialog.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LTypes.h"

class CTXsDevSetnDlg : public LModalDialog {
public:
    static constexpr char kResName[] = "TXSDEVSETNDLG";
    static constexpr u32 kMinimum = 1;
    static constexpr u32 kMaximum = 16;

    // next: the next handler; container: null (the dialog has its own window); neither owned.
    CTXsDevSetnDlg(LHandler* next, LPane* container);
    ~CTXsDevSetnDlg() override;

    // Clamped to 1 to 16.
    void SetNumber(u32 number);
    u32 Number();

    LStdButton& DefaultButton() { return mDefault; }
    LStdButton& EscapeButton() { return mEscape; }
    CNumVol& NumberField() { return mNumber; }

private:
    // The pane numbers of the layout follow this order.
    LStdButton mDefault;
    LStdButton mEscape;
    LTextPane mLabel;
    CNumVol mNumber;
};

// The settings dialog as the device preferences command asks it (CDevicePrefsDialog):
// context is the dialog's next handler (an LHandler*).
bool AskDeviceSettings(void* context, u32 shown, u32* chosen);
