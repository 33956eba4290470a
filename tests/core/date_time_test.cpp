/*
 * Checks the packed date and time values, their texts, the conversion from clock moments to local
 * time, and the day counts, leap tests and input checks built on them. Most tests run a table of
 * cases through one function and name the failing case in the message. The later tests work
 * through the global Session(): a fixture writes the server date, server time and trading day
 * there, the functions under test read them, and TearDown clears them. The time zone test changes
 * the process environment and the last test an option, so each puts its setting back by itself.
 */
#include "core/values/convert_error.h"
#include "support/syslog_capture.h"
#include "core/values/date_time.h"
#include "core/values/local_clock.h"
#include "core/model/session_values.h"
#include "settings/vars.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "support/test_dialogs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace date_time_test {
namespace {

namespace {

TEST(TDate1, PacksFullYearsFrom1980)
{
    // Packed layout: the year stands in the high 16 bits, the month in bits 8 to 15 and the day in
    // the low byte.
    const TDate1 d(5, 3, 2012);
    EXPECT_EQ(int32_t(d), 2012 << 16 | 3 << 8 | 5);
    EXPECT_EQ((std::tuple{d.Day(), d.Month(), d.Year()}), (std::tuple{5, 3, 2012}));
    EXPECT_EQ(DateStr(d), "05.03.2012");
    EXPECT_STREQ(d.Text(), "05/03/2012");
    EXPECT_EQ(int32_t(TDate1(1, 1, 1980)), 1980 << 16 | 1 << 8 | 1);
    EXPECT_EQ(int32_t(TDate1(31, 2, 2012)), 2012 << 16 | 2 << 8 | 31);  // no month length test
    // A part of 0 is refused by its setter but reads back as the 0 it was.
    EXPECT_EQ(int32_t(TDate1(0, 3, 2012)), 2012 << 16 | 3 << 8);
    EXPECT_EQ(int32_t(TDate1(5, 0, 2012)), 2012 << 16 | 5);

    // One bad part makes the constructor give 0 for the whole date instead of a partly filled one.
    // Unlike SetYear, it does not complete a short year, so 12 and 99 are refused. 70000 does not
    // fit 16 bits; merely cut off it would pass as year 4464.
    const struct {
        int day, month, year;
    } invalid[] = {{5, 3, 12},    {5, 3, 1979},   {5, 3, 99},    {32, 3, 2012},
                   {5, 13, 2012}, {-1, 3, 2012}, {5, -3, 2012}, {5, 3, 70000}};
    for (const auto& c : invalid)
        EXPECT_EQ(int32_t(TDate1(c.day, c.month, c.year)), 0)
            << c.day << "." << c.month << "." << c.year;
}

TEST(TDate1, FromAnIntegerKeepsOnlyWhatTheSettersKeep)
{
    EXPECT_EQ(int32_t(TDate1(0)), 0);
    EXPECT_EQ(int32_t(TDate1()), 0);
    // Unpacking checks the range of each part only, so 31 February survives the round trip just as
    // it does through the three-part constructor.
    const int32_t feb31 = 2012 << 16 | 2 << 8 | 31;
    EXPECT_EQ(int32_t(TDate1(feb31)), feb31);
    // Each value has at least one part out of range: month 13 or 255, year 12 or 1979, day 32, and
    // -1 with every bit set.
    for (int32_t bad : {2012 << 16 | 13 << 8 | 1, 2012 << 16 | 0xFF << 8 | 1, 12 << 16 | 1 << 8 | 1,
                        1979 << 16 | 1 << 8 | 1, 2012 << 16 | 1 << 8 | 32, -1})
        EXPECT_EQ(int32_t(TDate1(bad)), 0) << std::hex << bad;

    // The year leads, so packed dates order as integers.
    EXPECT_TRUE(TDate1(1, 1, 2012) >= TDate1(31, 12, 2011));
    EXPECT_FALSE(TDate1(31, 12, 2011) >= TDate1(1, 1, 2012));
    EXPECT_TRUE(TDate1(1, 1, 2012) >= TDate1(1, 1, 2012));
}

TEST(TDate1, SettersCompleteTwoDigitYearsAndIgnoreBadParts)
{
    // The results fit two steps: a year below 100 gets 1900 added, then one still below 1980 gets
    // 100 more. So 85 gives 1985, 12 goes through 1912 to 2012, and -5 through 1895 to 1995. The
    // second step also moves full years, 1979 to 2079 and 100 to 200.
    const struct {
        int typed, stored;
    } years[] = {{12, 2012},   {85, 1985},   {1979, 2079}, {1999, 1999}, {0, 2000}, {79, 2079},
                 {80, 1980},   {99, 1999},   {100, 200},  {-5, 1995},  {1980, 1980}, {2100, 2100}};
    for (const auto& c : years) {
        TDate1 d;
        EXPECT_EQ(d.SetYear(c.typed), c.stored) << c.typed;
        EXPECT_EQ(d.Year(), c.stored);
    }
    TDate1 d(5, 3, 2012);
    // A refused part leaves the stored one as it was; the date is not cleared, in contrast to the
    // constructor.
    d.SetDay(0);
    d.SetDay(32);
    d.SetMonth(0);
    d.SetMonth(13);
    EXPECT_EQ(int32_t(d), int32_t(TDate1(5, 3, 2012)));
    d.SetDay(31);
    d.SetMonth(12);
    EXPECT_STREQ(d.Text(), "31/12/2012");
}

TEST(PackedTime, PartsTextsAndPlatformValues)
{
    const TPackedTime t(9, 5, 7);
    EXPECT_EQ(int32_t(t), 9 << 16 | 5 << 8 | 7);
    EXPECT_STREQ(TimeText(t), "09:05:07");
    EXPECT_EQ(TimeStr(t), "09:05:07");
    // The time without a value is -1, because 0 is a real time, midnight. For dates 0 can serve as
    // the empty value, since no valid date packs to it.
    EXPECT_EQ(TimeStr(-1), "--:--:--");
    EXPECT_EQ(DateStr(0), "--.--.----");
    EXPECT_EQ(TPackedTime().Seconds(), 0);
    EXPECT_EQ(TPackedTime(1, 2, 3).Seconds(), 3723);

    const TDateTime day = EncodeDate(2012, 3, 5);
    // The extra 0.6 of a second is cut off, not rounded up to 31. The fraction also keeps the
    // expected second clear of floating-point error in the division by 86400.
    EXPECT_EQ(int32_t(PackTime(day + (10 * 3600 + 20 * 60 + 30.6) / 86400)),
              int32_t(TPackedTime(10, 20, 30)));
    // 0.75 of a day is 18:00; packing the date drops it and does not round to the next day.
    EXPECT_EQ(int32_t(PackDate(day + 0.75)), int32_t(TDate1(5, 3, 2012)));
    EXPECT_EQ(DotDateStr(day), "05.03.2012");
    EXPECT_EQ(DashDateStr(day), "12-03-05");
    EXPECT_EQ(DashDateStr(EncodeDate(2009, 11, 30)), "09-11-30");
}

// Minutes and seconds are brought into 0 to 59 by borrowing, and only the hours carry the sign.
// For 00:00:10 less 23:59:50, the seconds give -40, so 20 with a borrow; the minutes -60, so 0
// with a borrow; the hours 0 - 23 - 1 = -24.
TEST(PackedTime, DifferencesBorrowWithoutDayWrap)
{
    const struct {
        TPackedTime a, b;
        int hours, minutes, seconds;
    } cases[] = {
        {{10, 0, 5}, {9, 59, 10}, 0, 0, 55},
        {{0, 0, 0}, {0, 0, 1}, -1, 59, 59},
        {{0, 0, 10}, {23, 59, 50}, -24, 0, 20},  // across midnight: negative hours
        {{23, 59, 50}, {0, 0, 10}, 23, 59, 40},
        {{12, 30, 0}, {12, 30, 0}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TPackedTime d = TimeDiff(c.a, c.b);
        EXPECT_EQ((std::tuple{d.Hour(), d.Minute(), d.Second()}),
                  (std::tuple{c.hours, c.minutes, c.seconds}))
            << TimeStr(c.a) << " - " << TimeStr(c.b);
        // The parts must still add up when the hours are negative: -1:59:59 is -3600 + 3540 + 59 =
        // -1 second.
        EXPECT_EQ(d.Seconds(), c.a.Seconds() - c.b.Seconds());
    }
}

TEST(PackedTime, TickTimeWrapsAtMidnight)
{
    const struct {
        TPackedTime from, to;
    } cases[] = {{{23, 59, 59}, {0, 0, 0}},
                 {{10, 59, 59}, {11, 0, 0}},
                 {{10, 0, 58}, {10, 0, 59}},
                 {{0, 0, 0}, {0, 0, 1}}};
    for (const auto& c : cases) {
        TPackedTime t = c.from;
        // The time is advanced in place by one second, with the carry passing through minutes and
        // hours; after 23:59:59 it starts again at 0 and no day is counted.
        TickTime(&t);
        EXPECT_EQ(int32_t(t), int32_t(c.to)) << TimeStr(c.from);
    }
}

TEST(DateTexts, SecondsBetweenTimesOfDayOnly)
{
    const TDateTime d = EncodeDate(2012, 3, 5);
    auto at = [](TDateTime day, int h, int m, double s) { return day + (h * 3600 + m * 60 + s) / 86400; };
    EXPECT_EQ(SecondsBetween(at(d, 10, 0, 0), at(d, 10, 1, 30)), 90);
    // The day is ignored, so twenty real seconds over midnight come out as 10 - 86390 = -86380.
    EXPECT_EQ(SecondsBetween(at(d, 23, 59, 50), at(d + 1, 0, 0, 10)), -86380);
    // Both times are cut to whole seconds before subtracting; rounding 0.9 up would give -1 here.
    EXPECT_EQ(SecondsBetween(at(d, 10, 0, 0.9), at(d + 7, 10, 0, 0.1)), 0);
    EXPECT_EQ(ToDateTime(36526), EncodeDate(2000, 1, 1));
}

TEST(DateTexts, ClockTextsHaveTheirShapes)
{
    // The clock's value is not known in advance, so only the form is compared: a 9 in the shape
    // stands for any digit, other characters for themselves. The lengths are compared first so
    // that one index fits both strings.
    auto matches = [](const std::string& s, const char* shape) {
        if (s.size() != std::strlen(shape))
            return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (shape[i] == '9' ? !std::isdigit(uint8_t(s[i])) : s[i] != shape[i])
                return false;
        return true;
    };
    EXPECT_TRUE(matches(ClockTimeStr(), "99:99:99")) << ClockTimeStr();
    EXPECT_TRUE(matches(CurTimeStr(), "99:99:99")) << CurTimeStr();
    EXPECT_TRUE(matches(TodayStr(), "99.99.9999")) << TodayStr();
    EXPECT_TRUE(matches(NowStr(), "99.99.9999 99:99:99")) << NowStr();
}

// The local time of clock moments, read in a zone set for the test: the
// calendar part of a second is kept between calls, so what follows in the
// same second, the next second, the next day, a summer-time switch and a
// change of zone must all read as they are.
TEST(LocalDateTime, FollowsSecondsDaysAndZones)
{
    using namespace std::chrono;
    const char* before = std::getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    auto zone = [](const char* tz) {
        setenv("TZ", tz, 1);
        // The C library takes up the changed variable here; without this call the former zone
        // could stay in force.
        tzset();
    };
    auto text = [](TDateTime value) {
        int y, mo, d, h, mi, s, ms;
        DecodeDate(value, y, mo, d);
        DecodeTime(value, h, mi, s, ms);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
        return std::string(buf);
    };
    auto utc = [](int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
        return system_clock::time_point(sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} +
                                        seconds{s} + milliseconds{ms});
    };
    struct Case {
        const char* Zone;
        system_clock::time_point Moment;
        const char* Local;
    };
    // The order of the cases matters, since each is read with whatever the previous call left
    // behind. POSIX zone texts count westward, so JST-9 is nine hours ahead of UTC. In the last
    // pair, 00:59:59 UTC is 01:59:59 local, and the next second reads 03:00:00 because the hour
    // from 2 to 3 is skipped.
    const Case cases[] = {
        {"UTC0", utc(2026, 12, 31, 23, 59, 58, 999), "2026-12-31 23:59:58.999"},
        {"UTC0", utc(2026, 12, 31, 23, 59, 59, 0), "2026-12-31 23:59:59.000"},
        {"UTC0", utc(2026, 12, 31, 23, 59, 59, 999), "2026-12-31 23:59:59.999"},
        {"UTC0", utc(2027, 1, 1, 0, 0, 0, 0), "2027-01-01 00:00:00.000"},
        {"UTC0", utc(2027, 1, 1, 0, 0, 0, 1), "2027-01-01 00:00:00.001"},
        // Another zone within the same second.
        {"JST-9", utc(2027, 1, 1, 0, 0, 0, 2), "2027-01-01 09:00:00.002"},
        {"JST-9", utc(2027, 1, 1, 14, 59, 59, 500), "2027-01-01 23:59:59.500"},
        {"JST-9", utc(2027, 1, 1, 15, 0, 0, 0), "2027-01-02 00:00:00.000"},
        // The clock set back.
        {"JST-9", utc(2026, 6, 1, 0, 0, 0, 250), "2026-06-01 09:00:00.250"},
        // Summer time begins between two seconds.
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 3, 29, 0, 59, 59, 750), "2026-03-29 01:59:59.750"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2026, 3, 29, 1, 0, 0, 0), "2026-03-29 03:00:00.000"},
    };
    for (const Case& c : cases) {
        zone(c.Zone);
        EXPECT_EQ(text(LocalDateTime(c.Moment)), c.Local) << c.Zone;
    }
    // The value is the whole moment, not the parts of its text only.
    zone("UTC0");
    EXPECT_EQ(LocalDateTime(utc(2000, 1, 1, 12, 0, 0, 0)), EncodeDate(2000, 1, 1) + 0.5);
    // 43200001 is the number of milliseconds in twelve hours plus one, so a single millisecond
    // must show in the value.
    EXPECT_EQ(LocalDateTime(utc(2000, 1, 1, 12, 0, 0, 1)), EncodeDate(2000, 1, 1) + 43200001.0 / 86400000);
    if (before)
        zone(saved.c_str());
    else {
        // A variable that was not set is removed again, as an empty one would not be the same
        // state.
        unsetenv("TZ");
        tzset();
    }
}

