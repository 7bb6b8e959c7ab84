/*
 * Turns a text pane into a clickable label that reports its own lifetime.
 */
#include "controls/LTitlePane.h"

#include "framework/LEventNames.h"

LTitlePane::LTitlePane(LPane* parent) : LTextPane(parent, 0)
{
    mFlags &= ~kInactive;
    mTextBox.SetAlignment(2);
    DispatchEvent(LEvent::Make(LTitlePane_Constructing, this, LHandler::mNext));
}

LTitlePane::~LTitlePane()
{
    // Sent while the text box still exists.
    DispatchEvent(LEvent::Make(LTitlePane_Destructing, this, LHandler::mNext));
}
