#pragma once

// The delegate of a live edit field's native field: it tells its editor (CEditText) of the
// field's changes and scrolling, applies the typing attributes, and decides for each key the
// field is given whether the field applies it: the key has gone to the window's content view
// first (the window view delivers it to the framework as "LKeyboard_Down"), and the field
// performs its own command only when the framework left the key unhandled (the LKeyboard
// handled flag clear). Owned by its field. Main thread only.

#include "foundation/LTypes.h"
#include "platform/PlatformTextField.h"

class CEditText;
class MTextField;

class MTextFieldDelegate final : public PlatformTextFieldDelegate {
public:
    // owner: the editor (not owned); field: the field that owns this delegate.
    MTextFieldDelegate(CEditText* owner, MTextField* field);

    // The editor's font and text colour on the field.
    void SetTypingAttr();
    void ControlTextDidBeginEditing();
    // mChanged, then "CEditText_Change" from the editor to its field, dispatched; the typing
    // attributes again when the text became empty.
    void ControlTextDidChange();
    // The answer for the key the window view has just delivered: the handled flag is clear.
    bool DoCommandBySelector();
    // "CEditText_Scroll" from the editor to its field, once observing.
    void ClipBoundsChanged();

    // Scroll notices reach the editor only after this (its first activation).
    void ObserveClipBounds() { mSclObs = 1; }
    void StopObserving() { mSclObs = 0; }
    bool IsObserving() const { return mSclObs != 0; }

    // PlatformTextFieldDelegate
    bool PerformsKey() override;
    bool FilterText(std::string& text) override;
    void BeganEditing() override;
    void TextChanged() override;
    void ScrollChanged() override;

private:
    CEditText* mOwner;   // not owned
    MTextField* mField;  // owns this delegate
    u8 mSclObs = 0;
};
