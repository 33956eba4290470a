/*
 * Drives TFormTimer with a manual clock, so intervals pass without real waiting: Advance moves the
 * time and runs the handlers that fall due on the way.
 */
#include "session/form_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace form_timer_test {
namespace {

namespace {

TEST(FormTimer, ManualClockFiresEachTimerAtItsIntervalInTimeOrder)
{
    TManualClock clock;
    std::vector<std::string> fired;
    TFormTimer fast(clock, "fast", 300, [&] { fired.push_back("300@" + std::to_string(clock.Ms())); });
    TFormTimer slow(clock, "slow", 1000, [&] { fired.push_back("1000@" + std::to_string(clock.Ms())); });
    fast.SetEnabled(true);
    slow.SetEnabled(true);

    clock.Advance(299);
    EXPECT_TRUE(fired.empty());
    // The clock stops at each due time, so a handler sees its own moment and not the final 1300.
    clock.Advance(1001);  // up to 1300 ms
    const std::vector<std::string> expected = {"300@300", "300@600", "300@900", "1000@1000",
                                               "300@1200"};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.Ms(), 1300);
}

TEST(FormTimer, SwitchingOffStopsAndSwitchingOnStartsAFullInterval)
{
    TManualClock clock;
    int ticks = 0;
    TFormTimer timer(clock, "t", 500, [&] { ++ticks; });
    clock.Advance(2000);
    EXPECT_EQ(ticks, 0);  // created off

    timer.SetEnabled(true);
    clock.Advance(400);
    timer.SetEnabled(false);
    clock.Advance(400);
    timer.SetEnabled(true);
    // Off at 2400 and on again at 2800, the timer is due at 3300; the 400 ms before the pause do
    // not count.
    clock.Advance(499);
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    EXPECT_EQ(ticks, 1);

    // A handler may switch its own timer off.
    TFormTimer once(clock, "once", 100, [&] { ++ticks; once.SetEnabled(false); });
    once.SetEnabled(true);
    clock.Advance(1000);
    // From 3300 to 4300, "t" fires at 3800 and 4300, and "once" at 3400.
    EXPECT_EQ(ticks, 1 + 2 + 1);  // "t" twice more, "once" once
}

} // namespace

}  // namespace
}  // namespace form_timer_test
