/*
 * Turns the native field's callbacks into calls on the editor and events from it to its field
 * owner. The platform enters through the overrides in the second half, which hand on to the
 * methods above them. No text is kept here: mField supplies it, and mOwner the typing attributes.
 */
#include "controls/native/MTextFieldDelegate.h"

#include "controls/CEditText.h"
#include "controls/LEditText.h"
#include "controls/native/MTextField.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LTextColor.h"

MTextFieldDelegate::MTextFieldDelegate(CEditText* owner, MTextField* field)
    : mOwner(owner), mField(field)
{
}

void MTextFieldDelegate::SetTypingAttr()
{
    const CEditText::TypingAttrs& attrs = mOwner->TypingAttributes();
    mField->SetFont(attrs.mFont);
}

void MTextFieldDelegate::ControlTextDidBeginEditing()
{
    SetTypingAttr();
}

void MTextFieldDelegate::ControlTextDidChange()
{
    // Marked before the dispatch, so a handler of the change event already finds the editor
    // changed.
    mOwner->MarkChanged();
    DispatchEvent(LEvent::Make(CEditText_Change, mOwner, mOwner->FieldOwner()));
}

bool MTextFieldDelegate::DoCommandBySelector()
{
    // Without a keyboard object the answer is false.
    return gKeyboard && !gKeyboard->IsHandled();
}

void MTextFieldDelegate::ClipBoundsChanged()
{
    DispatchEvent(LEvent::Make(CEditText_Scroll, mOwner, mOwner->FieldOwner()));
}

bool MTextFieldDelegate::PerformsKey()
{
    return DoCommandBySelector();
}

bool MTextFieldDelegate::FilterText(std::string& text)
{
    return mField->ShouldChangeText(text);
}

void MTextFieldDelegate::BeganEditing()
{
    ControlTextDidBeginEditing();
}

void MTextFieldDelegate::TextChanged()
{
    // Before the notice: the editor may go with it.
    if (mField->StringValue().IsEmpty())
        SetTypingAttr();
    ControlTextDidChange();
}

void MTextFieldDelegate::ScrollChanged()
{
    if (mSclObs)
        ClipBoundsChanged();
}
