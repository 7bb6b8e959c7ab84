#pragma once

// A pane's part in drops, for panes that handle the drop events themselves (the list panes'
// drag helpers derive from it): the pane's window is registered for drops while the tracker
// lives (framework/LDrop.h), and Track tells the owner where a drag over the pane stands. The
// owner consumes the events it answers. Main thread only.

#include "foundation/LTypes.h"
#include "framework/LEvent.h"

class LDrop;
class LPane;
class PlatformWindow;

class LDropTracker {
public:
    enum State : u32 {
        kNotDrop = 0,   // not a drop event of this tracker's drag
        kSensed = 1,    // "LDrop_Sense": the pane has become the target
        kEntered = 2,   // "LDrop_Enter": the drag of Drop() is over the pane
        kLeft = 3,      // "LDrop_Leave": it left
        kDragged = 4,   // "LDrop_Drag": it moved over the pane; set the feedback
        kDropped = 5,   // "LDrop_Drop": dropped on the pane; set the feedback when taken
    };

    // pane: not owned; in its window already.
    explicit LDropTracker(LPane* pane);
    virtual ~LDropTracker();
    LDropTracker(const LDropTracker&) = delete;
    LDropTracker& operator=(const LDropTracker&) = delete;

    virtual u32 Track(const LEvent& event);
    // To the drag in progress, when there is one.
    void SetFeedback(u32 feedback);

    LPane* Pane() const { return mPane; }
    // The drag in progress over the pane, or null.
    LDrop* Drop() const { return mDrop; }

private:
    LPane* mPane;                  // not owned
    PlatformWindow* mWindow;       // registered for drops; not owned
    LDrop* mDrop = nullptr;        // not owned; lives while the window is registered
};