// Installs the server date and time and the trading day for one test.
class SessionDates : public ::testing::Test {
protected:
    // The session is global, so a date left in it would reach the tests that run afterwards.
    void TearDown() override { Session() = {}; }
    void Set(int32_t server, int32_t trade, int32_t time = 0)
    {
        Session().ServerDate = server;
        Session().PackedTradeDate = trade;
        Session().ServerTime = TPackedTime(time);
    }
};

TEST_F(SessionDates, DayCountsAgainstTheServerDate)
{
    Set(TDate1(15, 3, 2011), 0, TPackedTime(10, 20, 30));
    EXPECT_EQ(ServerNowStr(), "15.03.2011 10:20:30");
    EXPECT_EQ(DaysSince(TDate1(1, 3, 2011)), 14);
    // A date after the server's counts as negative. The span is 366 days because it contains
    // 29.02.2012.
    EXPECT_EQ(DaysSince(TDate1(15, 3, 2012)), -366);
    EXPECT_THROW(DaysSince(0), EConvertError);
    EXPECT_EQ(DateDaysBefore(0), int32_t(TDate1(15, 3, 2011)));

    Set(TDate1(1, 3, 2012), 0);
    EXPECT_EQ(DaysSince(TDate1(28, 2, 2012)), 2);
    EXPECT_EQ(DateDaysBefore(1), int32_t(TDate1(29, 2, 2012)));
    // Counting back from 1 March 2012: 29 days of February, 31 of January, 31 of December and 26
    // of November make 117, which lands on 5 November. A negative count goes forward instead.
    EXPECT_EQ(DateDaysBefore(117), int32_t(TDate1(5, 11, 2011)));
    EXPECT_EQ(DateDaysBefore(-306), int32_t(TDate1(1, 1, 2013)));

    // Without a server date the text shows dashes, but counting days has no starting point and
    // throws.
    Set(0, 0);
    EXPECT_EQ(ServerNowStr(), "--.--.---- 00:00:00");
    EXPECT_THROW(DaysSince(TDate1(1, 3, 2011)), EConvertError);
    EXPECT_THROW(DateDaysBefore(1), EConvertError);
}

