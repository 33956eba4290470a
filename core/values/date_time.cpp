/*
 * Converts dates and times between the platform's TDateTime, 32-bit packed values and display
 * text. PackParts builds both packed forms, and Unpack or the class accessors take them apart
 * again. TDate1's constructors go through checking setters, while PackDate stores its parts
 * directly. Text, TimeText and ClockTimeStr return static buffers that their next call overwrites;
 * the other text functions return strings of their own.
 */
#include "core/values/date_time.h"

#include "core/values/fix.h"
#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <cstdio>
#include <ctime>

namespace {


// The three parts of a packed date, sign-extended.
void Unpack(int32_t packed, int& year, int& month, int& day)
{
    year = int16_t(uint32_t(packed) >> 16);
    month = int8_t((packed >> 8) & 0xFF);
    day = int8_t(packed & 0xFF);
}


} // namespace

int32_t PackParts(int high, int mid, int low)
{
    // Each part is made unsigned at its own width first, or the sign bits of a negative low part
    // would overwrite the parts above it. 15 February 2024 gives 0x07E8020F.
    return int32_t((uint32_t(uint16_t(high)) << 16) | (uint32_t(uint8_t(mid)) << 8) |
                   uint8_t(low));
}

TDateTime EncodePacked(int32_t packed)
{
    int y, m, d;
    Unpack(packed, y, m, d);
    return EncodeDate(y, m, d);
}

TDate1::TDate1(int32_t packed)
{
    if (packed == 0)
        return;
    int y, m, d;
    Unpack(packed, y, m, d);
    // The setters start from 0 and each keeps the other two parts. A rejected day or month
    // therefore stays 0, and a year such as 1975 turns into 2075; the comparison below catches
    // either and clears the date.
    SetDay(d);
    SetMonth(m);
    SetYear(y);
    if (Packed != packed)
        Packed = 0;
}

TDate1::TDate1(int day, int month, int year)
{
    SetDay(day);
    SetMonth(month);
    SetYear(year);
    // Comparing with the arguments also catches a year too large for 16 bits, which would come
    // back altered.
    if (Day() != day || Month() != month || Year() != year)
        Packed = 0;
}

void TDate1::SetDay(int day)
{
    if (day >= 1 && day <= 31)
        Packed = PackParts(Year(), Month(), day);
}

void TDate1::SetMonth(int month)
{
    if (month >= 1 && month <= 12)
        Packed = PackParts(Year(), month, Day());
}

int TDate1::SetYear(int year)
{
    // The two steps chain: 24 becomes 1924 and then 2024, while 85 stops at 1985. A full year goes
    // through the second step only, so 1950 becomes 2050.
    if (year < 100)
        year += 1900;
    if (year < 1980)
        year += 100;
    Packed = PackParts(year, Month(), Day());
    return Year();
}

const char* TDate1::Text() const
{
    static char buf[24];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", Day(), Month(), Year());
    return buf;
}

TPackedTime::TPackedTime(int hours, int minutes, int seconds)
    : Packed(PackParts(hours, minutes, seconds))
{
}

int TPackedTime::Seconds() const { return Hour() * 3600 + Minute() * 60 + Second(); }


TDate1 PackDate(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    TDate1 date;
    // Goes around SetYear, so a platform date in 1975 keeps its year.
    date.Packed = PackParts(y, m, d);
    return date;
}

std::string DateStr(int32_t packedDate)
{
    if (packedDate == 0)
        return "--.--.----";
    int y, m, d;
    Unpack(packedDate, y, m, d);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return buf;
}

TPackedTime PackTime(TDateTime value)
{
    int h, m, s, ms;
    DecodeTime(value, h, m, s, ms);
    return TPackedTime(h, m, s);
}

TPackedTime TimeDiff(TPackedTime a, TPackedTime b)
{
    // Each part keeps its own width, as in the packed record.
    int16_t hours = int16_t(a.Hour() - b.Hour());
    int8_t minutes = int8_t(a.Minute() - b.Minute());
    int8_t seconds = int8_t(a.Second() - b.Second());
    // Seconds borrow before minutes, because that borrow can itself push the minutes below zero.
    // 10:05:10 minus 08:10:20 starts as 2, -5, -10, then becomes 2, -6, 50 and ends as 01:54:50.
    if (seconds < 0) {
        seconds = int8_t(seconds + 60);
        minutes = int8_t(minutes - 1);
    }
    if (minutes < 0) {
        minutes = int8_t(minutes + 60);
        hours = int16_t(hours - 1);
    }
    return TPackedTime(hours, minutes, seconds);
}

void TickTime(TPackedTime* time)
{
    int h = time->Hour(), m = time->Minute(), s = int8_t(time->Second() + 1);
    // Only exact overflow rolls over: a part that is already past its limit just counts on.
    if (s == 60) {
        s = 0;
        m = int8_t(m + 1);
        if (m == 60) {
            m = 0;
            h = int16_t(h + 1);
            if (h == 24)
                h = 0;
        }
    }
    *time = TPackedTime(h, m, s);
}

const char* TimeText(TPackedTime time)
{
    static char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", time.Hour(), time.Minute(), time.Second());
    return buf;
}

std::string TimeStr(TPackedTime time)
{
    // -1 has to be caught here, since it would unpack to -1 in all three parts. The returned
    // string is a copy, independent of TimeText's buffer.
    return int32_t(time) == -1 ? "--:--:--" : TimeText(time);
}

const char* ClockTimeStr()
{
    static char buf[12];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string CurTimeStr()
{
    int h, m, s, ms;
    DecodeTime(Now(), h, m, s, ms);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

std::string DotDateStr(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return buf;
}

std::string TodayStr() { return DotDateStr(Date()); }

std::string DashDateStr(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    char buf[16];
    // With the year leading and two digits per part, names sort by date within one century.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", y % 100, m, d);
    return buf;
}

std::string NowStr() { return TodayStr() + " " + CurTimeStr(); }

TDateTime ToDateTime(int days) { return double(days); }

int SecondsBetween(TDateTime t1, TDateTime t2)
{
    int h1, m1, s1, ms1, h2, m2, s2, ms2;
    DecodeTime(t1, h1, m1, s1, ms1);
    DecodeTime(t2, h2, m2, s2, ms2);
    // Negative when t2 has the earlier clock time: from 23:59:50 to 00:00:10 the result is -86380,
    // not 20.
    return (h2 - h1) * 3600 + (m2 - m1) * 60 + (s2 - s1);
}

