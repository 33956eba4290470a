/*
 * Plain arithmetic on the caller's figures, except for the close date, which is taken from the
 * trading calendar of the main board and packed.
 */
#include "trading/logic/transit_calc.h"

#include "core/model/main_board.h"
#include "core/values/fix.h"

#include <cmath>

double PriceDeviation(double price, double reference)
{
    if (reference == 0)
        return 0;
    return std::fabs(price * 100 / reference - 100);
}

double RepoAmount(double factor, double quantity, uint32_t atom)
{
    return std::trunc(factor * quantity * atom);
}

uint32_t CollateralCount(double amount, double unitValue)
{
    if (unitValue <= 0 || !std::isfinite(amount / unitValue))
        return 0;
    const double whole = std::trunc(amount / unitValue);
    // An amount of 1050 at 100 a unit gives 10 whole units, and since 1050 > 1000 one more, 11; an
    // amount of 1000 gives 10.
    return uint32_t(whole) + (amount > whole * unitValue ? 1 : 0);
}

double ClosingUnitValue(double unitValue, double rate, int days)
{
    return RoundTo(unitValue + unitValue * rate * days / 36500, 4);
}

int32_t TransitCloseDate(int termDays)
{
    int year = 0, month = 0, day = 0;
    TMainBoard::NextWorkDay(termDays, year, month, day);
    return (year << 16) | (month << 8) | day;
}
