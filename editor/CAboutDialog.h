#pragma once

// The about box: the application icon, a heading, a message, the version line, OK (default and
// escape button) and a button that opens a web address in the user's browser. Texts from the
// 'CST#' list "ABOUT" (0 the window title, 1 OK, 2 the link button, 3 the message, 4 the web
// address when the caller gives none, 5 the prefix of the version line, 6 the heading); the
// layout from the 'TLYO' list "ABOUT", strings 0 to 2 run in order. Without a heading, a web
// address or a version the heading, the link button or the version line is hidden.
//
// Made for one run (LModalDialog::DoModal) and deleted. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPicturePane.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"

class CAboutDialog : public LModalDialog {
public:
    static constexpr char kResName[] = "ABOUT";

    // owner: the next handler (not owned); link: the web address, "" for the resource's.
    CAboutDialog(LHandler* owner, const LStr& link);
    ~CAboutDialog() override;

    LEvent HandleEvent(LEvent event) override;

    const LStr& Link() const { return mLink; }
    LStdButton& OkButton() { return mOkButton; }
    LStdButton& LinkButton() { return mLinkButton; }
    LTextPane& Message() { return mMessage; }
    LTextPane& Version() { return mVersion; }
    LTextPane& Heading() { return mHeading; }

private:
    LStr mLink;
    // The pane numbers of the layout follow this order.
    LStdButton mOkButton;
    LStdButton mLinkButton;
    LTextPane mMessage;
    LPicturePane mIcon;
    LTextPane mVersion;
    LTextPane mHeading;
};