TEST_F(SessionDates, LeapTestsOfTheTradingDay)
{
    // leapYear concerns the calendar year of the trading day, leapAhead whether a 29 February
    // falls in the year that starts with it. On 15.03.2012 the first holds and the second does
    // not, as that day has passed. A trading day that is no real date answers true to both.
    const struct {
        int32_t trade;
        bool leapYear, leapAhead;
    } cases[] = {
        {TDate1(15, 3, 2011), false, true},   // 29.02.2012 lies within the year
        {TDate1(15, 3, 2012), true, false},
        {TDate1(1, 1, 2012), true, true},
        {TDate1(29, 2, 2012), true, true},    // no 29 February a year later
        {TDate1(1, 6, 2000), true, false},
        {TDate1(1, 1, 2024), true, true},
        {TDate1(1, 1, 2100), false, false},
        {TDate1(1, 3, 2099), false, false},   // 2100 has no 29 February
        {TDate1(31, 2, 2012), true, true},    // not a day at all
        {0, true, true},
        {1900 << 16 | 1 << 8 | 1, true, true},  // not a valid packed date
    };
    for (const auto& c : cases) {
        Set(0, c.trade);
        EXPECT_EQ(IsLeapYear(), c.leapYear) << DateStr(c.trade);
        EXPECT_EQ(LeapYearAhead(), c.leapAhead) << DateStr(c.trade);
    }
    Session() = {};
    EXPECT_TRUE(IsLeapYear());
    EXPECT_TRUE(LeapYearAhead());
}

