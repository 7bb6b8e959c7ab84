#pragma once

// The screens of the window system (QScreen underneath) in global screen coordinates: points,
// origin at the top-left corner of the primary screen, y growing downwards, right and bottom
// exclusive. Each screen has an identifier that is never 0 and stays the same while the screen
// is connected. Without the application object of the program with windows
// (platform/PlatformGuiApp.h) there are no screens. Main thread only.

#include "platform/PlatformGeometry.h"

#include <cstdint>
#include <vector>

using PlatformScreenRect = PlatformRect;

struct PlatformScreen {
    uint32_t mId = 0;
    PlatformScreenRect mBounds;   // the whole screen
    PlatformScreenRect mVisible;  // the part that windows may use (without panels and docks)
};

// The screens in the system's order, the primary screen first. False (and none) when there is
// no application object with windows.
bool PlatformGetScreens(std::vector<PlatformScreen>& screens);
// The identifier of the primary screen; 0 when there is none.
uint32_t PlatformMainScreenId();
// The screen of that identifier; false when it is not connected.
bool PlatformGetScreen(uint32_t id, PlatformScreen& screen);
