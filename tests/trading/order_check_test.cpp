#include "trading/logic/order_check.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace order_check_test {
namespace {

namespace {

// Only what no order can carry is refused: not a number, infinite, beyond
// what its field holds, a quantity outside 1 to 2^31-1.  A price below
// zero or with more decimals than shown is the server's to judge.
TEST(OrderCheck, OnlyWhatNoOrderCarriesIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        TOrderTerms terms;
        TOrderFault fault;
    } cases[] = {
        {"a plain limit order", {25.5, 100, 2}, TOrderFault::None},
        {"all the decimals there are", {0.0001, 1, 4}, TOrderFault::None},
        {"the largest quantity", {1, 2147483647, 0}, TOrderFault::None},
        {"a price of many digits", {123456789.12, 1, 2}, TOrderFault::None},
        {"below zero", {-50, 100, 2}, TOrderFault::None},
        {"more decimals than the instrument", {25.505, 100, 2}, TOrderFault::None},
        {"NaN", {nan, 100, 2}, TOrderFault::Price},
        {"-Inf", {-inf, 100, 2}, TOrderFault::Price},
        {"+Inf", {inf, 100, 2}, TOrderFault::Price},
        {"the largest price of two decimals", {999999999999.99, 1, 2}, TOrderFault::None},
        {"twenty digits", {99999999999999999999.0, 1, 2}, TOrderFault::Price},
        {"fifteen digits with two decimals", {1000000000000.00, 1, 2}, TOrderFault::Price},
        {"fifteen digits below zero", {-1000000000000.00, 1, 2}, TOrderFault::Price},
        {"a quantity of 0", {25.5, 0, 2}, TOrderFault::Quantity},
        {"a quantity of -5", {25.5, -5, 2}, TOrderFault::Quantity},
        {"INT_MIN", {25.5, std::numeric_limits<int32_t>::min(), 2}, TOrderFault::Quantity},
        {"above 2^31-1", {25.5, 2147483648LL, 2}, TOrderFault::Quantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TOrderFault fault = CheckOrder(c.terms);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(OrderFaultStatus(fault), c.fault == TOrderFault::None ? 0 : 1718);
    }
}

} // namespace

}  // namespace
}  // namespace order_check_test
