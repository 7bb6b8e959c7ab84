#pragma once

// Depth-first, pre-order walk over a tree of forms and their controls. A form has items, each
// with a control; a control may own several nested forms (numbered from 0), which are walked
// after the control itself, in number order, before the control's next sibling.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"

class LTreeControl;

// A node of the walk.
class LTreeForm {
public:
    virtual ~LTreeForm() = default;
    virtual u32 ItemCount() const = 0;
    // The control of item index (< ItemCount()).
    virtual LTreeControl* ItemControl(u32 index) const = 0;
};

class LTreeControl {
public:
    virtual ~LTreeControl() = default;
    // The control's nested form number k, or null when it has no such form.
    virtual LTreeForm* NestedForm(u32 k) const;
};

class LTreeIter {
public:
    explicit LTreeIter(LTreeForm* root); // not owned; null walks nothing

    // Advances to the next control; false when the walk is done.
    bool Next();
    LTreeControl* Current() const { return mCurrent; } // not owned

private:
    struct Position {
        LTreeForm* node; // not owned
        u32 item;
        u32 step; // 0: the item's control is next; k > 0: its nested form k - 1 is next
    };

    bool Push();
    bool Pop();
    u32 NodeCount() const { return mPos.node ? mPos.node->ItemCount() : 0; }

    Position mPos;
    LArrayOf<Position> mStack;
    LTreeControl* mCurrent = nullptr; // not owned
};
