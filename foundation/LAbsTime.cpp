#include "foundation/LAbsTime.h"

#include <cmath>
#include <limits>

#include "platform/PlatformClock.h"

namespace {

constexpr double kUnixToAbsSeconds = 978307200.0;  // 1970-01-01 to 2001-01-01
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kDaysFrom1970To2001 = 11323;

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to year-month-day, month 1 to 12 (the days-from-civil algorithm on
// 400-year eras; day may be any value and simply adds).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;                                // 0 to 399
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;       // 0 to 146096 for 1 <= d <= 31
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                                    // 0 to 146096
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 to 399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);            // 0 to 365
    const int64_t mp = (5 * doy + 2) / 153;                                  // 0 to 11, from March
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// Whole seconds since 2001-01-01 for the fields without the second, month carried into the year.
int64_t WholeSecondsOf(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute)
{
    year += FloorDiv(month - 1, 12);
    month -= FloorDiv(month - 1, 12) * 12;
    const int64_t days = DaysFromCivil(year, month, 1) + (day - 1) - kDaysFrom1970To2001;
    return days * kSecondsPerDay + hour * 3600 + minute * 60;
}

} // namespace

double AbsTimeNow()
{
    return PlatformWallClockUnixSeconds() - kUnixToAbsSeconds;
}

int64_t AbsTimeDiffRounded(double a, double b)
{
    return std::llround(a - b);
}

bool NormalizeGregorianDate(LGregorianDate& date, int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, double second)
{
    if (!std::isfinite(second) || std::fabs(second) > 1e15)
        return false;
    // The whole seconds are carried in integers so that the fraction keeps its precision.
    double wholeSecond = std::floor(second);
    double fraction = second - wholeSecond;
    if (fraction >= 1.0) {  // a tiny negative second rounds up to a whole one
        wholeSecond += 1.0;
        fraction = 0.0;
    }
    const int64_t total = WholeSecondsOf(year, month, day, hour, minute) + int64_t(wholeSecond);

    const int64_t days = FloorDiv(total, kSecondsPerDay);
    const int64_t inDay = total - days * kSecondsPerDay;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days + kDaysFrom1970To2001, y, m, d);
    if (y < std::numeric_limits<int32_t>::min() || y > std::numeric_limits<int32_t>::max())
        return false;

    date.mYear = int32_t(y);
    date.mMonth = uint8_t(m);
    date.mDay = uint8_t(d);
    date.mHour = uint8_t(inDay / 3600);
    date.mMinute = uint8_t(inDay / 60 % 60);
    date.mSecond = double(inDay % 60) + fraction;
    // 2001-01-01 was a Monday.
    date.mDayOfWeek = uint8_t(days - FloorDiv(days, 7) * 7 + 1);
    return true;
}

double GregorianToAbsTime(const LGregorianDate& date)
{
    return double(WholeSecondsOf(date.mYear, date.mMonth, date.mDay, date.mHour, date.mMinute))
        + date.mSecond;
}
