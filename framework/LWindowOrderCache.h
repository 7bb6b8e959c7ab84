#pragma once

// The front-to-back order of the application's windows as numbers of their native windows,
// kept as a copy that is refilled from the platform's order when it was invalidated (a count
// of 0 marks it invalid). The window manager invalidates it when it creates, destroys, shows
// or hides a window, and the window delegates when the key or the main window changes.
// Process-wide; main thread only.

#include "foundation/LTypes.h"

class PlatformWindow;

class LWindowOrderCache {
public:
    static void Invalidate();
    // The numbers, front to back (refilled first when invalid); count 0 when there is no
    // window or the copy could not be made.
    static const u64* WindowNumbers(u32& count);
};

// The first window of the order that is still a native window of the application; null when
// there is none.
PlatformWindow* FrontNSWindow();
// The first such window behind native in the order; null when native is last or not listed.
PlatformWindow* NextNSWindowBehind(const PlatformWindow* native);
// Waits, up to 1000 ms, until native is in the order, refilling the copy and letting the run
// loop run for 1 ms between looks.
void WaitUntilListed(const PlatformWindow* native);
