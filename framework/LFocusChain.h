#pragma once

// The keyboard navigation order of a frame's child panes (Tab and Shift-Tab) and the step that
// moves the focus to the next pane that can take it.
//
// Reading order: top to bottom, and left to right among panes that share rows. A pane goes
// before the first pane already ordered that it lies wholly above, or that it overlaps
// vertically while lying further left; after all of them when there is none. The order is
// rebuilt from the current rectangles at every step while it is not marked valid (nothing
// marks it so). Main thread only.

#include "foundation/LArray.h"
#include "foundation/SSList.h"
#include "foundation/LTypes.h"

class LPane;

class LFocusChain {
public:
    // One step from the frame's focus holder in reading order (backward: the other way),
    // wrapping around once. A candidate that is shown, enabled and at least partly visible in
    // its container's drawing context is asked to take the focus from the edge; the step ends
    // when the frame's focus holder (the field that holder refers to) has changed. Without a
    // holder a forward step tries the first pane first, a backward step the last. The holder
    // itself is not asked again.
    // False when the focus moved to another pane, true when it did not (no children, no
    // candidate took it).
    static bool Step(LFocusChain& chain, const SSListOf<LPane>& children,
                     LPane* const& holder, bool backward);

    // The child panes as 1-based indexes into the child list, in navigation order, as the
    // last step built it.
    const LArray4& Order() const { return mOrder; }
    bool IsValid() const { return mValid != 0; }

private:
    void Build(const SSListOf<LPane>& children);

    LArray4 mOrder;
    u8 mValid = 0;
};
