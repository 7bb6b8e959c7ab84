#pragma once

// The displays of the system and the screen queries that window placement uses, all in global
// screen coordinates (framework/CLRect.h). The window manager holds one display list.
//
// A display is named by an identifier that is never 0, so 0 marks the absence of one. The list
// is refreshed from the system only when entry 0 is asked for; a failed refresh keeps the list
// as it was. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"

class LDisplayList {
public:
    LDisplayList() = default;

    // The main display's identifier; 0 when there is none.
    u32 MainDisplay() const;
    // i = 0 refreshes the list and answers its first entry; i > 0 answers entry i as last
    // refreshed. 0 past the end.
    u32 DisplayAt(u32 i);
    // The display's bounds; empty for an identifier that is not connected.
    CLRect DisplayBounds(u32 id) const;

private:
    LArray4 mIds;
};

// The display whose bounds overlap rect with the largest area (the earlier of equal ones); 0
// when rect is on no display.
u32 BestDisplayForRect(LDisplayList& displays, const CLRect& rect);
// The union of the bounds of every display, or of all but the main display; {0, 0, 0, 0} when
// there is none.
CLRect DesktopBounds(LDisplayList& displays, bool excludeMain);
// Replaces rect by the bounding box of its overlaps with the visible frame of every screen (the
// part without panels and docks); empty when it is on no screen.
void ClipToVisibleFrames(CLRect& rect);
// ClipToVisibleFrames of a copy.
CLRect VisiblePartOf(const CLRect& rect);
// Moves a window's wanted content rectangle so that frame, the window frame it gives, lies in
// the visible part of the best display for contentRect (the main display when it is on none):
// a window that fits is moved fully onto it, one that does not keeps its left and top edges
// visible. The window manager passes the frame of the window in question. Computed in 64 bits;
// edges that the move takes past the 32-bit range stop at its ends.
void KeepRectOnScreen(LDisplayList& displays, CLRect& contentRect, const CLRect& frame);
