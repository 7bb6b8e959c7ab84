#pragma once

// A live text field over a window's content view: a QLineEdit for one line (a password field
// echoes bullets), a QTextEdit in plain-text mode for several lines, without a frame or
// margins of its own. While it exists it takes the keyboard focus when asked and the clicks
// over it; everything else of the window stays with the framework.
//
// Keys: every key press and release goes to the window's content view first, as if the field
// were not there, so the framework sees each key as "LKeyboard_Down"; the field then asks its
// delegate (PerformsKey) whether to apply the key itself. Modifier changes go to the content
// view only. Qt's shortcuts never take a key in the field.
//
// Text entering the field (typed, pasted, dropped, from an input method, middle-click paste)
// passes the delegate's filter first: it may change the proposed text or refuse it; a change
// the field makes itself (deletions, undo) and SetText are not filtered.
//
// Scrolling: the field has no scroll bars of its own; ScrollOffset is the visible part's
// origin in the text, in pixels (always 0, 0 for one line). The wheel, context-menu requests
// and mouse moves without a button go on to the content view.
//
// Lifetime: deleting the object detaches the delegate at once, gives the focus back to the
// content view and deletes the widget later, so a field may be deleted inside one of its own
// callbacks. Main thread only.

#include "platform/PlatformGeometry.h"
#include "platform/PlatformInputEvents.h"

#include <string>

class PlatformContentView;
class PlatformFont;

class PlatformTextFieldDelegate {
public:
    virtual ~PlatformTextFieldDelegate() = default;
    // The key press the content view has just been given: true lets the field apply it.
    virtual bool PerformsKey() = 0;
    // UTF-8 text about to enter the field; may be rewritten in place. False refuses it.
    virtual bool FilterText(std::string& text) = 0;
    // The field took the focus and is editing.
    virtual void BeganEditing() = 0;
    // The text changed (after the change).
    virtual void TextChanged() = 0;
    // The scroll offset changed.
    virtual void ScrollChanged() = 0;
};

struct PlatformTextFieldSpec {
    bool mMultiLine = false; // else one line
    bool mWraps = false;     // several lines wrapped at words (at the field's width)
    bool mPassword = false;  // one line shown as bullets, never copied
    bool mTakesClicks = true; // else presses pass through the field to the content view
};

class PlatformTextField {
public:
    // A hidden field in view (not owned) reporting to delegate (not owned; outlives the
    // field); null when the view has no widget.
    static PlatformTextField* Create(PlatformContentView* view, const PlatformTextFieldSpec& spec,
                                     PlatformTextFieldDelegate* delegate);
    ~PlatformTextField();
    PlatformTextField(const PlatformTextField&) = delete;
    PlatformTextField& operator=(const PlatformTextField&) = delete;

    // Places and shows the field at rect (the content view's coordinates).
    void SetFrame(const PlatformRect& rect);
    PlatformRect Frame() const;
    void SetFont(const PlatformFont& font);
    void SetColors(const PlatformRGBA& text, const PlatformRGBA& background);

    std::string Text() const;
    // Unfiltered; the delegate hears of the change.
    void SetText(const std::string& utf8);

    // Gives the field the keyboard focus, once it is shown; true when it has it.
    bool Focus();
    bool HasFocus() const;

    void SelectAll();
    // The selection in characters (start, length); the insertion point has length 0.
    void Selection(int32_t& start, int32_t& length) const;
    int32_t Length() const;

    // The edit commands of the Edit menu; paste passes the filter.
    void Cut();
    void Copy();
    void Paste();
    void Delete();

    void ScrollOffset(int32_t& x, int32_t& y) const;
    void ScrollTo(int32_t x, int32_t y);

    // A press of the left button at a global screen position, given to the field as if it
    // had been pressed there (the press that started editing), with its release.
    void ClickAt(int32_t x, int32_t y, uint32_t modifiers);

    struct Impl;

private:
    friend struct PlatformTextFieldAccess;
    explicit PlatformTextField(Impl* impl) : mImpl(impl) {}
    Impl* mImpl; // owned
};

// The Qt side, for tests: the field's widget (QLineEdit or QTextEdit); null once gone.
class QWidget;
struct PlatformTextFieldAccess {
    static QWidget* Widget(const PlatformTextField* field);
};
