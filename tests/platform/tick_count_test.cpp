/*
 * Checks that GetTickCount reads the steady clock in milliseconds, cut to 32 bits, and does not
 * step back between calls.
 */
#include "platform/tick_count.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(GetTickCount, FollowsTheMonotonicClockInMilliseconds)
{
    using namespace std::chrono;
    const auto before = uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    const uint32_t tick = GetTickCount();
    const auto after = uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    // Compared by difference, as every user of the counter must near its wrap.
    EXPECT_LE(uint32_t(tick - before), uint32_t(after - before));
    uint32_t last = GetTickCount();
    for (int i = 0; i < 1000; ++i) {
        const uint32_t now = GetTickCount();
        // A step back by 1 would give 0xFFFFFFFF, so a difference below half the range means the
        // counter stood still or advanced.
        EXPECT_LT(uint32_t(now - last), 0x80000000u);
        last = now;
    }
}
