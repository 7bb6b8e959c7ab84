#pragma once

// The choice of the MIDI input: a pop-up of the MIDI sources by display name, in the system's
// order, with a label, OK (default button) and Cancel (escape button). Texts from the 'CST#'
// list "CMACMIDIINPUTDIALOG" (0 the window title, 1 OK, 2 Cancel, 3 the label); the layout from
// the 'TLYO' list of that name, strings 0 to 2 run in order. Without a source the pop-up is
// empty and disabled.
//
// Made for one run and deleted. Main thread only.

#include "controls/LDialog.h"
#include "controls/LPopupList.h"
#include "controls/LStdButton.h"
#include "controls/LTitlePane.h"
#include "foundation/LStr.h"

class CMacMidiInputDialog : public LModalDialog {
public:
    static constexpr char kResName[] = "CMACMIDIINPUTDIALOG";

    // owner: the next handler (not owned). Lists the sources of gMidiClient, read afresh.
    explicit CMacMidiInputDialog(LHandler* owner);
    ~CMacMidiInputDialog() override;

    // The title of the selected item; "" past the end (no source).
    virtual LStr GetSelection();
    // Selects the first item of that title, else item 0.
    virtual void SetSelection(const LStr& name);

    LStdButton& OkButton() { return mOkButton; }
    LStdButton& CancelButton() { return mCancelButton; }
    LPopupList& Sources() { return mSources; }

private:
    // The pane numbers of the layout follow this order.
    LStdButton mOkButton;
    LStdButton mCancelButton;
    LPopupList mSources;
    LTitlePane mLabel;
};

// The dialog for "cMidiIn" (transfers ownership).
CMacMidiInputDialog* NewMidiInputDialog(LHandler* owner);

// Asks for the MIDI input with stored (the preference "midiin") preselected; true with the
// chosen source's name in chosen when the user confirmed a source. Cancel, and OK while no
// source is connected, answer false: the stored choice stays.
bool AskMidiInput(LHandler* owner, const LStr& stored, LStr& chosen);
