#pragma once

// The progress dialog shown while a long operation (a device transfer) runs: a message, a
// progress bar, the application icon, an activity text (hidden) and one button that is both
// the default and the escape button, so that Return, Escape and the close box all end it like
// a click. Its texts come from the 'CST#' list "CSIMPLEPROGRESSDIALOG" (0 the window title, 1
// the button), its layout from the 'TLYO' list of that name, which reads the message width in
// characters as the variable "msgchars".
//
// The caller builds it hidden, sets the message, runs LModalDialog::RunModal in slices while it
// works (the first one shows the dialog) and treats a non-zero result as a cancel; then it
// destroys the dialog. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPicturePane.h"
#include "controls/LProgressBar.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CSimpleProgressDialog : public LModalDialog {
public:
    static constexpr char kResName[] = "CSIMPLEPROGRESSDIALOG";
    static constexpr u32 kMsgChars = 20;

    // owner: the next handler; container: null for a dialog with its own window (not owned).
    CSimpleProgressDialog(LHandler* owner, LPane* container, const LFrameSpec& spec);
    ~CSimpleProgressDialog() override;

    // The message; while the dialog is not on screen the window is laid out again to fit it.
    void SetMessage(const LStr& text);

    LStdButton& Button() { return mButton; }
    LTextPane& Message() { return mMessage; }
    LProgressBar& Progress() { return mProgress; }
    LPicturePane& Icon() { return mIcon; }
    LTextPane& Activity() { return mActivity; }

protected:
    void LayoutBegin(LPort& context, LLayoutInterp& interp) override;

private:
    // The pane numbers of the layout follow this order.
    LStdButton mButton;
    LTextPane mMessage;
    LProgressBar mProgress;
    LPicturePane mIcon;
    LTextPane mActivity;
    u32 mMsgChars = kMsgChars;
};
