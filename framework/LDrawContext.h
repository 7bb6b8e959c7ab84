#pragma once

// Where and how a pane draws: the content view of its window, the visible region and the
// origin of its container's coordinates within the window, the window's background colour and
// the nearest enclosing background colour with the origin at which it was set. Panes fill one
// by asking their container chain. Main thread only.

#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/LThemeColor.h"

class PlatformContentView;

struct LDrawContext {
    PlatformContentView* mContentView = nullptr; // not owned; null outside any window
    LRegionRef mVisible;
    CLPoint mOrigin;
    LThemeColorRef mWindowColor;
    LThemeColorRef mBackColor;
    CLPoint mBackOrigin;

    // Everything null or zero.
    void Init();
    // Releases the region and the two colours.
    void Release();
};
