#pragma once

// The editor of an LEditText while it edits: the handler object that owns the native field
// (MTextField) over the field's text area. It reports the field's changes and scrolling to its
// field ("CEditText_Change", "CEditText_Scroll", from the editor to the field), runs the
// field's filter over text about to enter, and handles what the field must see first while it
// edits (HandleEditorEvent): typed characters, the Edit menu's commands and the cursor.
//
// Made by LEditText::CreateEditor when the field gains the focus, deleted when it loses it;
// deleting it gives the window's focus back to its content view and removes the native field
// (later, so it may go inside the field's own callbacks). No next handler. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LFont.h"
#include "framework/LHandler.h"
#include "framework/LTextColor.h"
#include "framework/LThemeColor.h"

class LEditText;
class MTextField;
struct LDrawContext;

class CEditText : public LHandler {
public:
    // The field's filter: kind 0 for text typed, pasted, dropped or composed; the text may be
    // rewritten; false refuses it.
    using Filter = bool (*)(LEditText* owner, i32 kind, LStr* text);

    // Font and foreground colour for typed text.
    struct TypingAttrs {
        LFont mFont;
        LTextColorRef mColor;
    };

    // A native field for owner (not owned) at textRect (its container's coordinates; frameRect
    // is the inner rectangle) in the owner's window; one line unless lineMode is 1 or 2, a
    // secure field for a password.
    CEditText(LEditText* owner, const CLRect& frameRect, const CLRect& textRect, Filter filter,
              u32 lineMode, const LFont& font, bool password, bool takesClicks = true);
    ~CEditText() override;

    // The native field could be made (the owner is in a window).
    bool IsValid() const { return mField != nullptr; }
    LEditText* FieldOwner() const { return mFieldOwner; }

    // The field's text; both clear mChanged.
    LStr GetText();
    void SetText(const LStr& text);
    void SelectAll();
    // True without a field, or when the selection starts at 0 and covers the whole text (an
    // empty text included).
    bool IsAllSelected() const;
    bool HasSelection() const;
    // The field moves to the text area (the container's coordinates) in the window.
    void SetFrames(const CLRect& frameRect, const CLRect& textRect, const LDrawContext& context);
    // true: the field becomes the window's first responder (when it is not already), with the
    // text colour for the typed text, and its scrolling is observed from now on.
    void SetActive(bool active);
    void GetScroll(i32& x, i32& y);
    void ScrollTo(i32 x, i32 y);
    void DismissCompletion();
    // The current native press goes to the field.
    void MouseDown();
    // What the editor takes before its field sees an event; true consumes it.
    bool HandleEditorEvent(LEvent& event);
    void SetColors(const LThemeColorRef& background, const LTextColorRef& text);

    // For the native field.
    bool FilterText(std::string& utf8);
    void MarkChanged() { mChanged = 1; }
    bool IsChanged() const { return mChanged != 0; }
    bool NoCompletion() const { return mNoCompletion != 0; }
    const TypingAttrs& TypingAttributes() const { return mTypingAttrs; }
    MTextField* Field() const { return mField; }
    u32 LineMode() const { return mLineMode; }

private:
    LEditText* mFieldOwner;        // not owned
    CLRect mFrameRect;
    CLRect mTextRect;
    Filter mFilter;
    LFont mFont;
    i32 mScroll[2] = {0, 0};
    u8 mChanged = 0;
    TypingAttrs mTypingAttrs;
    MTextField* mField = nullptr;  // owned
    u32 mLineMode;
    u8 mNoCompletion = 0;
};
