#pragma once

// The message box: a message that wraps, the application icon, an OK button (the default
// button) and an optional Cancel button. Its texts come from the 'CST#' list
// "CSIMPLEMESSAGEDIALOG" (0 the window title, 1 OK, 2 Cancel); it lays itself out with three
// scripts of its own over the shared layout declarations, placing its window at 40, 40.
//
// Run answers the box: a one-button box is true however it ends (OK, Return, Escape, the close
// box, a time-out); a two-button box is true for OK and Return, false for Cancel, Escape, the
// close box and a time-out (a time-out is the escape button's answer, never a silent OK).
//
// Built on the stack by its caller, run once and destroyed. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPicturePane.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CSimpleMessageDialog : public LModalDialog {
public:
    static constexpr char kResName[] = "CSIMPLEMESSAGEDIALOG";
    // The three scripts: pane numbers, size, placement.
    static const char* const kPaneScript;
    static const char* const kSizeScript;
    static const char* const kPlaceScript;

    // owner: the next handler; container: null for a dialog with its own window (not owned).
    CSimpleMessageDialog(LHandler* owner, LPane* container, const LFrameSpec& spec);
    ~CSimpleMessageDialog() override;

    // Shows message and runs until answered; timeoutSec < 1: no time-out, else the box ends
    // (with the escape button's answer) after the first modal step that ends timeoutSec
    // seconds or more after the start; twoButtons != 0 shows Cancel.
    bool Run(const LStr& message, u32 timeoutSec, i32 twoButtons);
    // Lays the box out with its three scripts and places the window.
    virtual void Layout();

    LStdButton& OkButton() { return mOkButton; }
    LStdButton& CancelButton() { return mCancelButton; }
    LTextPane& Message() { return mMessage; }
    LPicturePane& Icon() { return mIcon; }

private:
    // The pane numbers of the scripts follow this order.
    LStdButton mOkButton;
    LStdButton mCancelButton;
    LTextPane mMessage;
    LPicturePane mIcon;
    u8 mWrap = 1;
};
