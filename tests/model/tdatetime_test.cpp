/*
 * Pins down dates kept as a double, whole days from 30 December 1899 plus a fraction for the time
 * of day. Encoding raises on an impossible date, while decoding answers zeros for a value out of
 * range.
 */
#include "core/values/convert_error.h"
#include "core/values/tdatetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace tdatetime_test {
namespace {

namespace {

TEST(TDateTime, EncodesDaysFromTheEpochOfThePlatform)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(2012, 3, 1) - EncodeDate(2012, 2, 28), 2);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    // 1900 and 2100 are divisible by 100 but not by 400, so they have no 29 February.
    for (auto [y, m, d] : {std::tuple{2011, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2012, 4, 31},
                           {2012, 13, 1}, {2012, 0, 1}, {2012, 1, 0}, {0, 1, 1}, {10000, 1, 1}})
        EXPECT_THROW(EncodeDate(y, m, d), EConvertError) << y << "-" << m << "-" << d;
    // A failed try must leave the caller's value alone, hence the 5 set beforehand.
    TDateTime t = 5;
    EXPECT_FALSE(TryEncodeDate(2013, 2, 29, t));
    EXPECT_EQ(t, 5);
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, t));
}

TEST(TDateTime, DecodesDayAndTimeOfDay)
{
    int y, m, d, h, mi, s, ms;
    DecodeDate(EncodeDate(2024, 2, 29) + 0.75, y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple{2024, 2, 29}));
    DecodeTime(EncodeDate(2024, 2, 29) + 0.75, h, mi, s, ms);
    EXPECT_EQ((std::tuple{h, mi, s, ms}), (std::tuple{18, 0, 0, 0}));
    DecodeTime((10 * 3600 + 20 * 60 + 30.6) / 86400, h, mi, s, ms);
    EXPECT_EQ((std::tuple{h, mi, s, ms}), (std::tuple{10, 20, 30, 600}));

    // Before the epoch the whole part is the day, the fraction still the time.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, mi, s, ms);
    // Truncation gives day -1, 29 December, and 0.25 gives 06:00; rounding down would give the
    // 28th at 18:00.
    EXPECT_EQ((std::tuple{y, m, d, h}), (std::tuple{1899, 12, 29, 6}));

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e9}) {
        DecodeDate(bad, y, m, d);
        DecodeTime(bad, h, mi, s, ms);
        EXPECT_EQ((std::tuple{y, m, d, h, mi, s}), (std::tuple{0, 0, 0, 0, 0, 0})) << bad;
    }
}

TEST(TDateTime, TodayIsNowAtMidnight)
{
    // Date is read before Now; in the other order, midnight passing between them would put today
    // after now.
    const TDateTime today = Date();
    const TDateTime now = Now();
    EXPECT_EQ(today, std::floor(today));
    EXPECT_GE(now, today);
    EXPECT_LT(now - today, 1.0 + 1e-6);  // may have passed midnight in between
}

} // namespace

}  // namespace
}  // namespace tdatetime_test
