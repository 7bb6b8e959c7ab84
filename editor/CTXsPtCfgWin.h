#pragma once

// The part configuration window of a set document: a floating panel that edits the one part
// it is given (the set's single selected part): its label, its memo, its parameters as the
// form of its type (LoadPartControls) and its input values (CTXsPtInList). Every edit is one
// undo step; the window follows its part through change notices, so undo, redo and edits
// elsewhere show at once, and a part that is deleted empties it. Without a part it shows its
// title only.
//
// Texts come from the 'CST#' list "TXSPTCFGWIN" (0 the title, 1 the memo caption, 2 the inputs
// caption), the layouts from 'TLYO' "TXSPTCFGWIN" (the window; the script variable "ins" is
// the number of input rows) and "TXSPTCFGF" (the area that holds the form). The window's
// place is kept in the preferences' named values under "ptcfgwp": read when it is made,
// written when it goes.
//
// The document makes it on first use with itself as next handler (which must answer
// "CUndoStrm_Find"), gives it the single selected part whenever the selection or the part list
// changes (SetConfiguredPart), shows it (LFrame::Show) and deletes it with itself. Closing
// the window only hides it. Main thread only.

#include "controls/LEditText.h"
#include "controls/LTextPane.h"
#include "editor/CTXsDocContext.h"
#include "editor/CTXsPtInList.h"
#include "editor/CTreeListener.h"
#include "framework/LFrame.h"

class CTXsPartCfgFrame;
struct CRecord;
struct CRecordChange;

class CTXsPtCfgWin : public LFrame {
public:
    static constexpr char kResName[] = "TXSPTCFGWIN";
    static constexpr char kAreaLayoutName[] = "TXSPTCFGF";
    static constexpr char kPlacePref[] = "ptcfgwp";

    // next (not owned): the document; container: null (the panel has its own window).
    // context: the document's records; its preference reference leads to the named values
    // that keep the window's place (none without one).
    CTXsPtCfgWin(LHandler* next, LPane* container, const CTXsDocContext& context);
    // Lets the part go, then stores the window's place.
    ~CTXsPtCfgWin() override;

    // Configures part (a PART record of the document's set, or null for none); nothing when
    // it is the current one.
    void SetConfiguredPart(CRecord* part);
    CRecord* ConfiguredPart() const { return mPart; }

    CTXsPartCfgFrame* Controls() const { return mControls; }
    LTextPane& Label() { return mLabel; }
    LTextPane& MemoCaption() { return mMemoCaption; }
    LEditText& Memo() { return mMemo; }
    LFrame& ControlsArea() { return mControlsArea; }
    LTextPane& InputsCaption() { return mInputsCaption; }
    CTXsPtInList& Inputs() { return mInputs; }

    LEvent HandleEvent(LEvent event) override;

protected:
    void LayoutBegin(LPort& context, LLayoutInterp& interp) override;

private:
    static void OnRecordChange(void* context, CRecordChange* change);
    // Every member but the form's area: shown (op 0) or hidden (op 1).
    void SetPartPanesState(u32 op);
    void ShowPartTexts();
    // The named values that keep the window's place, or null.
    CRecord* PlacePrefs() const;

    CTXsDocContext mContext;
    CRecord* mPart = nullptr;               // not owned
    CTXsPartCfgFrame* mControls = nullptr;  // owned; null without a form
    CTreeListener mListener{this, &CTXsPtCfgWin::OnRecordChange};
    // The pane numbers of the layout follow this order.
    LTextPane mLabel;
    LTextPane mMemoCaption;
    LEditText mMemo;
    LFrame mControlsArea;
    LTextPane mInputsCaption;
    CTXsPtInList mInputs;
};
