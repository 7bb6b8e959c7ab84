/*
 * Checks the path from calendar fields to absolute time, a count of seconds from the start of 2001
 * in UTC. Normalizing carries fields that are out of range into the larger ones and fills in the
 * day of the week; the record is then turned into seconds, with negative values before 2001.
 * Rounded differences and the current time are checked against the same scale.
 */
#include "foundation/LAbsTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

TEST(LAbsTime, NormalizeCarriesFieldsAsTheCalendarDoes)
{
    // Expected dates, days of week (%u) and absolute times (%s - 978307200) from GNU date, e.g.
    // date -u -d '2022-01-01 00:00:00 UTC +12 months' '+%Y %m %d %H %M %S %u %s'
    // (the half seconds are added by hand to the whole-second answers of date).
    struct Case {
        // Months and days count from 1, so month 0 is December of the year before and day 0 is the
        // last day of the month before.
        int32_t year, month, day, hour, minute;
        double second;
        int32_t eYear, eMonth, eDay, eHour, eMinute;
        double eSecond;
        // Runs from 1 for Monday to 7 for Sunday.
        int eDayOfWeek;
        double eAbs;
    } cases[] = {
        {2022, 7, 3, 0, 0, 0, 2022, 7, 3, 0, 0, 0, 7, 678499200},
        {2001, 1, 1, 0, 0, 0, 2001, 1, 1, 0, 0, 0, 1, 0},
        {1970, 1, 1, 0, 0, 0, 1970, 1, 1, 0, 0, 0, 4, -978307200},
        {2022, 13, 1, 0, 0, 0, 2023, 1, 1, 0, 0, 0, 7, 694224000},
        {2020, 25, 1, 0, 0, 0, 2022, 1, 1, 0, 0, 0, 6, 662688000},
        {2022, 0, 15, 0, 0, 0, 2021, 12, 15, 0, 0, 0, 3, 661219200},
        {2022, -1, 10, 0, 0, 0, 2021, 11, 10, 0, 0, 0, 3, 658195200},
        {2022, 3, 0, 0, 0, 0, 2022, 2, 28, 0, 0, 0, 1, 667699200},
        {2022, 12, 32, 0, 0, 0, 2023, 1, 1, 0, 0, 0, 7, 694224000},
        {2022, 1, -365, 0, 0, 0, 2020, 12, 31, 0, 0, 0, 4, 631065600},
        {2024, 2, 30, 0, 0, 0, 2024, 3, 1, 0, 0, 0, 5, 730944000},    // leap year
        {2023, 2, 29, 0, 0, 0, 2023, 3, 1, 0, 0, 0, 3, 699321600},
        {2000, 2, 29, 23, 59, 60, 2000, 3, 1, 0, 0, 0, 3, -26438400},  // leap century
        {1900, 2, 29, 0, 0, 0, 1900, 3, 1, 0, 0, 0, 4, -3182198400},  // no leap day
        {2100, 2, 29, 0, 0, 0, 2100, 3, 1, 0, 0, 0, 1, 3129235200},
        {1600, 3, 1, 0, 0, 0, 1600, 3, 1, 0, 0, 0, 3, -12649219200},
        {2022, 1, 1, -1, 0, 0, 2021, 12, 31, 23, 0, 0, 5, 662684400},
        {2022, 1, 1, 25, 61, 3661.5, 2022, 1, 2, 3, 2, 1.5, 7, 662785321.5},
        {2022, 7, 3, 0, 1440, 0, 2022, 7, 4, 0, 0, 0, 1, 678585600},
        {2000, 12, 31, 12, 0, -0.5, 2000, 12, 31, 11, 59, 59.5, 7, -43200.5},
        {2038, 1, 19, 3, 14, 8, 2038, 1, 19, 3, 14, 8, 2, 1169176448},
    };
    // The row with 25:61:3661.5 shows the carry: 3661.5 seconds are 61 minutes and 1.5 seconds,
    // the minutes become 122 or 2 hours and 2 minutes, and the hours become 27, so the result is
    // the next day at 03:02:01.5.
    for (const Case& c : cases) {
        LGregorianDate d;
        ASSERT_TRUE(NormalizeGregorianDate(d, c.year, c.month, c.day, c.hour, c.minute, c.second));
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                        << ":" << c.minute << ":" << c.second);
        EXPECT_EQ(d.mYear, c.eYear);
        EXPECT_EQ(d.mMonth, c.eMonth);
        EXPECT_EQ(d.mDay, c.eDay);
        EXPECT_EQ(d.mHour, c.eHour);
        EXPECT_EQ(d.mMinute, c.eMinute);
        EXPECT_DOUBLE_EQ(d.mSecond, c.eSecond);
        EXPECT_EQ(d.mDayOfWeek, c.eDayOfWeek);
        EXPECT_DOUBLE_EQ(GregorianToAbsTime(d), c.eAbs);
    }
}

