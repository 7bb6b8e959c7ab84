#pragma once

// The content view of a window as drawing sees it (a QWidget underneath): its size, where it
// lies on screen, its device pixel ratio and, while its paint event runs, the painter and the
// rectangles being painted. The window layer makes one for each window's content widget and
// opens a paint scope (platform/PlatformContentViewQt.h) in the widget's paint event. A view
// whose widget has gone answers like one of size 0 that is not painting. Main thread only.

#include "platform/PlatformGeometry.h"

#include <vector>

class PlatformPainter;

class PlatformContentView {
public:
    ~PlatformContentView();
    PlatformContentView(const PlatformContentView&) = delete;
    PlatformContentView& operator=(const PlatformContentView&) = delete;

    // {0, 0, width, height} in logical pixels.
    PlatformRect Bounds() const;
    // The top-left corner in global screen coordinates.
    PlatformPoint OriginOnScreen() const;
    double DevicePixelRatio() const;

    // While the paint event runs: its painter, and the rectangles it paints (y-x banded);
    // null and none otherwise.
    PlatformPainter* CurrentPainter() const { return mPainter; }
    const std::vector<PlatformRect>& UpdateRects() const { return mUpdate; }

private:
    friend struct PlatformContentViewAccess; // platform/PlatformContentViewQt.h
    friend class PlatformPaintScope;
    struct Impl;
    explicit PlatformContentView(Impl* impl) : mImpl(impl) {}

    Impl* mImpl;                       // owned
    PlatformPainter* mPainter = nullptr; // owned by the paint scope
    std::vector<PlatformRect> mUpdate;
};
