#pragma once

// The click-and-drag selection state of a list pane: the item from which a drag or a
// shift-click extends (the anchor), the selection mode, and for a command-click in the
// extended mode whether the drag toggles items and whether it adds or removes them. Each
// operation computes the new selection region (item coordinates) from the current one; the
// list applies it. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"

class CCellSelection {
public:
    // The mouse never changes the selection; a click or drag selects the one item under the
    // mouse; shift-click and drag select the rectangle from the anchor; as the range mode, and
    // command-click and command-drag add or remove items without touching the rest.
    enum Mode : u32 { kNone = 0, kSingle = 1, kRange = 2, kExtended = 3 };

    // Anchor (0, 0), the mode, both flags clear.
    void Init(u32 mode);

    // Sets the anchor as the mode says for a click on item with those modifiers, then answers
    // Drag for the same item.
    LRegionRef Click(const LRegionRef& selection, const CLPoint& item, bool shift, bool command);
    // Single: the item alone. Range: the rectangle from the anchor to the item, both included.
    // Extended: that rectangle replaces the selection, or when toggling is united with it
    // (adding) or taken from it (removing). None: the selection unchanged.
    LRegionRef Drag(const LRegionRef& selection, const CLPoint& item) const;

    CLPoint Anchor() const { return mAnchor; }
    u32 Mode() const { return mMode; }
    bool IsToggling() const { return mToggling; }
    bool IsAdding() const { return mAdding; }

    // The items from a to b, both corners included, as a rectangle in item coordinates.
    static CLRect Span(const CLPoint& a, const CLPoint& b);

private:
    // The top-left item of the selection's bounds when item lies at or right of and at or
    // below their top-left corner, else their bottom-right item; (0, 0) for no selection.
    static CLPoint AnchorFromBounds(const LRegionRef& selection, const CLPoint& item);

    CLPoint mAnchor;
    u32 mMode = kNone;
    bool mToggling = false;
    bool mAdding = false;
};
