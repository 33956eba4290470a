/*
 * Converts between packed dates and day counts in 400-year eras of 146097 days, with years
 * starting on 1 March so that a leap day ends its year.
 */
#pragma once
// Packed dates (year << 16 | month << 8 | day) counted in days, for the
// demonstration market's terms: days since 1970-01-01 and back (civil
// calendar).
#include <cstdint>

inline int64_t FakeDayNumber(uint32_t packed)
{
    int y = int(packed >> 16), m = int(packed >> 8 & 0xFF), d = int(packed & 0xFF);
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March counts as 0 and February as 11: 1 March gives (0 + 2) / 5 + 1 - 1 = 0, the year's
    // first day.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

inline uint32_t FakeFromDayNumber(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return uint32_t(int(yoe + era * 400 + (m <= 2)) << 16 | m << 8 | d);
}
