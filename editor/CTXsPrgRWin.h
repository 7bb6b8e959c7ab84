#pragma once

// The programmer dialog: how many bank switches (1 to 4) and program switches (2 to 8) the
// device's program-change function uses. The default button enables the function with those
// counts; the escape button (and Escape, and the close box) disables it, and is titled so.
// Built hidden; runs once with DoModal. Main thread only.

#include "controls/CNumVol.h"
#include "controls/LDialog.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "document/CProgSwitchConfig.h"

class CTXsPrgRWin : public LModalDialog {
public:
    // next not owned; container null for the dialog's own window.
    CTXsPrgRWin(LHandler* next, LPane* container);
    ~CTXsPrgRWin() override;

    // The steppers show the counts, held to their ranges.
    void SetCounts(u32 banks, u32 progs);
    u32 Banks();
    u32 Progs();
    // What the dialog's result stores: enabled when it ended with the default button.
    CProgSwitchSettings Settings();

    LStdButton mDefault;
    LStdButton mEscape;
    LTextPane mBankLabel;
    CNumVol mBanks;
    LTextPane mProgLabel;
    CNumVol mProgs;
};
