#pragma once
#include "core/values/tdatetime.h"

#include <cstdint>
#include <string>


// A packed date as the server sends it, read as one 32-bit integer
// year << 16 | month << 8 | day (byte 0 the day, byte 1 the month, both signed
// 8 bits; bytes 2-3 the full year, signed 16 bits).  0 means no date.  The
// year leads, so packed dates compare in calendar order as integers.
class TDate1 {
public:
    TDate1() = default;
    // 0 stays 0; a value that does not survive the three setters unchanged
    // (early or two-digit year, day or month out of range) becomes 0.
    explicit TDate1(int32_t packed);
    // The same through the setters from parts; only full years from 1980 up
    // make a date.  The day is not checked against the month's length.
    TDate1(int day, int month, int year);

    int Day() const { return int8_t(Packed & 0xFF); }
    int Month() const { return int8_t((Packed >> 8) & 0xFF); }
    int Year() const { return int16_t(uint32_t(Packed) >> 16); }

    // Stored when 1 to 31 (1 to 12), else the date is left as it is.
    void SetDay(int day);
    void SetMonth(int month);
    // Two-digit years 80 to 99 mean 1980 to 1999, 0 to 79 mean 2000 to 2079,
    // and any other year below 1980 gets 100 added.  Returns the stored year.
    int SetYear(int year);

    // "dd/mm/yyyy" in a static buffer, valid until the next call.
    const char* Text() const;

    bool operator>=(const TDate1& other) const { return Packed >= other.Packed; }
    operator int32_t() const { return Packed; }

private:
    friend TDate1 PackDate(TDateTime value);
    int32_t Packed = 0;
};
static_assert(sizeof(TDate1) == 4);

// A packed time of day, read as one 32-bit integer
// hours << 16 | minutes << 8 | seconds (seconds and minutes signed 8 bits,
// hours signed 16 bits).  Where a time is optional, -1 means none.
class TPackedTime {
public:
    TPackedTime() = default;
    TPackedTime(int32_t packed) : Packed(packed) {}
    TPackedTime(int hours, int minutes, int seconds);

    int Hour() const { return int16_t(uint32_t(Packed) >> 16); }
    int Minute() const { return int8_t((Packed >> 8) & 0xFF); }
    int Second() const { return int8_t(Packed & 0xFF); }
    // hours * 3600 + minutes * 60 + seconds
    int Seconds() const;

    operator int32_t() const { return Packed; }

private:
    int32_t Packed = 0;
};
static_assert(sizeof(TPackedTime) == 4);


// Three parts packed as high << 16 | mid << 8 | low (year, month, day or
// hour, minute, second), each cut to its width.
int32_t PackParts(int high, int mid, int low);
// The platform date of a packed date; EConvertError when it is not a date.
TDateTime EncodePacked(int32_t packed);

// The platform value's calendar day put into the three parts as they are.
TDate1 PackDate(TDateTime value);
// "dd.mm.yyyy", or "--.--.----" for 0.
std::string DateStr(int32_t packedDate);

// The time of day (milliseconds dropped).
TPackedTime PackTime(TDateTime value);
// a - b part by part with borrows; the hours may end negative.
TPackedTime TimeDiff(TPackedTime a, TPackedTime b);
// One second later; after 23:59:59 comes 00:00:00 (no date is touched).
void TickTime(TPackedTime* time);
// "hh:mm:ss" in a static buffer, valid until the next call.
const char* TimeText(TPackedTime time);
// TimeText, or "--:--:--" for -1.
std::string TimeStr(TPackedTime time);

// The local time of day, "hh:mm:ss", in a static buffer.
const char* ClockTimeStr();
// The local time of day, "hh:mm:ss".
std::string CurTimeStr();
// "dd.mm.yyyy" of a platform date.
std::string DotDateStr(TDateTime value);
std::string TodayStr();
// "yy-mm-dd" of a platform date (the document store's date folders).
std::string DashDateStr(TDateTime value);
// TodayStr, a blank, CurTimeStr.
std::string NowStr();

TDateTime ToDateTime(int days);
// The difference t2 - t1 of the two times of day in seconds; the dates and
// milliseconds play no part.
int SecondsBetween(TDateTime t1, TDateTime t2);

