#pragma once

// Clickable text, the item of a header: a one-line text pane that turns a click into
// "CRespText_Click" (from the pane to its next handler). When that comes back unconsumed it
// becomes the click again, "LMouse_Click" from the mouse state to the next handler, so an
// unhandled click acts as a click on the pane's owner.
//
// A selected pane fills its rectangle with its selection colour (theme kind 3 unless set) and
// draws its text in the selected text colour; an opaque one that is not selected fills it with
// the port's background colour. Main thread only.

#include "controls/LTextPane.h"
#include "framework/LThemeColor.h"

class CRespText : public LTextPane {
public:
    // parent (not owned) is next handler and container.
    CRespText(LPane* parent, bool opaque);

    // When it differs: stored, the text colour becomes the selected text colour (or null), and
    // the rectangle is redrawn (and erased when deselected).
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected != 0; }
    bool IsOpaque() const { return mOpaque != 0; }
    void SetSelColor(const LThemeColorRef& colour) { mSelColor = colour; }
    const LThemeColorRef& SelColor() const { return mSelColor; }

    LEvent HandleEvent(LEvent event) override;
    void Draw(LPort& port) override;

private:
    u8 mOpaque;
    u8 mSelected = 0;
    LThemeColorRef mSelColor;
};
