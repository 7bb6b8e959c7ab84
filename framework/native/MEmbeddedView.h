#pragma once

// The native side of an embedded frame (framework/LEmbeddedPane.h): a view in somebody else's
// widget hierarchy that tells its pane when it enters a window (the pane then counts as shown
// and active) and lets the pane draw when it is painted. The pane owns it and disposes of it;
// Detach stops every delivery at once. Main thread only.

#include "platform/PlatformEmbeddedView.h"

class LEmbeddedPane;

class MEmbeddedView final : public PlatformEmbeddedViewDelegate {
public:
    // owner: not owned. Makes the platform view; Native() is null when it could not be made.
    explicit MEmbeddedView(LEmbeddedPane* owner);
    // Disposes of the platform view.
    ~MEmbeddedView() override;
    MEmbeddedView(const MEmbeddedView&) = delete;
    MEmbeddedView& operator=(const MEmbeddedView&) = delete;

    PlatformEmbeddedView* Native() const { return mView; }
    void Detach() { mOwner = nullptr; }

    // State ops 4 and 6 (window shown, window active) on the pane.
    void DidMoveToWindow() override;
    // The pane draws into the view (nothing can draw into a widget outside its paint event).
    void DrawRect() override;

private:
    LEmbeddedPane* mOwner;       // not owned
    PlatformEmbeddedView* mView; // disposed of by the destructor
};
