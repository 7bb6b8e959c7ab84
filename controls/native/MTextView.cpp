/*
 * Passes each editing command straight to the native field. No text, selection or scroll position
 * is cached, so the getters give the field's state at the time of the call, and mField is used
 * without a null check.
 */
#include "controls/native/MTextView.h"

#include "platform/PlatformTextField.h"

void MTextView::SelectAll()
{
    mField->SelectAll();
}

void MTextView::Selection(i32& start, i32& length) const
{
    mField->Selection(start, length);
}

i32 MTextView::Length() const
{
    return mField->Length();
}

void MTextView::Cut()
{
    mField->Cut();
}

void MTextView::Copy()
{
    mField->Copy();
}

void MTextView::Paste()
{
    mField->Paste();
}

void MTextView::Delete()
{
    mField->Delete();
}

void MTextView::ScrollOffset(i32& x, i32& y) const
{
    mField->ScrollOffset(x, y);
}

void MTextView::ScrollToPoint(i32 x, i32 y)
{
    mField->ScrollTo(x, y);
}

void MTextView::MouseDown(i32 x, i32 y, u32 modifiers)
{
    mField->ClickAt(x, y, modifiers);
}
