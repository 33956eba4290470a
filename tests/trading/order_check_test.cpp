#include "trading/logic/order_check.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace order_check_test {
namespace {

namespace {

TEST(OrderCheck, EveryHostileOrderIsRefusedWithItsStatus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TOrderAsker trader{true, false, false};
    const TOrderAsker outside{true, true, true};
    const struct {
        const char* what;
        TOrderTerms terms;
        TOrderAsker asker;
        TOrderFault fault;
    } cases[] = {
        {"a plain limit order", {25.5, 100, 2}, trader, TOrderFault::None},
        {"from outside", {25.5, 100, 2}, outside, TOrderFault::None},
        {"all the decimals there are", {0.0001, 1, 4}, outside, TOrderFault::None},
        {"the largest quantity", {1, 2147483647, 0}, outside, TOrderFault::None},
        {"a price of many digits", {123456789.12, 1, 2}, outside, TOrderFault::None},
        {"NaN", {nan, 100, 2}, outside, TOrderFault::Price},
        {"-Inf", {-inf, 100, 2}, outside, TOrderFault::Price},
        {"+Inf", {inf, 100, 2}, outside, TOrderFault::Price},
        {"below zero", {-50, 100, 2}, outside, TOrderFault::Price},
        {"zero", {0, 100, 2}, outside, TOrderFault::Price},
        {"more decimals than the instrument", {25.505, 100, 2}, outside, TOrderFault::Price},
        {"a decimal where there are none", {25.5, 100, 0}, outside, TOrderFault::Price},
        {"the largest price of two decimals", {999999999999.99, 1, 2}, outside, TOrderFault::None},
        {"twenty digits", {99999999999999999999.0, 1, 2}, outside, TOrderFault::Price},
        {"fifteen digits with two decimals", {1000000000000.00, 1, 2}, outside, TOrderFault::Price},
        {"a quantity of 0", {25.5, 0, 2}, outside, TOrderFault::Quantity},
        {"a quantity of -5", {25.5, -5, 2}, outside, TOrderFault::Quantity},
        {"INT_MIN", {25.5, std::numeric_limits<int32_t>::min(), 2}, outside, TOrderFault::Quantity},
        {"above 2^31-1", {25.5, 2147483648LL, 2}, outside, TOrderFault::Quantity},
        {"no right to the library", {25.5, 100, 2}, {true, true, false}, TOrderFault::NoRight},
        {"no trading user", {25.5, 100, 2}, {false, false, true}, TOrderFault::NoRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TOrderFault fault = CheckOrder(c.terms, c.asker);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(OrderFaultStatus(fault),
                  c.fault == TOrderFault::None ? 0 : c.fault == TOrderFault::NoRight ? 1401 : 1718);
    }
}

TEST(OrderCheck, DecimalsAsTyped)
{
    EXPECT_TRUE(PriceHasAtMostDecimals(0.07, 2));
    EXPECT_TRUE(PriceHasAtMostDecimals(1.1 + 2.2, 1)); // 3.3000000000000003
    EXPECT_FALSE(PriceHasAtMostDecimals(0.075, 2));
    EXPECT_FALSE(PriceHasAtMostDecimals(99999999999.001, 2));
    EXPECT_FALSE(PriceHasAtMostDecimals(1.5, -1));
}

} // namespace

}  // namespace
}  // namespace order_check_test
