/*
 * Connects a text pane to a native text field, passing on text, selection, scrolling, colours and
 * editing commands. The constructor may end without a field, so the methods check for one and
 * otherwise do nothing or answer a default. Frames, typing attributes and the last known scroll
 * offset are also kept here. Keyboard, menu and cursor events come in through HandleEditorEvent,
 * whose result tells the caller whether the event was taken.
 */
#include "controls/CEditText.h"

#include "controls/LEditText.h"
#include "controls/native/MTextField.h"
#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMouse.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"
#include "framework/PortHelpers.h"

#include <cmath>

CEditText::CEditText(LEditText* owner, const CLRect& frameRect, const CLRect& textRect,
                     Filter filter, u32 lineMode, const LFont& font, bool password,
                     bool takesClicks)
    : LHandler(nullptr),
      mFieldOwner(owner),
      mFrameRect(frameRect),
      mTextRect(textRect),
      mFilter(filter),
      mFont(font),
      mLineMode(lineMode)
{
    mTypingAttrs.mFont = font;
    LDrawContext context;
    LDrawContext::ForPane(context, owner);
    // Without a content view there is nothing to put a field in, and the object lives on without
    // one.
    if (!context.mContentView)
        return;
    mField = new MTextField(this, context.mContentView, lineMode, password, takesClicks);
    // An invalid field is dropped at once, so a non-null mField means a field that was valid when
    // made.
    if (!mField->IsValid()) {
        delete mField;
        mField = nullptr;
        return;
    }
    mField->SetFont(font);
    SetFrames(frameRect, textRect, context);
}

CEditText::~CEditText()
{
    // The native field gives the window's focus back to the content view as it goes.
    delete mField;
}

LStr CEditText::GetText()
{
    // Reading the text clears the change flag, as setting it does, so the flag speaks only of
    // changes since the last such call.
    mChanged = 0;
    return mField ? mField->StringValue() : LStr();
}

void CEditText::SetText(const LStr& text)
{
    mChanged = 0;
    if (mField)
        mField->SetStringValue(text);
}

void CEditText::SelectAll()
{
    if (mField)
        mField->Editor().SelectAll();
}

bool CEditText::IsAllSelected() const
{
    if (!mField)
        return true;
    i32 start = 0, length = 0;
    mField->Editor().Selection(start, length);
    // Empty text counts as all selected, since 0 equals 0, though HasSelection answers false for
    // it.
    return start == 0 && length == mField->Editor().Length();
}

bool CEditText::HasSelection() const
{
    if (!mField)
        return false;
    i32 start = 0, length = 0;
    mField->Editor().Selection(start, length);
    return length > 0;
}

void CEditText::SetFrames(const CLRect& frameRect, const CLRect& textRect,
                          const LDrawContext& context)
{
    mFrameRect = frameRect;
    mTextRect = textRect;
    if (!mField)
        return;
    CLRect inWindow = textRect;
    // The text rectangle is in the pane's coordinates and the field needs the window's: left 10
    // with an origin of 100 becomes 110. The frame rectangle is only stored.
    inWindow.Offset(context.mOrigin.mX, context.mOrigin.mY);
    mField->SetFrame(ToPlatformRect(inWindow));
}

void CEditText::SetActive(bool active)
{
    // Only activation acts here; passing false does not take the focus away.
    if (!active || !mField)
        return;
    if (!mField->IsFirstResponder()) {
        mField->MakeFirstResponder();
        // Done only when the field has just been given the focus, so a repeated activation does
        // not set the typing attributes again.
        mField->Delegate().SetTypingAttr();
    }
    // Checked apart from the focus, so a field that already has it still starts observing, and one
    // that observes is not registered twice.
    if (!mField->Delegate().IsObserving())
        mField->Delegate().ObserveClipBounds();
}

void CEditText::GetScroll(i32& x, i32& y)
{
    x = 0;
    y = 0;
    if (mField)
        mField->Editor().ScrollOffset(x, y);
    // Remembered because ScrollTo compares with these values.
    mScroll[0] = x;
    mScroll[1] = y;
}

void CEditText::ScrollTo(i32 x, i32 y)
{
    // Compared with the offset last read or set through this object, not with the editor's live
    // one; GetScroll brings the two together.
    if (x == mScroll[0] && y == mScroll[1])
        return;
    mScroll[0] = x;
    mScroll[1] = y;
    if (mField)
        mField->Editor().ScrollToPoint(x, y);
}

void CEditText::DismissCompletion()
{
    // The native field offers no completion lists; the flag keeps the protocol.
    mNoCompletion = 1;
    mNoCompletion = 0;
}

void CEditText::MouseDown()
{
    if (!mField || !gMouse || !gMouse->HasEvent())
        return;
    const PlatformMouseEvent& press = gMouse->Event();
    // Rounded to the nearest pixel, so 10.6 becomes 11 where a plain cast would give 10.
    mField->Editor().MouseDown(i32(std::lround(press.mX)), i32(std::lround(press.mY)),
                               press.mModifiers);
}

bool CEditText::HandleEditorEvent(LEvent& event)
{
    if (event.Is(LKeyboard_Char) && gKeyboard && event.mSender == gKeyboard) {
        // Escape is left to the caller. Other characters are claimed, with the keyboard's handled
        // flag cleared.
        if (gKeyboard->Char() == 27)
            return false;
        gKeyboard->SetHandled(false);
        return true;
    }
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        auto* bar = static_cast<LMenuBar*>(event.mSender);
        const bool editable = mFieldOwner->HasFlags(LPane::kEnabled);
        LTextScrap probe;
        // Paste depends on text in the scrap and an enabled pane; Copy needs only a selection, so
        // it also works in a disabled pane.
        if (editable && gScrap && gScrap->HasFlavor(probe))
            bar->EnableCommand(LStdCmd_Paste, "");
        if (HasSelection()) {
            bar->EnableCommand(LStdCmd_Copy, "");
            if (editable) {
                bar->EnableCommand(LStdCmd_Cut, "");
                bar->EnableCommand(LStdCmd_Delete, "");
            }
        }
        // Not claimed even when commands were enabled, so the caller can let others add theirs.
        return false;
    }
    if (event.Is(LMenuItem_Selected) && event.mSender && mField) {
        auto* item = static_cast<LMenuItem*>(event.mSender);
        MTextView& editor = mField->Editor();
        if (item->HasCommand(LStdCmd_Cut))
            editor.Cut();
        else if (item->HasCommand(LStdCmd_Copy))
            editor.Copy();
        else if (item->HasCommand(LStdCmd_Paste))
            editor.Paste();
        else if (item->HasCommand(LStdCmd_Delete))
            editor.Delete();
        else
            return false;
        return true;
    }
    if (event.Is(LMouse_Cursor)) {
        SetCursorShape(LEditText::kIBeamCursor);
        return true;
    }
    return false;
}

void CEditText::SetColors(const LThemeColorRef& background, const LTextColorRef& text)
{
    // Kept even without a field, and independent of the colours the field is given below.
    mTypingAttrs.mColor = text;
    if (mField)
        mField->SetColors(TextColorToRGBA(text), LThemeColor::ToRGBA(background));
}

bool CEditText::FilterText(std::string& utf8)
{
    // Without a filter all text is accepted unchanged.
    if (!mFilter)
        return true;
    LStr text(utf8.data(), u32(utf8.size()));
    const bool accepted = mFilter(mFieldOwner, 0, &text);
    // The filter works on a copy and may alter it, so its text is written back whether or not it
    // was accepted. Passing the length keeps any zero bytes inside the text.
    utf8.assign(text.CStr(), text.Length());
    return accepted;
}
