/*
 * Does the calendar arithmetic behind the date and span classes, without calling the system.
 * Calendar dates are converted to and from a day count based on 1970-01-01, and kBaseDayFrom1970
 * shifts that count to the OLE base day. DateFromParts and PartsFromDate are the two directions
 * and apply the same range of years. LinearFromDate and DateFromLinear convert between the DATE
 * form, whose fraction is a magnitude, and a number that can be added and compared.
 */
#include "oledate_parts.h"

#include <cmath>

namespace kv_oledate {

namespace {

constexpr long long kSecondsPerDay = 24 * 60 * 60;
// Day number of 1899-12-30 counted from 1970-01-01.
constexpr long kBaseDayFrom1970 = -25569;

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, as it indexes the table; DateFromParts checks that first.
int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && IsLeapYear(year)) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date, for years of 400-year cycles of 146097 days.
long DaysFromCivil(long year, int month, int day) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 gives the days before month m counted from March = 0: 31 for April, 61 for
    // May.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the count at 1970-01-01: year 1969 from March, cycle 4, day 135080 of the cycle,
    // and 4 * 146097 + 135080 = 719468, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(long days, int& year, int& month, int& day) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // Takes out the leap days passed so far in the cycle, so that dividing by 365 gives the year.
    // For 1970-01-01, (135080 - 92 + 3 - 0) / 365 = 369.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

}  // namespace

// date is written only on success.
bool DateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& date) {
    if (year < 100 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    const long dayNumber = DaysFromCivil(year, month, day) - kBaseDayFrom1970;
    const double time = (hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsPerDay);
    // Before the base day the time is subtracted, since the fraction is a magnitude: day -1 at
    // 06:00 becomes -1.25.
    date = dayNumber >= 0 ? dayNumber + time : dayNumber - time;
    return true;
}

bool PartsFromDate(DATE date, DateParts& parts) {
    // The margin of one day lets in times on the first and last day, such as -657434.75; the exact
    // check follows after rounding. Testing here also keeps the cast to long within its range.
    if (!std::isfinite(date) || date < kMinDay - 1.0 || date > kMaxDay + 1.0) return false;
    long dayNumber = static_cast<long>(date);  // towards zero: the day the DATE names
    long long seconds = std::llround(std::fabs(date - dayNumber) * kSecondsPerDay);
    // -1.999999 is day -1 with 86400 rounded seconds, which becomes day 0 at 00:00. Adding 1 is
    // right on both sides of the base day.
    if (seconds >= kSecondsPerDay) {  // rounds up to the next midnight
        seconds -= kSecondsPerDay;
        ++dayNumber;
    }
    if (dayNumber < kMinDay || dayNumber > kMaxDay) return false;
    // Day 0 gives -25569, and the weekday formula below then yields 7, a Saturday. The second % 7
    // is needed because % keeps the sign of a negative count.
    const long from1970 = dayNumber + kBaseDayFrom1970;
    CivilFromDays(from1970, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday.
    parts.dayOfWeek = static_cast<int>(((from1970 + 4) % 7 + 7) % 7) + 1;
    parts.dayOfYear = static_cast<int>(from1970 - DaysFromCivil(parts.year, 1, 1)) + 1;
    return true;
}

struct tm TmFromParts(const DateParts& parts) {
    struct tm result = {};
    result.tm_year = parts.year - 1900;
    result.tm_mon = parts.month - 1;
    result.tm_mday = parts.day;
    result.tm_hour = parts.hour;
    result.tm_min = parts.minute;
    result.tm_sec = parts.second;
    result.tm_wday = parts.dayOfWeek - 1;
    result.tm_yday = parts.dayOfYear - 1;
    result.tm_isdst = 0;
    return result;
}

// -1.25 gives ceil -1, then -1 + 0.25 = -0.75, a quarter of a day after the start of day -1.
double LinearFromDate(DATE date) {
    if (date >= 0) return date;
    const double whole = std::ceil(date);
    return whole + (whole - date);
}

// -0.75 has floor -1 and lies 0.25 above it, so the DATE is -1.25.
DATE DateFromLinear(double linear) {
    if (linear >= 0) return linear;
    const double whole = std::floor(linear);
    // A moment within a day before the base day: that day's number, time as the magnitude.
    return whole == linear ? linear : whole - (linear - whole);
}

long long RoundedSeconds(double days) { return std::llround(days * kSecondsPerDay); }

std::string FormatTm(const struct tm& parts, const char* format) {
    if (format == nullptr || *format == '\0') return std::string();
    std::string buffer(256, '\0');
    for (;;) {
        const size_t n = strftime(&buffer[0], buffer.size(), format, &parts);
        // strftime returns 0 both when the buffer is too small and when the result is empty. The
        // buffer is therefore doubled from 256 bytes up to 64 KB, after which the result is taken
        // as empty.
        if (n != 0) return buffer.substr(0, n);
        if (buffer.size() >= 64 * 1024) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace kv_oledate
