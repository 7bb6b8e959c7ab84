#pragma once

// The controls of a parameter form, built from the blocks of a text template.
//
// A CEqCtl is the form's view of one control: it reads its identifier ("id") and initial value
// ("ini") from its block, answers its value as text and takes a new one as text, and tells the
// form about a user's change with "CEqCtl_Change" (from the CEqCtl part to the form). Each
// kind joins CEqCtl with a pane as a second base; the pane lies in the form (its container)
// and hands its events to the CEqCtl part, which turns the pane's own change notice into
// "CEqCtl_Change" and passes everything else on to the form. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LHandler.h"

class LPane;
class LPort;
class LTmplRoot;

// What a form tells the controls it makes.
struct CEqFormStyle {
    LFont mFont;         // the labels' and the check boxes' font
    u32 mEditStyle = 0;  // the edit style flags of the controls' fields (LEditText's)
    LStr mIdPrefix;      // "" or the prefix of every identifier: prefix + "." + id
};

class CEqCtl : public LHandler {
public:
    // form: next handler (not owned); block: the control's template block (only read here).
    CEqCtl(LHandler* form, const CEqFormStyle& style, const LTmplRoot* block);

    // The value as text; "" by default.
    virtual LStr GetValue();
    // A value as text; nothing by default.
    virtual void SetValue(const LStr& text);
    // The pane of the control; null by default.
    virtual LPane* GetPane();
    // Puts the pane's top-left corner at (x, y), sized as the kind wants (by default the
    // preferred size for the code 0); returns the pane.
    virtual LPane* Place(LPort& context, i32 x, i32 y);
    // Shows the initial value, as for a value the record does not hold: SetValue(ini).
    virtual void ShowInitial();
    // This control when its identifier is name, else null.
    virtual CEqCtl* FindById(const LStr& name);

    const LStr& Id() const { return mId; }
    const LStr& Ini() const { return mIni; }

protected:
    // "CEqCtl_Change" to the form, dispatched at once.
    void SendChange();

    LStr mId;
    LStr mIni;
};

// The pane base of a kind: the pane, whose events the kind sends through its CEqCtl part.
template <class Pane>
class CEqPane : public Pane {
public:
    using Pane::Pane;

protected:
    // The pane's next handler (not owned).
    void LinkPaneTo(LHandler* next) { this->LHandler::mNext = next; }
    LHandler* PaneNext() const { return this->LHandler::mNext; }
};

// Reads a block's attribute, or deflt when the block has none.
LStr EqAttr(const LTmplRoot* block, const char* name, const char* deflt = "");
