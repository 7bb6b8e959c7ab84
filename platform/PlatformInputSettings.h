#pragma once

// The desktop's settings for input: the double-click interval and the key repeat timing.
// Without the application object of the program with windows (platform/PlatformGuiApp.h) the
// settings are Qt's defaults. Main thread only.

#include <cstdint>

// The desktop's double-click interval in milliseconds. False when there is no application
// object with windows to ask.
bool PlatformDoubleClickMs(uint32_t& ms);

// The delay before a held key repeats, in milliseconds: 500. Qt does not tell the desktop's.
uint32_t PlatformKeyRepeatDelayMs();
// The time between the repeats of a held key, in milliseconds, from the desktop's repeat rate.
uint32_t PlatformKeyRepeatIntervalMs();
// The interval of a repeat rate in repeats per second: 1000 / rate, truncated; a rate of 0 or
// less counts as 1.
uint32_t PlatformRepeatIntervalForRate(int32_t ratePerSecond);
