#pragma once

// The millisecond event clock that every timer of the system uses.
//
// Tick counts wrap after about 49.7 days, so two of them are never compared directly: compare
// their signed difference. A time `at` is reached at `now` when TicksDiff(now, at) >= 0, and
// a comes before b when TicksDiff(a, now) < TicksDiff(b, now).

#include <cstdint>

using LTicks = uint32_t;  // milliseconds since the system started, modulo 2^32

// a - b as a signed 32-bit number of milliseconds; right for times less than 2^31 ms apart.
inline int32_t TicksDiff(LTicks a, LTicks b)
{
    return int32_t(a - b);
}

// The current tick count from the platform's monotonic clock. Any thread.
LTicks GetTicks();
