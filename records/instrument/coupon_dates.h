#pragma once
#include <cstdint>
#include <string>

// Dates of the coupon arithmetic.  Packed dates are year << 16 | month << 8 |
// day; a packed value that is no date raises EConvertError where it must be
// read as a date.

// The platform date of a packed date.
double PackedToDateTime(int32_t packed);
// The packed date of a platform date (its calendar day).
int32_t DateTimeToPacked(double value);
// Actual days from a to b.
int ActualDays(int32_t a, int32_t b);
// The 30E/360 count from a to b: 360 x years + 30 x months + (day b, 30 for
// 31) - (day a, at most 30).
int Days30E(int32_t a, int32_t b);
// The date n days earlier in the 30/360 calendar.  The result is not checked
// (30 February stays); 29 February becomes 1 March unless leapAhead.
int32_t Back30360(int32_t date, int n, bool leapAhead);

// The coupon schedule.  Typed form: 14 characters an entry, DDMMYY of the
// payment date, a separator, DDMMYY of the second date, ";".  Stored form: 6
// characters an entry, one a number (0..9 as digits, n from 10 up as the
// character 55 + n).  Working form: the stored form decoded back into the
// typed form's layout.
std::string DecodeScheduleText(const std::string& stored);
// The stored form of the first count entries of a typed text.
std::string EncodeScheduleText(const std::string& typed, int count);
// The number of leading 14-character entries that end with ";".
int ScheduleCount(const std::string& text);
// The packed payment date of entry i (from 1), the year 2000 + YY; 0
// outside 1..count.
int32_t ScheduleEntry(const std::string& text, int count, int i);