TEST(LAbsTime, GregorianToAbsTimeCarriesAnUnnormalizedRecord)
{
    // mMinute is not set below, so the expected value relies on a new record starting with minute
    // 0.
    LGregorianDate d;
    d.mYear = 2022;
    d.mMonth = 13;
    d.mDay = 0;
    d.mHour = 24;
    d.mSecond = -1.0;
    // 2022-13-00 is 2022-12-31; 24:00:00 minus a second is 2022-12-31 23:59:59 (date -u: 694223999).
    EXPECT_DOUBLE_EQ(GregorianToAbsTime(d), 694223999.0);
    EXPECT_DOUBLE_EQ(GregorianToAbsTime(LGregorianDate{}), 0.0);
}

TEST(LAbsTime, NormalizeRefusesSecondsItCannotCarry)
{
    LGregorianDate d;
    // The record starts with a valid date, so that the checks at the end can show that a refused
    // call leaves it untouched.
    ASSERT_TRUE(NormalizeGregorianDate(d, 2022, 7, 3, 0, 0, 0));
    const LGregorianDate before = d;
    EXPECT_FALSE(NormalizeGregorianDate(d, 2022, 1, 1, 0, 0, std::nan("")));
    EXPECT_FALSE(NormalizeGregorianDate(d, 2022, 1, 1, 0, 0, INFINITY));
    // Finite, but far more seconds than the integer date fields can take up.
    EXPECT_FALSE(NormalizeGregorianDate(d, 2022, 1, 1, 0, 0, 1e300));
    EXPECT_FALSE(NormalizeGregorianDate(d, INT32_MAX, 13, 1, 0, 0, 0)) << "year overflows";
    EXPECT_EQ(d.mYear, before.mYear);
    EXPECT_EQ(d.mMonth, before.mMonth);
    EXPECT_EQ(d.mDay, before.mDay);
    EXPECT_EQ(d.mDayOfWeek, before.mDayOfWeek);
}

TEST(LAbsTime, TinyNegativeSecondStaysBelowSixty)
{
    LGregorianDate d;
    // Borrowing a minute would give 60 - 1e-20, which a double rounds to exactly 60. The second
    // has to stay below 60 and the date must not slip to the day before.
    ASSERT_TRUE(NormalizeGregorianDate(d, 2022, 7, 3, 0, 0, -1e-20));
    EXPECT_EQ(d.mDay, 3);
    EXPECT_EQ(d.mHour, 0);
    EXPECT_EQ(d.mMinute, 0);
    EXPECT_LT(d.mSecond, 60.0);
}

TEST(LAbsTime, DiffRoundsHalvesAwayFromZero)
{
    // Both signs are needed to tell the rounding rules apart: 0 - 2.5 has to give -3, where
    // floor(x + 0.5) would give -2, and 2.5 has to give 3, where rounding to even would give 2.
    struct Case {
        double a, b;
        int64_t rounded;
    } cases[] = {
        {2.5, 0, 3}, {0, 2.5, -3}, {-2.5, 0, -3}, {2.49, 0, 2}, {678499200.6, 678499200, 1},
        {100, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbsTimeDiffRounded(c.a, c.b), c.rounded) << c.a << " - " << c.b;
}

TEST(LAbsTime, AbsTimeNowCountsFromTheYear2001)
{
    // The same wall clock read through the C++ library, moved to the 2001 epoch; the reads lie
    // microseconds apart, so only an epoch or unit mistake can exceed the bound.
    const double now = AbsTimeNow();
    // system_clock counts from 1970; 978307200 is the number of seconds from there to the start of
    // 2001.
    const double system = std::chrono::duration<double>(
        std::chrono::system_clock::now().time_since_epoch()).count() - 978307200.0;
    EXPECT_NEAR(now, system, 10.0);
}
