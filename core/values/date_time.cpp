#include "core/values/date_time.h"

#include "core/values/fix.h"
#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <cstdio>
#include <ctime>

namespace {

int32_t Pack(int high, int mid, int low)
{
    return int32_t((uint32_t(uint16_t(high)) << 16) | (uint32_t(uint8_t(mid)) << 8) |
                   uint8_t(low));
}

// The three parts of a packed date, sign-extended.
void Unpack(int32_t packed, int& year, int& month, int& day)
{
    year = int16_t(uint32_t(packed) >> 16);
    month = int8_t((packed >> 8) & 0xFF);
    day = int8_t(packed & 0xFF);
}

TDateTime EncodePacked(int32_t packed)
{
    int y, m, d;
    Unpack(packed, y, m, d);
    return EncodeDate(y, m, d);
}

int32_t Source(const std::function<int32_t()>& f) { return f ? f() : 0; }

// Whether the two platform dates are not exactly 365 days apart; true when
// either does not exist.
bool NotCommonYear(int y1, int m1, int d1, int y2, int m2, int d2)
{
    TDateTime a, b;
    if (!TryEncodeDate(y1, m1, d1, a) || !TryEncodeDate(y2, m2, d2, b))
        return true;
    return b - a != 365;
}

bool IsGregorianLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// A typed year completed as SetYear completes two-digit years.
int TypedYear(int y)
{
    if (y >= 0 && y < 100)
        return y < 80 ? 2000 + y : 1900 + y;
    return y;
}


bool IsBadEntry(const std::string& text) { return IsBadNumberText(text.c_str(), false, false); }

} // namespace

TDate1::TDate1(int32_t packed)
{
    if (packed == 0)
        return;
    int y, m, d;
    Unpack(packed, y, m, d);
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
    if (Day() != day || Month() != month || Year() != year)
        Packed = 0;
}

void TDate1::SetDay(int day)
{
    if (day >= 1 && day <= 31)
        Packed = Pack(Year(), Month(), day);
}

void TDate1::SetMonth(int month)
{
    if (month >= 1 && month <= 12)
        Packed = Pack(Year(), month, Day());
}

int TDate1::SetYear(int year)
{
    if (year < 100)
        year += 1900;
    if (year < 1980)
        year += 100;
    Packed = Pack(year, Month(), Day());
    return Year();
}

const char* TDate1::Text() const
{
    static char buf[24];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", Day(), Month(), Year());
    return buf;
}

TPackedTime::TPackedTime(int hours, int minutes, int seconds)
    : Packed(Pack(hours, minutes, seconds))
{
}

int TPackedTime::Seconds() const { return Hour() * 3600 + Minute() * 60 + Second(); }

TDateSources& DateSources()
{
    static TDateSources sources;
    return sources;
}

TDate1 PackDate(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    TDate1 date;
    date.Packed = Pack(y, m, d);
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
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", y % 100, m, d);
    return buf;
}

std::string NowStr() { return TodayStr() + " " + CurTimeStr(); }

std::string ServerNowStr()
{
    const TDateSources& src = DateSources();
    return DateStr(Source(src.ServerDate)) + " " + TimeStr(Source(src.ServerTime));
}

TDateTime ToDateTime(int days) { return double(days); }

int DaysSince(int32_t packedDate)
{
    return int(EncodePacked(Source(DateSources().ServerDate)) - EncodePacked(packedDate));
}

int32_t DateDaysBefore(int n)
{
    int y, m, d;
    DecodeDate(EncodePacked(Source(DateSources().ServerDate)) - n, y, m, d);
    return Pack(y, m, d);
}

int SecondsBetween(TDateTime t1, TDateTime t2)
{
    int h1, m1, s1, ms1, h2, m2, s2, ms2;
    DecodeTime(t1, h1, m1, s1, ms1);
    DecodeTime(t2, h2, m2, s2, ms2);
    return (h2 - h1) * 3600 + (m2 - m1) * 60 + (s2 - s1);
}

bool IsLeapYear()
{
    const TDate1 day(Source(DateSources().TradeDate));
    return NotCommonYear(day.Year(), 1, 1, day.Year() + 1, 1, 1);
}

bool LeapYearAhead()
{
    const TDate1 day(Source(DateSources().TradeDate));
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
        const TDateSources& src = DateSources();
        if (src.TakeLibraryRequest && src.TakeLibraryRequest()) {
            if (src.LibraryErrorsShown && src.LibraryErrorsShown())
                MsgBox(Str(826), "", MB_OK);
        } else {
            MsgBox(Str(720), "", MB_OK);
        }
    }
    return bad;
}
