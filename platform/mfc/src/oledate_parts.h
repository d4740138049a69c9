// Conversions between an OLE DATE and its calendar parts, shared by the date and span
// classes. A DATE counts days from 1899-12-30 00:00; the whole part gives the day and the
// magnitude of the fraction the time of day, so -1.25 is 1899-12-29 06:00 (before the base
// day the fraction's sign says nothing about direction). Dates use the Gregorian calendar
// for every year.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <ctime>
#include <string>

namespace kv_oledate {

// The first and last day numbers of the supported range: 0100-01-01 and 9999-12-31.
constexpr long kMinDay = -657434;
constexpr long kMaxDay = 2958465;

struct DateParts {
    int year;
    int month;      // 1-12
    int day;        // 1-31
    int hour;       // 0-23
    int minute;     // 0-59
    int second;     // 0-59
    int dayOfWeek;  // 1 = Sunday
    int dayOfYear;  // 1 = 1 January
};

// False when a part is out of range (year 100-9999, month 1-12, day within the month,
// hour 0-23, minute and second 0-59).
bool DateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& date);

// The parts of a DATE rounded to the nearest second; false outside the supported range.
bool PartsFromDate(DATE date, DateParts& parts);

// The parts as the C library's broken-down time (no daylight saving time).
struct tm TmFromParts(const DateParts& parts);

// A DATE as a plain count of days that orders and subtracts like a number line, and back.
double LinearFromDate(DATE date);
DATE DateFromLinear(double linear);

// Whole seconds of a number of days, rounded to the nearest second.
long long RoundedSeconds(double days);

// strftime with a result of any length; empty for an empty or failed result.
std::string FormatTm(const struct tm& parts, const char* format);

}  // namespace kv_oledate
