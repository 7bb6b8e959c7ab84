#pragma once

// Where and how a pane draws: its native window and that window's content view, the visible
// region and the origin of its container's coordinates within the window, the window's
// background colour and the nearest enclosing background colour with the origin at which it
// was set. Panes fill one by asking their container chain (LPane::GetDrawContext); a pane
// outside any window gets an empty one. Main thread only.

#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/LThemeColor.h"

class LPane;
class PlatformContentView;
class PlatformWindow;

struct LDrawContext {
    PlatformWindow* mNativeWindow = nullptr;     // not owned; null outside any window
    PlatformContentView* mContentView = nullptr; // not owned; null outside any window
    LRegionRef mVisible;
    CLPoint mOrigin;
    LThemeColorRef mWindowColor;
    LThemeColorRef mBackColor;
    CLPoint mBackOrigin;
    // Set while a pane is drawn as a stand-in for other items (a list's prototype cell): native
    // views stay out of the window and are drawn into the port instead.
    bool mStandIn = false;

    // Everything null or zero.
    void Init();
    // Releases the region and the two colours.
    void Release();

    // Init, then filled by asking pane (nothing for null).
    static void ForPane(LDrawContext& context, LPane* pane);
    // Init, then filled by asking pane's container, or pane itself when it has none.
    static void ForContainer(LDrawContext& context, LPane* pane);
};
