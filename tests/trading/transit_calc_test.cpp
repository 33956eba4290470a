/*
 * Checks the sums and the date rule that the transit dialog builds on, calling the functions
 * directly instead of through its widgets. The sums need no fixture; the close date runs in
 * TransitTest, whose set-up puts its calendar in as the board source.
 */
#include "trading/logic/transit_calc.h"
#include "transit_world.h"

#include "core/model/session_values.h"

#include <gtest/gtest.h>

TEST(TransitCalc, CollateralCountCoversTheAmount)
{
    const struct {
        double amount, value;
        uint32_t want;
    } cases[] = {
        {1000000, 99.5, 10051},   // 10 050.25 rounded up
        {1000000, 100, 10000},    // exact
        {0, 99.5, 0},
        {1000000, 0, 0},          // no valuation, no count
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollateralCount(c.amount, c.value), c.want) << c.amount << " / " << c.value;
    EXPECT_EQ(RepoAmount(1, 1000000, 1), 1000000);
    EXPECT_EQ(RepoAmount(0.5, 3, 1), 1); // cut, not rounded
}

TEST(TransitCalc, ClosingUnitValueAndDeviation)
{
    // The year counts 365 days and the result is rounded to four decimals: 100 + 100 * 10 * 7 /
    // 36500.
    EXPECT_DOUBLE_EQ(ClosingUnitValue(100, 10, 7), 100.1918); // 100.19178
    EXPECT_DOUBLE_EQ(ClosingUnitValue(100, 0, 7), 100);
    EXPECT_DOUBLE_EQ(PriceDeviation(110, 100), 10);
    EXPECT_DOUBLE_EQ(PriceDeviation(90, 100), 10);
    EXPECT_DOUBLE_EQ(PriceDeviation(90, 0), 0);
}

// The close date moves on over weekends and the calendar's holidays.
TEST_F(TransitTest, CloseDateFollowsTheTradingCalendar)
{
    // Monday 2 March 2026 plus 5 days is Saturday 7 March.
    EXPECT_EQ(TransitCloseDate(5), Packed(2026, 3, 9)) << "no calendar: Saturday to Monday";
    EXPECT_EQ(TransitCloseDate(3), Packed(2026, 3, 5)) << "a working day stays";
    calendar.Days = {{Packed(2026, 3, 7), 1}, {Packed(2026, 3, 8), 1}, {Packed(2026, 3, 9), 1},
                     {Packed(2026, 3, 10), 0}};
    // Days marked 1 are skipped one after another: 7, 8 and 9 March fall out, Tuesday the 10th is
    // marked 0.
    EXPECT_EQ(TransitCloseDate(5), Packed(2026, 3, 10)) << "Monday 9 March is a holiday of the calendar";
}
