#pragma once

// What the running process (or its ended children) used of the machine: processor time and
// how often its threads blocked or were pushed off the processor. Benchmarks use it to count
// wake-ups. Any thread.

#include <cstdint>

struct PlatformProcessUsage {
    uint64_t mUserUs = 0;               // processor time in user mode, microseconds
    uint64_t mSystemUs = 0;             // processor time in the kernel, microseconds
    uint64_t mVoluntarySwitches = 0;    // a thread blocked (waited) and was woken later
    uint64_t mInvoluntarySwitches = 0;  // a thread was preempted
};

// Every thread of this process so far.
PlatformProcessUsage PlatformUsageOfSelf();
// The children of this process that have ended and been waited for, so far.
PlatformProcessUsage PlatformUsageOfChildren();
