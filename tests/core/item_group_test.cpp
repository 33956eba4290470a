/*
 * Checks that a TDeadline, set in seconds and measured in 32-bit millisecond ticks from a
 * replaceable source, expires at the right tick even when the counter wraps.
 */
#include "core/deadline.h"

#include <gtest/gtest.h>

namespace {

uint32_t testTick = 0;

TEST(Deadline, ExpiresAtItsTickOnEitherSideOfTheWrap)
{
    struct Case {
        uint32_t start;
        const char* where;
    };
    // In the third case the deadline wraps: 0xFFFFFFFF - 30000 + 75000 comes out as tick 44999,
    // numerically below the start.
    const Case cases[] = {
        {1000, "far from the wrap"},
        {0x7FFFFFF0u, "at the sign change"},
        {0xFFFFFFFFu - 30000, "deadline past the wrap"},
        {0xFFFFFFFFu, "the last tick before the wrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        testTick = c.start;
        SetTickSource([] { return testTick; });
        TDeadline deadline;
        EXPECT_TRUE(deadline.Expired()); // none
        deadline.Set(75);
        EXPECT_FALSE(deadline.Expired());
        testTick = c.start + 74999;
        EXPECT_FALSE(deadline.Expired());
        testTick = c.start + 75000;
        EXPECT_TRUE(deadline.Expired());
        testTick = c.start + 75000 + 0x10000000u;
        EXPECT_TRUE(deadline.Expired());
        deadline.Clear();
        EXPECT_TRUE(deadline.Expired());
    }
    // A deadline that lands exactly on tick 0 is still a deadline.
    testTick = 0u - 5000;
    TDeadline deadline;
    deadline.Set(5);
    testTick = 0;
    // The sum 0xFFFFEC78 + 5000 wraps to 0, yet the deadline still holds at tick 0 and expires at
    // 1, one tick later than in the cases above.
    EXPECT_FALSE(deadline.Expired());
    testTick = 1;
    EXPECT_TRUE(deadline.Expired());
    SetTickSource(nullptr);
}

} // namespace
