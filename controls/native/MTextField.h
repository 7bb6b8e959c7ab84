#pragma once

// The native field of a live edit field: a platform text field of one line (a secure one for
// a password) or of several lines (line modes 1 and 2, wrapped in mode 2) over the owner's
// text area, with its delegate and its field editor. Before text enters it, the owner's filter
// decides (ShouldChangeText). It has no completion lists. Owned by its CEditText; the native
// field goes with it (later, when inside one of its own callbacks). Main thread only.

#include "controls/native/MTextFieldDelegate.h"
#include "controls/native/MTextView.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "platform/PlatformGeometry.h"

#include <string>

class CEditText;
class LFont;
class PlatformContentView;
class PlatformTextField;

class MTextField {
public:
    // owner: the editor (not owned); view: the content view of the owner's window.
    // takesClicks: presses over the field go to it, else through it to the window.
    MTextField(CEditText* owner, PlatformContentView* view, u32 lineMode, bool password,
               bool takesClicks);
    ~MTextField();
    MTextField(const MTextField&) = delete;
    MTextField& operator=(const MTextField&) = delete;

    // The native field could be made.
    bool IsValid() const { return mNative != nullptr; }
    // One line unless the line mode is 1 or 2.
    bool SingleLine() const { return mLineMode != 1 && mLineMode != 2; }
    // The filter over text about to replace a range: false refuses the change; text may be
    // replaced by what the filter let through.
    bool ShouldChangeText(std::string& text);
    // Empty: no completion list is ever offered.
    bool HasCompletions() const { return false; }

    LStr StringValue() const;
    void SetStringValue(const LStr& text);
    // The content view's coordinates.
    void SetFrame(const PlatformRect& rect);
    PlatformRect Frame() const;
    void SetFont(const LFont& font);
    void SetColors(const PlatformRGBA& text, const PlatformRGBA& background);
    // Makes the field the window's first responder; true when it holds the focus.
    bool MakeFirstResponder();
    bool IsFirstResponder() const;

    MTextView& Editor() { return mEditor; }
    MTextFieldDelegate& Delegate() { return mDelegate; }
    PlatformTextField* Native() const { return mNative; }

private:
    CEditText* mOwner;              // not owned
    u32 mLineMode;
    MTextFieldDelegate mDelegate;
    PlatformTextField* mNative;     // owned
    MTextView mEditor;
};
