#pragma once

// The dialog that captures a key combination for a menu item: the next key pressed that has a
// key spec (framework/LMenuKeys.h: a printable key, with or without modifiers) becomes the
// captured key and is shown in the desktop's notation; Return and Escape are the buttons. OK
// without a key captures "no key". Texts from 'CST#' "CMENUKEYDLG" (0 the title, 1 and 2 the
// buttons, 3 the prompt), layout 'TLYO' "CMENUKEYDLG". Main thread only.

#include "controls/LDialog.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"

class CMenuKeyDlg : public LModalDialog {
public:
    // owner: the next handler (not owned). Built hidden.
    explicit CMenuKeyDlg(LHandler* owner);

    LEvent HandleEvent(LEvent event) override;

    // The key spec of the last key pressed; empty when none was.
    const LStr& CapturedKey() const { return mCaptured; }

    LStr mCaptured;
    LStdButton mOk;
    LStdButton mCancel;
    LTextPane mPrompt;
    LTextPane mKey;
};
