#pragma once

// A text field pane. While it holds the keyboard focus in the key window, enabled and fully
// visible, a native field (CEditText) lies over its text area and the platform edits the
// text; at all other times the pane draws the text itself with an LTextBox. It draws the
// desktop's text-field frame, filters typed, pasted and dropped text byte by byte
// (AcceptChar), offers navigation keys to its owner ("LEditText_Down") before the native field
// sees them, serves Cut, Copy, Paste and Delete while editing, and reports changes
// ("LEditText_Change") and the end of editing ("LEditText_Unfocused", sent after the edited
// text is back in the pane, so GetText in its handler gives it).
//
// Keys while editing ("LKeyboard_Down"): a key is native (the field applies it) or offered.
// Native: left and right arrows with a modifier or while not all the text is selected; up and
// down arrows with a modifier, or in line modes 1 and 2 while not all is selected; Return and
// Enter in line modes 1 and 2; Backspace and Delete; Tab in line mode 1. Everything else is
// offered: a handler that consumes "LEditText_Down" takes the key; otherwise it goes on up the
// chain (a dialog sees Return, Enter and Escape, a frame Tab) and the field applies it only
// when nobody takes it there either.
//
// Editing starts at the focus (state operation 10) and ends at unfocus (11), window hidden
// (5), fonts changed (23), being disabled (3) or destruction. A disabled field never edits.
//
// Scroll bars (style 0x10): line mode 1 carries a horizontal and a vertical bar, mode 2 a
// vertical one; both continuous, children of the field in its container's coordinates, along
// the right and bottom edges inside the frame. The ScrollRange values are what the bars show,
// kept in step with the editor and the text; a bar's change, the wheel and ScrollBarSetValue
// scroll the editor or the drawn text.
//
// Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LPane.h"
#include "framework/LTextBox.h"
#include "framework/LTextColor.h"
#include "framework/LThemeColor.h"

class CEditText;
class LPort;
class LScrollBar;

class LEditText : public LPane {
public:
    // Style flags.
    static constexpr u32 kNoLeftMargin = 0x1;
    static constexpr u32 kNoTopMargin = 0x2;
    static constexpr u32 kPassword = 0x4;   // a secure native field; drawn as one "*" per byte
    static constexpr u32 kNoFrame = 0x8;
    static constexpr u32 kScrollBars = 0x10;

    // The cursor over the text (SetCursorShape).
    static constexpr u32 kIBeamCursor = 2;

    // Line modes of LTextBox.
    static constexpr u32 kSingleLine = 0;
    static constexpr u32 kLines = 1;
    static constexpr u32 kWrapped = 2;
    static constexpr u32 kSingleLineTop = 3;

    // What a scroll bar shows.
    struct ScrollRange {
        i32 mValue = 0;
        i32 mMin = 0;
        i32 mMax = 0;
        i32 mPage = 1;
    };

    // parent (not owned) is next handler and container.
    LEditText(LPane* parent, u32 lineMode, u32 style);
    ~LEditText() override;

    LEvent HandleEvent(LEvent event) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;
    bool Intersects(const LRegionRef& region) override;
    LPane* FindPaneAt(const CLPoint& point) override;
    i32 PrefWidth(LPort& context, i32 code) override;
    i32 PrefHeight(LPort& context, i32 code) override;
    void Draw(LPort& port) override;
    // When the field can edit: asks for the focus, and selects all once editing. False.
    bool RequestFocus(bool backward, bool fromEdge) override;

    // An editor for the field's current state (transfers ownership); null when no native
    // field can be made.
    virtual CEditText* CreateEditor();
    // Keeps the editor's text in mText and deletes the editor.
    virtual void DestroyEditor(CEditText* editor);
    // The text (or a password's stars) into rect.
    virtual void DrawText(LPort& port, const CLRect& rect);
    // Width of the widest line; height wrapped to the text area in line mode 2, else lines x
    // line height.
    virtual void TextExtent(i32& width, i32& height);
    // One byte about to enter the field; may replace it. False refuses it. Every byte here.
    virtual bool AcceptChar(u8* byte);
    // "LEditText_Change" from the field to its next handler.
    virtual void NotifyChange();
    // "LEditText_Unfocused" from the field to its next handler.
    virtual void NotifyUnfocused();

