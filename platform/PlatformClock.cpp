#include "platform/PlatformClock.h"

#include <time.h>

uint64_t PlatformMonotonicMs()
{
    timespec ts{};
    // CLOCK_MONOTONIC cannot fail on Linux; a zeroed value keeps a failure harmless.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + (uint64_t(ts.tv_nsec) + 500000u) / 1000000u;
}

uint64_t PlatformMonotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

double PlatformWallClockUnixSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
