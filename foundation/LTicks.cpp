/*
 * Cuts the platform's monotonic milliseconds to 32 bits, hence the wrap.
 */
#include "foundation/LTicks.h"

#include "platform/PlatformClock.h"

LTicks GetTicks()
{
    return LTicks(PlatformMonotonicMs());
}
