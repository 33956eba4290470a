/*
 * Refuses order terms in a fixed order, price before quantity, so terms wrong in both report
 * Price; the fault then becomes a status number.
 */
#include "trading/logic/order_check.h"

#include <cmath>
#include <limits>

bool PriceInRange(double price, int decimals)
{
    if (!std::isfinite(price) || decimals < 0 || decimals > 10)
        return false;
    // With 2 decimals the price must stay below 1e12 in size.
    return std::fabs(price) * std::pow(10.0, decimals) < 1e14;
}

bool OrderQuantityValid(int64_t quantity)
{
    return quantity >= 1 && quantity <= std::numeric_limits<int32_t>::max();
}

TOrderFault CheckOrder(const TOrderTerms& terms)
{
    if (!PriceInRange(terms.Price, terms.Decimals))
        return TOrderFault::Price;
    if (!OrderQuantityValid(terms.Quantity))
        return TOrderFault::Quantity;
    return TOrderFault::None;
}

int32_t OrderFaultStatus(TOrderFault fault) { return fault == TOrderFault::None ? 0 : 1718; }