    // The editor's text while editing, else the kept text.
    LStr GetText();
    void SetText(const LStr& text);
    void SetFont(const LFont& font);
    const LFont& Font() const { return mFont; }
    void SetColors(const LThemeColorRef& background, const LTextColorRef& text);
    void SelectAll();
    // Asks for the focus unless focused in the key window; else selects all.
    void Activate();
    // Shown, window shown, not inactive, enabled, and the whole inner rectangle visible.
    bool CanEdit();
    // The width of a text in the field's font.
    i32 TextWidthOf(const LStr& text);

    CEditText* Editor() const { return mEditor; }
    bool IsEditing() const { return mEditor != nullptr; }
    u32 Style() const { return mStyle; }
    u32 LineMode() const { return mLineMode; }

    // The pane rectangle inset by the frame, less the scroll bars.
    CLRect InnerRect() const;
    // The pane rectangle inset by the margins, less the scroll bars.
    CLRect TextArea() const;
    // Where the desktop's frame is drawn: the pane rectangle inset by 1.
    CLRect FrameRect() const;
    // The margins inside the pane rectangle, frame included, left and right, top and bottom.
    i32 LeftMargin() const;
    i32 TopMargin() const;
    // The preferred width for the size code -11: where the text starts.
    i32 LeftFrameWidth() const;

    // The scroll bars' seam.
    bool HasVScroll() const;
    bool HasHScroll() const;
    const ScrollRange& VScrollRange() const { return mVRange; }
    const ScrollRange& HScrollRange() const { return mHRange; }
    LScrollBar* VScrollBar() const { return mVScroll; }
    LScrollBar* HScrollBar() const { return mHScroll; }
    // Ranges from the text's extent and the editor's scrolling.
    void UpdateScrollBars();
    // A bar's value changed (what "LScrollBar_Change" from a bar does): the editor scrolls
    // there, or the drawn text is invalidated.
    void ScrollBarChanged();
    // Sets a bar's value, clamped to its range, as dragging the bar would; then
    // ScrollBarChanged. False when it did not change.
    bool ScrollBarSetValue(bool vertical, i32 value);

protected:
    // The text the field draws and measures: mText, or one "*" per byte for a password.
    LStr ShownText();
    // The text-field frame's region and the text area's, to be drawn again.
    void InvalidateBorder();
    void InvalidateTextArea();
    void StartEditing();
    void EndEditing();
    bool IsFocusedInKey() const { return HasFlags(kFocused | kWindowKey); }

    LScrollBar* mVScroll = nullptr; // owned; null without a vertical bar
    LScrollBar* mHScroll = nullptr; // owned; null without a horizontal bar
    LStr mText;
    CEditText* mEditor = nullptr; // owned
    u32 mStyle;
    u32 mLineMode;
    LFont mFont;
    LThemeColorRef mBackColor;
    LTextColorRef mTextColor;     // null: the desktop's text colour
    LTextBox mTextBox;
    // The native field takes the clicks over it itself; else the pane gets them all.
    bool mFieldTakesClicks = true;

private:
    // Set for the life of a notice whose handler may delete the field: the destructor marks
    // it, so the field touches nothing of itself once the notice is back.
    struct DeathWatch {
        explicit DeathWatch(LEditText& field) : mField(field), mOuter(field.mDeathFlag)
        {
            field.mDeathFlag = &mDead;
        }
        ~DeathWatch()
        {
            if (!mDead)
                mField.mDeathFlag = mOuter;
            else if (mOuter)
                *mOuter = true;
        }
        LEditText& mField;
        bool* mOuter;
        bool mDead = false;
    };
    bool* mDeathFlag = nullptr; // not owned: the innermost watch's flag

    // The offered key came back unconsumed.
    u8 mOfferReturned = 0;
    ScrollRange mVRange;
    ScrollRange mHRange;

    LEvent HandleKeyDown(LEvent event);
    // The bars' preferred width and height; 0 for a bar the field does not have.
    i32 VScrollWidth() const;
    i32 HScrollHeight() const;
    // The bars along the right and bottom edges inside the frame.
    void PlaceScrollBars();
    // The inner rectangle's background and, while not editing, the text.
    void DrawInner(LPort& port);
    // The filter of the native field: each byte through AcceptChar.
    static bool FilterText(LEditText* owner, i32 kind, LStr* text);
};
