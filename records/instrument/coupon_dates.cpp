/*
 * Converts between packed dates, platform dates and the schedule texts of coupons, and does the
 * day counts on them. Day counts and conversions unpack a date into year, month and day and pack
 * the result again. A schedule goes from typed to stored form through EncodeScheduleText and back
 * through DecodeScheduleText; ScheduleCount and ScheduleEntry then read the 14-character layout.
 */
#include "records/instrument/coupon_dates.h"

#include "core/values/tdatetime.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Pack(int year, int month, int day) { return (year << 16) | ((month & 0xFF) << 8) | (day & 0xFF); }
// The casts restore the sign, so a negative year survives packing; month and day are read back as
// signed bytes.
int YearOf(int32_t p) { return int16_t(uint32_t(p) >> 16); }
int MonthOf(int32_t p) { return int8_t((p >> 8) & 0xFF); }
int DayOf(int32_t p) { return int8_t(p & 0xFF); }

// A two-character decimal number at a 1-based position; what is not a digit
// ends it.
int NumberAt(const std::string& text, size_t position)
{
    int n = 0;
    for (size_t i = position - 1; i < position + 1 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            break;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

} // namespace

double PackedToDateTime(int32_t packed) { return EncodeDate(YearOf(packed), MonthOf(packed), DayOf(packed)); }

int32_t DateTimeToPacked(double value)
{
    int year, month, day;
    DecodeDate(value, year, month, day);
    return Pack(year, month, day);
}

int ActualDays(int32_t a, int32_t b)
{
    return static_cast<int>(PackedToDateTime(b) - PackedToDateTime(a));
}

int Days30E(int32_t a, int32_t b)
{
    const int dayB = DayOf(b) == 31 ? 30 : DayOf(b);
    const int dayA = std::min(DayOf(a), 30);
    return 360 * (YearOf(b) - YearOf(a)) + 30 * (MonthOf(b) - MonthOf(a)) + dayB - dayA;
}

int32_t Back30360(int32_t date, int n, bool leapAhead)
{
    const int day = DayOf(date);
    int month = MonthOf(date);
    int year = YearOf(date);
    if (n < day)
        return Pack(year, month, day - n);
    // Going back past the start of the month lands on day 30 of the month before, and rest counts
    // on from there. 15 March less 20 days: rest is 5, the month drops by 5 / 30 + 1 = 1, and the
    // day is 30 - 5, so 25 February.
    const int rest = n - std::min(day, 30);
    month -= rest / 30 + 1;
    while (month < 1) {
        month += 12;
        --year;
    }
    int newDay = 30 - rest % 30;
    if (month == 2 && newDay == 29 && !leapAhead) {
        month = 3;
        newDay = 1;
    }
    return Pack(year, month, newDay);
}

std::string DecodeScheduleText(const std::string& stored)
{
    std::string text;
    for (size_t i = 0; i + 3 <= stored.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            // Unsigned, because a number from 73 up is stored as a character above 127: 99 is 154,
            // and 154 - 55 gives 99 again.
            const unsigned char c = static_cast<unsigned char>(stored[k]);
            if (c >= '0' && c <= '9')
                text += std::string("0") + char(c);
            else
                text += std::to_string(int(c) - 55);
        }
        text += ';';
    }
    return text;
}

std::string EncodeScheduleText(const std::string& typed, int count)
{
    std::string stored;
    for (int i = 1; i <= count; ++i) {
        // Positions count from 1: entry 1 has its dates at 1 and 8, entry 2 at 15 and 22.
        const size_t first = size_t(14 * i - 13), second = size_t(14 * i - 6);
        for (size_t start : {first, second})
            for (size_t k = 0; k < 3; ++k) {
                const int n = NumberAt(typed, start + 2 * k);
                stored += n < 10 ? char('0' + n) : char(55 + n);
            }
    }
    return stored;
}

int ScheduleCount(const std::string& text)
{
    int count = 0;
    while (text.size() >= size_t(14 * (count + 1)) && text[size_t(14 * (count + 1) - 1)] == ';')
        ++count;
    return count;
}

int32_t ScheduleEntry(const std::string& text, int count, int i)
{
    if (i < 1 || i > count)
        return 0;
    const size_t first = size_t(14 * i - 13);
    return Pack(2000 + NumberAt(text, first + 4), NumberAt(text, first + 2), NumberAt(text, first));
}
