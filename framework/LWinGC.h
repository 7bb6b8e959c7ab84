#pragma once

// Ports of a window.
//
// LWinGC in its measuring form draws nowhere useful: its painter is that of one shared 1 x 1
// bitmap (made on first use, kept for the life of the program), for layout and text metrics,
// and its clip is the window's content. In its drawing form it paints the window during the
// window's paint event: the painter of the paint in progress and, as clip, the rectangles being
// painted; outside a paint event it has no painter. Without a window a port of either form has
// neither painter nor clip, and painting through it does nothing.
//
// LPaneGC is the measuring port of one pane: clipped to the draw context's visible region,
// moved to its origin and coloured with its background; it undoes the three when it goes.
//
// Main thread only.

#include "framework/LDrawContext.h"
#include "framework/LOffscreen.h"
#include "framework/LPort.h"

class PlatformContentView;

class LWinGC : public LPort {
public:
    enum Form { kMeasuring, kDrawing };

    // window: the window's content view (not owned), or null.
    LWinGC(PlatformContentView* window, Form form);
    // Leaves the painter's colour transparent black.
    ~LWinGC() override;

    PlatformContentView* Window() const { return mWindow; }
    // The drawing form found a paint in progress.
    bool HasContext() const { return mHasContext != 0; }

    // A screen point in the port's coordinates and back; unchanged without a window.
    CLPoint ScreenToLocal(const CLPoint& point) const;
    CLPoint LocalToScreen(const CLPoint& point) const;

private:
    PlatformContentView* mWindow; // not owned
    u8 mHasContext = 0;
    LOffscreenRef mMeasuring; // locked while the measuring form lives
};

class LPaneGC final : public LWinGC {
public:
    explicit LPaneGC(const LDrawContext& context);
    ~LPaneGC() override = default;

private:
    LPortClipSaver mClipSaver;
    LPortOriginSaver mOriginSaver;
    LPortColorSaver mColorSaver;
};