// Fixture for the checks of typed dates and times, which return true for bad input and report it
// in a message box. It gives them a fixed session and captures the system log while they run.
class InputChecks : public SessionDates {
protected:
    void SetUp() override
    {
        // The trading day's year ahead holds 29.02.2012: the typed year must decide.
        Set(TDate1(1, 1, 2012), TDate1(15, 3, 2011));
        quiet = std::make_unique<SysLogCapture>();
    }
    void TearDown() override
    {
        quiet.reset();
        // This override replaces the base version, so the session is cleared only if that one is
        // called here.
        SessionDates::TearDown();
    }
    std::unique_ptr<SysLogCapture> quiet; // the boxes' log lines stay out of the output
    bool Date(const char* y, const char* m, const char* d) { return IsBadDateInput(y, m, d); }
    bool Time(const char* h, const char* m) { return IsBadTimeInput(h, m); }
};

TEST_F(InputChecks, TimesWithinTheDay)
{
    // Empty fields and a space between digits are accepted. A minus sign is refused even in -0,
    // whose value would be in range, and 99999999999 is too large for a 32-bit integer.
    const struct {
        const char *h, *m;
        bool bad;
    } cases[] = {
        {"23", "59", false}, {"0", "0", false},  {"", "", false},     {"1 2", "30", false},
        {"24", "0", true},   {"0", "60", true},  {"-1", "5", true},   {"5", "-0", true},
        {"1a", "0", true},   {"12", "3.", true}, {"99999999999", "0", true},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps its boxes apart from those of earlier cases. The
        // comparison below thus demands exactly one box for bad input and none for good.
        TBoxAnswers boxes({}); // each box is answered OK
        EXPECT_EQ(Time(c.h, c.m), c.bad) << c.h << ":" << c.m;
        EXPECT_EQ(boxes.Boxes(), c.bad ? std::vector{Str(721)} : std::vector<std::string>{})
            << c.h << ":" << c.m;
    }
}

