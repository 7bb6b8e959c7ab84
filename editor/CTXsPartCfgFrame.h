#pragma once

// The parameters of one part as a form: the frame holds a CEqForm built from a part type's
// "controls" template item and binds it to a part's parameter list. A control edit is one
// undo step (with the frame as undo context) that writes the value, fits the part's input
// count to its parameters and drops the wires to inputs that went; every change of the
// parameters (undo, redo, other windows) is shown at once. The frame takes the form's size
// and passes its "LPane_Pref" on to its next handler.
//
// Main thread only. The bound part must stay in its tree while bound: the frame lets go of a
// part that is detached.

#include "controls/CEqCtl.h"
#include "editor/CEqForm.h"
#include "editor/CTreeListener.h"
#include "framework/LFrame.h"

class LTmplNode;
struct CRecord;
struct CRecordChange;

class CTXsPartCfgFrame : public LFrame {
public:
    // parent (not owned) is next handler and container; controls: the part type's "controls"
    // item (read while constructing only).
    CTXsPartCfgFrame(LPane* parent, const LTmplNode* controls);
    ~CTXsPartCfgFrame() override;

    // Binds part (a PART record, or null): when it differs, the form shows its parameters and
    // follows their changes.
    virtual void BindPart(CRecord* part);

    LEvent HandleEvent(LEvent event) override;
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;

    CRecord* Part() const { return mPart; }
    CEqForm& Form() { return mForm; }

private:
    static void OnRecordChange(void* context, CRecordChange* change);
    void FitToForm();

    CEqFormStyle mStyle;
    CRecord* mPart = nullptr;          // not owned
    CTreeListener mListener{this, &CTXsPartCfgFrame::OnRecordChange};
    CEqForm mForm;
};
