/*
 * Wraps getrusage: both public functions pass their scope to Usage, which returns the zero
 * defaults when the call fails.
 */
#include "platform/PlatformProcessUsage.h"

#include <sys/resource.h>

namespace {

PlatformProcessUsage Usage(int who)
{
    PlatformProcessUsage usage;
    rusage r{};
    if (getrusage(who, &r) != 0)
        return usage;
    // Widened before multiplying, so the product is 64-bit: 2 s and 500000 us give 2500000.
    usage.mUserUs = uint64_t(r.ru_utime.tv_sec) * 1000000u + uint64_t(r.ru_utime.tv_usec);
    usage.mSystemUs = uint64_t(r.ru_stime.tv_sec) * 1000000u + uint64_t(r.ru_stime.tv_usec);
    usage.mVoluntarySwitches = uint64_t(r.ru_nvcsw);
    usage.mInvoluntarySwitches = uint64_t(r.ru_nivcsw);
    return usage;
}

}  // namespace

PlatformProcessUsage PlatformUsageOfSelf()
{
    return Usage(RUSAGE_SELF);
}

PlatformProcessUsage PlatformUsageOfChildren()
{
    return Usage(RUSAGE_CHILDREN);
}
