#pragma once

// The four kinds of parameter-form control (controls/CEqCtl.h), each a CEqCtl joined with a
// pane. The template block of each is read once, at construction; the initial value ("ini")
// is then the control's first value.
//
//   "edittext"  CEqEdit      a one-line edit field; "chars" (10) characters wide
//   "numeric"   CEqNumeric   a number field showing stored value x "scale" (1), with "prec"
//                            decimals (0), the range "min".."max" (0..0) and "step" (1)
//   "selector"  CEqSelector  a text slot whose click pops up the "items" ("value" and "text",
//                            the text defaulting to the value)
//   "check"     CEqCheck     a check box, "1" or "0"
//
// Main thread only.

#include "controls/CEqCtl.h"
#include "controls/CNumVol.h"
#include "controls/CTextSlot.h"
#include "controls/LEditText.h"
#include "controls/LStdCheck.h"
#include "foundation/LStrArray.h"

class LMenu;


class CEqEdit : public CEqCtl, public CEqPane<LEditText> {
public:
    // form: container and, through the control, next handler (not owned).
    CEqEdit(LPane* form, const CEqFormStyle& style, const LTmplRoot* block);
    ~CEqEdit() override;

    LEvent HandleEvent(LEvent event) override;
    LStr GetValue() override;
    void SetValue(const LStr& text) override;
    LPane* GetPane() override;
    LPane* Place(LPort& context, i32 x, i32 y) override;

    u8 Chars() const { return mChars; }

private:
    u8 mChars;
};

// The number field's own GetValue and SetValue (numbers) share their names with the form's
// (texts): the form's reach the numeric control under other names.
class CEqNumericCtl : public CEqCtl {
public:
    using CEqCtl::CEqCtl;
    LStr GetValue() override { return StoredText(); }
    void SetValue(const LStr& text) override { SetStoredText(text); }

protected:
    virtual LStr StoredText() = 0;
    virtual void SetStoredText(const LStr& text) = 0;
};

class CEqNumeric : public CEqNumericCtl, public CEqPane<CNumVol> {
public:
    CEqNumeric(LPane* form, const CEqFormStyle& style, const LTmplRoot* block);
    ~CEqNumeric() override;

    LEvent HandleEvent(LEvent event) override;
    LPane* GetPane() override;
    LPane* Place(LPort& context, i32 x, i32 y) override;
    // The initial value is in shown units: it is shown unscaled.
    void ShowInitial() override;

    f32 Scale() const { return mScale; }
    // max(3, the digits of the wider end of the range, plus the decimals and their point).
    u8 WidthInChars() const { return mWidth; }

protected:
    // The stored value: shown value / scale.
    LStr StoredText() override;
    // A stored value, shown x scale; "" shows the initial value (in shown units).
    void SetStoredText(const LStr& text) override;

private:
    f32 mScale;
    u8 mWidth;
};

class CEqSelector : public CEqCtl, public CEqPane<CTextSlot> {
public:
    CEqSelector(LPane* form, const CEqFormStyle& style, const LTmplRoot* block);
    ~CEqSelector() override;

    LEvent HandleEvent(LEvent event) override;
    // The value of the item whose text the slot shows; "" when none.
    LStr GetValue() override;
    // The slot shows the text of the first item of that value; "" when none.
    void SetValue(const LStr& text) override;
    LPane* GetPane() override;
    LPane* Place(LPort& context, i32 x, i32 y) override;

    LMenu* Menu() const { return mMenu; }
    const LStrArray& Values() const { return mValues; }

private:
    // Marks the items showing the slot's text (only those), pops the menu up and takes the
    // choice.
    void PopUp();

    LMenu* mMenu; // owned
    LStrArray mValues;
};

class CEqCheck : public CEqCtl, public CEqPane<LStdCheck> {
public:
    CEqCheck(LPane* form, const CEqFormStyle& style, const LTmplRoot* block);
    ~CEqCheck() override;

    LEvent HandleEvent(LEvent event) override;
    // "1" when checked, else "0".
    LStr GetValue() override;
    // Checked when the number (or, for "", the initial value's) is not 0.
    void SetValue(const LStr& text) override;
    LPane* GetPane() override;
};
