#pragma once

// A pane that takes drops and hands them to its owner (its next handler): while shown and
// enabled it becomes the target of a drag over it and sends
//
//   "LDropPane_Enter"  when a drag comes over it; the owner sets the feedback (SetFeedback)
//   "LDropPane_Drag"   on every move; the owner sets the feedback again
//   "LDropPane_Leave"  when the drag leaves
//   "LDropPane_Drop"   when a drag with a feedback other than 0 is dropped; the owner takes
//                      the data from Drop() and sets the feedback of what it did
//
// all from the pane. The pane shows a ring of its highlight width inside its rectangle while
// the feedback is not 0. Over a window behind a modal dialog it takes nothing. Hidden, hidden
// with its window, moved or resized, it stops being the target. Its window is registered for
// drops while it lives (framework/LDrop.h). Main thread only.

#include "foundation/LTypes.h"
#include "framework/LPane.h"

class LDrop;

class LDropPane : public LPane {
public:
    // next (the owner) and container are not owned; in its window already.
    LDropPane(LHandler* next, LPane* container, u8 highlightWidth);
    ~LDropPane() override;

    LEvent HandleEvent(LEvent event) override;
    // With a drag in progress: the pane's feedback and the drag's.
    void SetFeedback(u32 feedback);
    u32 Feedback() const { return mFeedback; }
    LDrop* Drop() const { return mDrop; }
    bool IsHighlighted() const { return mHighlighted != 0; }

    void Draw(LPort& port) override;
    // Only the ring is drawn: exactly while shown and highlighted.
    bool Intersects(const LRegionRef& region) override;
    void OnStateChange(u32 op) override;
    void OnRectChanged(const CLRect& old) override;

    // The ring of width w inside rect.
    static LRegionRef HighlightRing(const CLRect& rect, u8 width);

private:
    void SetHighlighted(bool highlighted);
    void LoseDrag();

    u8 mHighlighted = 0;
    u8 mHighlightWidth;
    u32 mFeedback = 0;
    LDrop* mDrop = nullptr;        // not owned; lives while the window is registered
    PlatformWindow* mWindow;       // registered for drops; not owned
};
