#pragma once

// Absolute time and Gregorian dates.
//
// Absolute time is seconds (with a fraction) since 2001-01-01 00:00:00 GMT; dates are in GMT on
// the proleptic Gregorian calendar, computed here without the C library, so neither the time
// zone nor the locale of the process matters.

#include <cstdint>

struct LGregorianDate {
    int32_t mYear = 2001;
    uint8_t mMonth = 1;      // 1 to 12
    uint8_t mDay = 1;        // 1 to 31
    uint8_t mHour = 0;       // 0 to 23
    uint8_t mMinute = 0;     // 0 to 59
    double mSecond = 0.0;    // 0 up to (not including) 60
    uint8_t mDayOfWeek = 1;  // 1 Monday to 7 Sunday; set by NormalizeGregorianDate
};

// The wall clock as absolute time. Any thread.
double AbsTimeNow();

// a - b rounded to whole seconds, halves away from zero (2.5 gives 3, -2.5 gives -3).
int64_t AbsTimeDiffRounded(double a, double b);

// Sets the record to the given date, carrying out-of-range fields into the larger ones
// (month 13 is January of the next year, day 0 the last day of the month before, second -0.5
// half a second before the minute), and sets the day of the week. False when second is not
// finite or not within +-1e15, or the resulting year does not fit the record; the record is
// then unchanged.
bool NormalizeGregorianDate(LGregorianDate& date, int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, double second);

// The record's date as absolute time (out-of-range fields carried as above).
double GregorianToAbsTime(const LGregorianDate& date);
