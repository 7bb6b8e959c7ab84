#pragma once

// The clock that part ids are taken from: whole seconds since 2022-07-03 00:00:00 UTC
// (Unix time 1656806400).

#include "foundation/LTypes.h"

// The epoch as absolute time (seconds since 2001-01-01 00:00:00 UTC), computed once.
f64 PartIdEpoch();
// Seconds from the epoch to absTime, rounded to the nearest second (halves away from zero).
i32 PartIdSecondsAt(f64 absTime);
// PartIdSecondsAt of the wall clock. Any thread.
i32 PartIdClock();
