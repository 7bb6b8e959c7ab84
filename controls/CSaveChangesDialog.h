#pragma once

// The question asked before a modified document is closed: Save (the default button), Cancel
// (the escape button, also the close box) and Don't Save. Texts from the 'CST#' list
// "CSAVECHANGESDIALOG": strings 0 to 2 the button titles, string 3 + k the message template of
// question kind k, whose %0 is the document's name ("untitled" without one); the layout from
// the 'TLYO' list of that name. The window's title is the application's name.
//
// Built on the stack by the document that closes, asked once and destroyed. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPicturePane.h"
#include "controls/LStdButton.h"
#include "controls/LTextPane.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class CSaveChangesDialog : public LModalDialog {
public:
    static constexpr char kResName[] = "CSAVECHANGESDIALOG";
    // The result of the third button.
    static constexpr u32 kDiscard = 3;
    // Answers of Ask.
    static constexpr u32 kAnswerCancel = 0;
    static constexpr u32 kAnswerSave = 1;
    static constexpr u32 kAnswerDiscard = 2;
    // The question before a document is closed.
    static constexpr u32 kQuestionClose = 1;

    // owner: the next handler (not owned); container: the document's window frame or null (a
    // dialog has its own window, so it is not its pane). Window kind 3, style 11.
    CSaveChangesDialog(LHandler* owner, LPane* container);
    ~CSaveChangesDialog() override;

    LEvent HandleEvent(LEvent event) override;

    // Shows the question of that kind and runs until a button answers; the answer in Answer():
    // 1 save, 0 cancel the close, 2 close without saving.
    void Ask(u32 question);
    u32 Answer() const { return mAnswer; }

    // The window title; the application's display name at first.
    void SetAppName(const LStr& name) { mAppName = name; }
    // The document's display name; empty means "untitled".
    void SetDocName(const LStr& name) { mDocName = name; }
    const LStr& AppName() const { return mAppName; }
    const LStr& DocName() const { return mDocName; }

    LStdButton& SaveButton() { return mSaveButton; }
    LStdButton& CancelButton() { return mCancelButton; }
    LStdButton& DiscardButton() { return mDiscardButton; }
    LTextPane& Message() { return mMessage; }

private:
    u32 mAnswer = kAnswerCancel;
    LStr mAppName;
    LStr mDocName;
    // The pane numbers of the layout follow this order.
    LStdButton mSaveButton;
    LStdButton mCancelButton;
    LStdButton mDiscardButton;
    LTextPane mMessage;
    LPicturePane mIcon;
};
