#pragma once
#include <cstdint>

// The arithmetic of transit orders, shared by the dialog and by transits that
// outside programs ask for.

// |price * 100 / reference - 100|: how far the price lies from the reference,
// in percent; 0 for a reference of 0.
double PriceDeviation(double price, double reference);

// The whole amount of an auto-repo buy: factor * quantity * atom, cut.
double RepoAmount(double factor, double quantity, uint32_t atom);

// The collateral count that covers the amount at the unit valuation: the
// whole quotient, plus one when a remainder is left; 0 for a valuation of 0.
uint32_t CollateralCount(double amount, double unitValue);

// The value of one collateral unit at the close: v + v * rate * days / 36500,
// rounded half away from zero to 4 decimals.
double ClosingUnitValue(double unitValue, double rate, int days);

// The close date of an auto-repo transit: the trading day plus the term,
// moved on to the next working day of the trading calendar (past its end, to
// the next day that is not a Saturday or Sunday).  Packed date.
int32_t TransitCloseDate(int termDays);
