#include "trading/logic/order_check.h"

#include "core/model/cur_user.h"

#include <cfloat>
#include <cmath>
#include <limits>

bool PriceInRange(double price, int decimals)
{
    if (!std::isfinite(price) || decimals < 0 || decimals > 10)
        return false;
    return std::fabs(price) * std::pow(10.0, decimals) < 1e14;
}

bool PriceHasAtMostDecimals(double price, int decimals)
{
    if (!PriceInRange(price, decimals))
        return false;
    const double scaled = price * std::pow(10.0, decimals);
    if (!std::isfinite(scaled))
        return false;
    // What the scaling itself adds to a price typed with those decimals.
    const double slack = std::max(1e-7, std::fabs(scaled) * 8 * DBL_EPSILON);
    return std::fabs(scaled - std::nearbyint(scaled)) <= slack;
}

bool OrderPriceValid(double price, int decimals)
{
    return std::isfinite(price) && price > 0 && PriceHasAtMostDecimals(price, decimals);
}

bool OrderQuantityValid(int64_t quantity)
{
    return quantity >= 1 && quantity <= std::numeric_limits<int32_t>::max();
}

TOrderFault CheckOrder(const TOrderTerms& terms, const TOrderAsker& asker)
{
    if (!asker.TradingUser || (asker.Outside && !asker.LibraryRight))
        return TOrderFault::NoRight;
    if (!OrderPriceValid(terms.Price, terms.Decimals))
        return TOrderFault::Price;
    if (!OrderQuantityValid(terms.Quantity))
        return TOrderFault::Quantity;
    return TOrderFault::None;
}

int32_t OrderFaultStatus(TOrderFault fault)
{
    switch (fault) {
    case TOrderFault::None:
        return 0;
    case TOrderFault::NoRight:
        return 1401;
    case TOrderFault::Price:
    case TOrderFault::Quantity:
        return 1718;
    }
    return 1718;
}

TOrderAsker CurrentAsker(bool outside)
{
    TOrderAsker asker;
    asker.TradingUser = IsFirmUser();
    asker.Outside = outside;
    asker.LibraryRight = CurUserDll();
    return asker;
}
