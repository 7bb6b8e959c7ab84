#pragma once

// The field editor of a live edit field: the editing commands the framework gives the
// native field (select all, the Edit menu's cut, copy, paste and delete, scrolling, the
// press that started editing). Mouse moves over the field go on to the window's content view
// in the platform layer, so the framework keeps tracking the cursor. Main thread only.

#include "foundation/LTypes.h"

class PlatformTextField;

class MTextView {
public:
    // field: the native field it edits (not owned; outlives the editor).
    explicit MTextView(PlatformTextField* field) : mField(field) {}

    void SelectAll();
    // The selection in characters; the insertion point has length 0.
    void Selection(i32& start, i32& length) const;
    i32 Length() const;
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void ScrollOffset(i32& x, i32& y) const;
    void ScrollToPoint(i32 x, i32 y);
    // The current native press (global screen coordinates) given to the field.
    void MouseDown(i32 x, i32 y, u32 modifiers);

private:
    PlatformTextField* mField; // not owned
};
