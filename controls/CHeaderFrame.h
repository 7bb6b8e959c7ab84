#pragma once

// A header: a child frame (no window of its own) holding a row of text items, each a CRespText
// it owns, indexed in the order they were added. A click on an item of a selectable header
// selects that item and goes on as "CHeaderFrame_Selected" from the header to its next
// handler; in a header that is not selectable the click goes back to the item, which passes it
// on as an ordinary click on the header. How items are placed is the kind's (CColumnHeader).
// Main thread only.

#include "controls/CRespText.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LFrame.h"
#include "framework/LThemeColor.h"

class CHeaderFrame : public LFrame {
public:
    // parent (not owned) is next handler and container. alignment is given to new items
    // (0 left, 1 centre, 2 right); opaque items paint their background.
    CHeaderFrame(LPane* parent, u32 alignment, bool selectable, bool opaqueItems);

    // A new item with the text and font at {0, 0, 1, 1}, brought to the header's window state;
    // the header owns it.
    CRespText* AddItem(const LStr& text, const LFont& font);
    // Whether the selection changed: the previous item is deselected; the new one is selected
    // when it exists and is live (it answers a hit test at its own top-left corner), else there
    // is no selection.
    bool Select(i32 index);

    // The text or font of an item, placed as the kind places it.
    virtual void SetItemText(i32 index, const LStr& text, LPort& context) = 0;
    virtual void SetItemFont(i32 index, const LFont& font, LPort& context) = 0;

    // The item at index, or null.
    CRespText* ItemAt(i32 index) const;
    // The index of a child pane; -1 when it is none.
    i32 IndexOf(const LPane* pane) const;
    i32 ItemCount() const;
    i32 Selected() const { return mSelected; }
    bool IsSelectable() const { return mSelectable != 0; }

    LEvent HandleEvent(LEvent event) override;

protected:
    // Answers a hit test at its own top-left corner.
    static bool IsItemLive(LPane* item);

    u32 mAlignment;
    u8 mOpaque;
    u8 mSelectable;
    i32 mSelected = -1;
    LThemeColorRef mSelColor;
};
