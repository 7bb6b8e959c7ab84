#pragma once

// The text slot: a one-line text in the application font that shows a value on the text
// background inside a sunken frame (CSlotFocusFrame) and serves the clipboard commands while it
// is live. Slot flags: kEditable allows paste and cut, kClearable delete and Backspace, kNoFrame
// leaves the frame out. Copy needs only a text.
//
// A click asks for the focus (when focus on click is set), then goes to the next handler as
// "CTextSlot_Click"; when that comes back unconsumed, an editable or clearable slot asks for
// the focus. Every change of the text by a command or a key sends "CTextSlot_Changed" to the
// next handler. A focused slot shows its text in the selected text colours. Main thread only.

#include "controls/CSlotFocusFrame.h"
#include "controls/LTextPane.h"
#include "framework/LThemeColor.h"

class CTextSlot : public LTextPane {
public:
    static constexpr u32 kEditable = 0x1;
    static constexpr u32 kClearable = 0x2;
    static constexpr u32 kNoFrame = 0x4;

    // parent (not owned) is next handler and container.
    CTextSlot(LPane* parent, u32 slotFlags);

    // The background (null: none, and the pane no longer paints its whole rectangle).
    void SetBackColor(const LThemeColorRef& colour);
    const LThemeColorRef& BackColor() const { return mBackColor; }
    u32 SlotFlags() const { return mSlotFlags; }

    LEvent HandleEvent(LEvent event) override;
    void OnStateChange(u32 op) override;
    bool Intersects(const LRegionRef& region) override;
    void Draw(LPort& port) override;

    // The state the frame is drawn with: shown and active while focused, enabled and in an
    // active window, else shown only.
    u32 FrameState() const;

private:
    bool Editable() const { return (mSlotFlags & kEditable) != 0; }
    bool Clearable() const { return (mSlotFlags & (kEditable | kClearable)) != 0; }
    bool HasFrame() const { return (mSlotFlags & kNoFrame) == 0; }
    // The text becomes text and "CTextSlot_Changed" goes to the next handler.
    void Change(const LStr& text);
    bool HandleCommand(LEvent& event);

    u32 mSlotFlags;
    LThemeColorRef mBackColor;
    CSlotFocusFrame mFrame;
};
