#pragma once

// The header line of a list: each item is placed at the x of a column of the list below it,
// as wide as its text, never reaching into the next item, and as high as the header.
//
// After every placement, text or font change and change of the header's height the row is
// repacked: the shown items in the order of their left edges (ties keep their order) each get
// right = left + preferred width, cut back to the next item's left edge, and at least left + 1.
// The windows build it left-aligned, not selectable, with opaque items. Main thread only.

#include "controls/CHeaderFrame.h"

class CColumnHeader : public CHeaderFrame {
public:
    CColumnHeader(LPane* parent, u32 alignment, bool selectable, bool opaqueItems);

    // Places item index for a column at x, with its preferred width w: alignment 0 puts its
    // left edge at x, 1 centres it on x (left x - w / 2), 2 ends it at x; top 0, bottom the
    // header's height; the item's text takes the alignment. Nothing when the item does not
    // exist or is not live.
    void SetColumn(i32 index, i32 x, u32 alignment, LPort& context);

    // When the text or font changed, the item keeps its anchor (the x its alignment placed it
    // by) and takes its new preferred width.
    void SetItemText(i32 index, const LStr& text, LPort& context) override;
    void SetItemFont(i32 index, const LFont& font, LPort& context) override;

    // The largest preferred height of the items for the same code.
    i32 PrefHeight(LPort& context, i32 code) override;
    // A change of height gives every item the header's height (at least 1), then repacks.
    void OnRectChanged(const CLRect& old) override;

    void Repack(LPort& context);

private:
    // The left edge for an anchor x of an item w wide placed with the alignment.
    static i32 LeftFor(i32 x, i32 width, u32 alignment);
    // The item's left edge after its preferred width changed from oldWidth to its present one.
    void KeepAnchor(CRespText& item, i32 oldWidth, LPort& context);
};
