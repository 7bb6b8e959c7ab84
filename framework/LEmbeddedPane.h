#pragma once

// A frame that lives inside a widget hierarchy another owner manages (the accessory area of a
// file chooser). Its native side, MEmbeddedView, only hosts its drawing and tells it when it
// enters a window: from then on the pane counts as shown and active; a view that is never put
// into a window leaves it hidden and inactive, drawing nothing. The owner of the hierarchy
// places the view (View()) and sizes the pane; resizing the pane resizes the view. Everything
// else (layout, events, drawing of the child panes) is that of every frame.
//
// Its drawing context is the host window and the embedded view, clipped to the pane's own
// {0, 0, width, height}, with the origin at the view's corner and the frame's background.
// Main thread only.

#include "framework/LFrame.h"

class MEmbeddedView;
class PlatformEmbeddedView;

class LEmbeddedPane : public LFrame {
public:
    // A child frame (no window of its own). container: not owned, may be null; hostWindow:
    // the native window whose drawing it shares (not owned, may be null).
    LEmbeddedPane(LPane* container, PlatformWindow* hostWindow);
    // The children still linked go, then the view leaves its hierarchy and goes.
    ~LEmbeddedPane() override;

    void GetDrawContext(LDrawContext& context) override;
    // The view takes the pane's width and height; then the frame's own rules.
    void OnRectChanged(const CLRect& old) override;

    PlatformWindow* HostWindow() const { return mHostWindow; }
    // The platform view for the owner to place; null when it could not be made.
    PlatformEmbeddedView* View() const;

private:
    PlatformWindow* mHostWindow; // not owned
    MEmbeddedView* mView;        // owned
};
