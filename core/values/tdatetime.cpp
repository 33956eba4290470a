#include "core/values/tdatetime.h"
#include "core/values/local_clock.h"

#include "core/values/convert_error.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kMsecPerDay = 86400000;
constexpr int64_t kEpochShift = 25569;         // 30.12.1899 -> 01.01.1970
constexpr int64_t kFirstDay = -693593;         // 01.01.0001
constexpr int64_t kLastDay = 2958465;          // 31.12.9999

bool IsLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// The value as whole days and milliseconds of the day, rounded to the
// millisecond; false when it lies outside the years 1 to 9999.
bool Split(TDateTime value, int64_t& days, int64_t& msec)
{
    if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1)
        return false;
    const int64_t total = std::llrint(value * double(kMsecPerDay));
    days = total / kMsecPerDay;
    msec = (total < 0 ? -total : total) % kMsecPerDay;
    return days >= kFirstDay && days <= kLastDay;
}

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    result = double(DaysFromCivil(year, month, day) + kEpochShift);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int64_t days, msec;
    if (!Split(value, days, msec)) {
        year = month = day = 0;
        return;
    }
    CivilFromDays(days - kEpochShift, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    int64_t days, ms;
    if (!Split(value, days, ms))
        ms = 0;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

TDateTime LocalDateTime(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    // The calendar part of the moment's second, kept for the next call: a
    // load reads the clock for every record, and the local time changes
    // only with the second or with the time zone, which tzset() leaves in
    // these globals.
    struct TSecond {
        std::time_t Time = 0;
        long Zone = 0;
        const char* Names[2] = {};
        double Day = 0;   // the date of the second, at midnight
        double Msec = 0;  // milliseconds of the day up to the second
        bool Set = false;
    };
    thread_local TSecond last;
    const std::time_t t = system_clock::to_time_t(moment);
    if (!last.Set || last.Time != t || last.Zone != ::timezone || last.Names[0] != ::tzname[0] ||
        last.Names[1] != ::tzname[1]) {
        std::tm tm{};
        localtime_r(&t, &tm);
        last.Day = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        last.Msec = ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 1000.0;
        // localtime_r may have read the zone for the first time.
        last.Zone = ::timezone;
        last.Names[0] = ::tzname[0];
        last.Names[1] = ::tzname[1];
        last.Time = t;
        last.Set = true;
    }
    const int ms = int(duration_cast<milliseconds>(moment.time_since_epoch()).count() % 1000);
    return last.Day + (last.Msec + ms) / kMsecPerDay;
}

TDateTime Now() { return LocalDateTime(std::chrono::system_clock::now()); }

TDateTime Date()
{
    return std::floor(Now());
}
