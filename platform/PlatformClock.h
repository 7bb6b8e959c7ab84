#pragma once

// The two clocks of the system: a monotonic one for timers and a wall clock for dates.

#include <cstdint>

// Milliseconds since the system started (CLOCK_MONOTONIC, rounded to the nearest millisecond).
// Never goes backwards; does not count time spent suspended. Any thread.
uint64_t PlatformMonotonicMs();
// The same clock in microseconds (truncated). Any thread.
uint64_t PlatformMonotonicUs();

// The wall clock as seconds since 1970-01-01 00:00:00 UTC (CLOCK_REALTIME), with a fraction.
// May jump when the system time is set. Any thread.
double PlatformWallClockUnixSeconds();
