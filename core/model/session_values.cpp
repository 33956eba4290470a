/*
 * Holds the one session object and answers questions about its dates, clock and typed input.
 * Packed dates are turned into platform day numbers, so differences and offsets are plain
 * arithmetic; the input checks report a bad entry themselves and return true.
 */
#include "core/model/session_values.h"

#include "core/values/date_time.h"
#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "core/values/tdatetime.h"
#include "settings/vars.h"

#include <chrono>
#include <utility>


namespace {

// Taken at static initialisation from the steady clock, so later changes of the system time do not
// disturb the elapsed time.
const auto processStart = std::chrono::steady_clock::now();


// Whether the two platform dates are not exactly 365 days apart; true when
// either does not exist.
bool NotCommonYear(int y1, int m1, int d1, int y2, int m2, int d2)
{
    TDateTime a, b;
    if (!TryEncodeDate(y1, m1, d1, a) || !TryEncodeDate(y2, m2, d2, b))
        return true;
    // 1 January 2024 to 1 January 2025 is 366 days, giving true; 2025 to 2026 is 365, giving
    // false.
    return b - a != 365;
}

bool IsGregorianLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// A typed year completed as SetYear completes two-digit years.
int TypedYear(int y)
{
    // 79 becomes 2079 and 80 becomes 1980; a negative or longer year passes unchanged.
    if (y >= 0 && y < 100)
        return y < 80 ? 2000 + y : 1900 + y;
    return y;
}

bool IsBadEntry(const std::string& text) { return IsBadNumberText(text.c_str(), false, false); }

} // namespace

TSessionValues& Session()
{
    static TSessionValues values;
    return values;
}

double CurTradeDate()
{
    const uint32_t packed = uint32_t(Session().PackedTradeDate);
    // 0x07E80305 unpacks to year 2024, month 3, day 5.
    return EncodeDate(int16_t(packed >> 16), int8_t((packed >> 8) & 0xFF), int8_t(packed & 0xFF));
}

double ProcessClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     processStart)
        .count();
}

std::string ServerNowStr()
{
    return DateStr(Session().ServerDate) + " " + TimeStr(Session().ServerTime);
}

int DaysSince(int32_t packedDate)
{
    return int(EncodePacked(Session().ServerDate) - EncodePacked(packedDate));
}

int32_t DateDaysBefore(int n)
{
    int y, m, d;
    // Counted on day numbers, so 1 March less 1 lands on the last day of February.
    DecodeDate(EncodePacked(Session().ServerDate) - n, y, m, d);
    return PackParts(y, m, d);
}

bool IsLeapYear()
{
    const TDate1 day(Session().PackedTradeDate);
    return NotCommonYear(day.Year(), 1, 1, day.Year() + 1, 1, 1);
}

bool LeapYearAhead()
{
    const TDate1 day(Session().PackedTradeDate);
    // For 1 March 2023 this is true, as 29 February 2024 lies ahead, while IsLeapYear gives false.
    return NotCommonYear(day.Year(), day.Month(), day.Day(), day.Year() + 1, day.Month(),
                         day.Day());
}

bool IsBadTimeInput(const std::string& h, const std::string& m)
{
    const int hours = TextToInt(h), minutes = TextToInt(m);
    const bool bad = hours < 0 || hours > 23 || minutes < 0 || minutes >= 60 || IsBadEntry(h) ||
                     IsBadEntry(m);
    if (bad)
        MsgBox(Str(721), "", MB_OK);
    return bad;
}

bool IsBadDateInput(const std::string& y, const std::string& m, const std::string& d)
{
    const int dd = TextToInt(d), mm = TextToInt(m);
    bool bad = IsBadEntry(d) || dd < 1 || dd > 31;
    if (!bad)
        bad = IsBadEntry(m) || mm < 1 || mm > 12;
    if (!bad)
        bad = IsBadEntry(y);
    // 29 February only in a leap year: the one typed, not the one ahead of
    // the trading day.
    if (mm == 2 && dd > 28 + (IsGregorianLeap(TypedYear(TextToInt(y))) ? 1 : 0))
        bad = true;
    if ((mm == 4 || mm == 6 || mm == 9 || mm == 11) && dd > 30)
        bad = true;
    if (bad) {
        // A failed check clears the flag, so a later failure shows the ordinary box; a check that
        // passes leaves it set.
        if (std::exchange(Session().LibraryRequestCheck, false)) {
            if (Options().MO)
                MsgBox(Str(826), "", MB_OK);
        } else {
            MsgBox(Str(720), "", MB_OK);
        }
    }
    return bad;
}
