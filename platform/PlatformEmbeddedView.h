#pragma once

// A view for drawing that lives in a widget hierarchy somebody else owns (the accessory area
// of a file chooser): a plain QWidget underneath, with its own content view for drawing and,
// like a window's content view, children that are transparent for the mouse. The owner of the
// hierarchy places it (platform/PlatformEmbeddedViewQt.h); until then it is in no window.
// Main thread only.

#include "platform/PlatformGeometry.h"

class PlatformContentView;

class PlatformEmbeddedViewDelegate {
public:
    virtual ~PlatformEmbeddedViewDelegate() = default;
    // The view was put into a window (it has a parent now).
    virtual void DidMoveToWindow() = 0;
    // Inside the view's paint event: ContentView() paints meanwhile.
    virtual void DrawRect() = 0;
};

class PlatformEmbeddedView {
public:
    // A view of size 1 x 1 in no window; null when it cannot be made. delegate: not owned; it
    // must outlive the view or be detached first.
    static PlatformEmbeddedView* Create(PlatformEmbeddedViewDelegate* delegate);
    // Takes the view out of its hierarchy and deletes it once the event being handled is
    // done; callbacks stop now.
    void Dispose();
    PlatformEmbeddedView(const PlatformEmbeddedView&) = delete;
    PlatformEmbeddedView& operator=(const PlatformEmbeddedView&) = delete;

    PlatformContentView* ContentView() const;
    bool IsInWindow() const;
    void SetSize(int32_t width, int32_t height);

    // The platform layer's inside of the object.
    struct Impl;

private:
    friend struct PlatformEmbeddedViewAccess; // platform/PlatformEmbeddedViewQt.h
    explicit PlatformEmbeddedView(Impl* impl) : mImpl(impl) {}
    ~PlatformEmbeddedView();

    Impl* mImpl; // owned
};