TEST_F(InputChecks, DatesWithMonthLengthsAndTheTypedLeapYear)
{
    // The century rule applies to full years: 1900 and 2100 have no 29 February, 2000 has one. The
    // short year 00 accepts that day, so it is not read as 1900. An empty year passes with 1
    // January, while an empty month is refused.
    const struct {
        const char *y, *m, *d;
        bool bad;
    } cases[] = {
        {"2012", "3", "5", false},  {"2012", "12", "31", false}, {"2012", "4", "30", false},
        {"2012", "4", "31", true},  {"2012", "6", "31", true},   {"2012", "9", "31", true},
        {"2012", "11", "31", true}, {"2012", "2", "30", true},   {"2012", "2", "28", false},
        {"2012", "2", "29", false}, {"2013", "2", "29", true},   {"1900", "2", "29", true},
        {"2000", "2", "29", false}, {"2024", "2", "29", false},  {"2100", "2", "29", true},
        {"00", "2", "29", false},   {"24", "2", "29", false},    {"23", "2", "29", true},
        {"96", "2", "29", false},   {"99", "2", "29", true},     {"2012", "13", "1", true},
        {"2012", "0", "1", true},   {"2012", "1", "0", true},    {"2012", "1", "32", true},
        {"2012", "1", "-1", true},  {"2012", "1.", "1", true},   {"20x2", "1", "1", true},
        {"2012", "", "5", true},    {"", "1", "1", false},       {"1", "1", "1", false},
        {"2 012", "0 3", " 5", false},
    };
    for (const auto& c : cases) {
        TBoxAnswers boxes({}); // each box is answered OK
        EXPECT_EQ(Date(c.y, c.m, c.d), c.bad) << c.d << "." << c.m << "." << c.y;
        EXPECT_EQ(boxes.Boxes(), c.bad ? std::vector{Str(720)} : std::vector<std::string>{})
            << c.d << "." << c.m << "." << c.y;
    }
}

TEST_F(InputChecks, LibraryRequestsReportOnlyWhenAskedAndClearTheFlag)
{
    // A reference into the session, so the change made by the check is seen here directly.
    bool& flag = Session().LibraryRequestCheck;
    for (bool show : {false, true}) {
        TBoxAnswers boxes({}); // each box is answered OK
        flag = true;
        Options().MO = show;
        EXPECT_TRUE(Date("2012", "2", "30"));
        EXPECT_FALSE(flag);
        // With the flag set, a bad date gives text 826 or no box at all, never the 720 of an
        // ordinary check.
        EXPECT_EQ(boxes.Boxes(), show ? std::vector{Str(826)} : std::vector<std::string>{});
    }
    // TearDown clears the session but not the options, so this one is set back by hand.
    Options().MO = false;

    TBoxAnswers boxes({}); // each box is answered OK
    flag = true;
    EXPECT_FALSE(Date("2012", "2", "29"));
    EXPECT_TRUE(flag);  // a good date leaves it to the caller
    EXPECT_TRUE(boxes.Boxes().empty());
    flag = false;
}

} // namespace

}  // namespace
}  // namespace date_time_test
