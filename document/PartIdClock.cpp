/*
 * Turns absolute times into whole seconds counted from one fixed epoch.
 */
#include "document/PartIdClock.h"

#include "foundation/LAbsTime.h"

f64 PartIdEpoch()
{
    // A local static is initialised once, even when several threads arrive together.
    static const f64 sEpoch = [] {
        LGregorianDate date;
        NormalizeGregorianDate(date, 2022, 7, 3, 0, 0, 0.0);
        return GregorianToAbsTime(date);
    }();
    return sEpoch;
}

i32 PartIdSecondsAt(f64 absTime)
{
    return i32(AbsTimeDiffRounded(absTime, PartIdEpoch()));
}

i32 PartIdClock()
{
    return PartIdSecondsAt(AbsTimeNow());
}
