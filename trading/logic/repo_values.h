#pragma once
// The values of a repo order, apart from any dialog: the repo market's
// opening and closing prices, effective rate, term and yield; the auto-repo
// market's collateral list, collateral valuation and count, and the closing
// volume of the collateral.  Every value that cannot be had (a date that is
// no date, a zero divisor) comes back empty instead of raising.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TInstrument;
class TMtable;

// ---- the repo market --------------------------------------------------------------

// The year the closing price accrues over: 366 days in a leap trading year.
int RepoYearLength(bool leapTradeYear);

// Whole days from the opening to the closing date (packed year << 16 |
// month << 8 | day); none when either is not a calendar date.
std::optional<int> RepoDays(int32_t openDate, int32_t closeDate);

// The days a price accrues over: a term of 0 counts as 1.
inline int AccrualDays(int days) { return days == 0 ? 1 : days; }

// market price x (support coefficient / 100 + 1).
double RepoOpenPrice(double marketPrice, double supportKoeff);

// open + rate / 100 x open x days / year length.
double RepoClosePrice(double openPrice, double rate, int days, int yearLength);

// (close - open) x year length / (open x days) x 100; none for a zero
// opening price or zero days.
std::optional<double> RepoRealRate(double openPrice, double closePrice, int days, int yearLength);

// (close - open) / open x 36500 / days; none under one day, for an opening
// price of 0 or below, or a negative closing price.
std::optional<double> RepoYield(double openPrice, double closePrice, int days);

// "12.3456 %" with 4 decimals, or empty without a yield.
std::string YieldText(std::optional<double> yield);

// ---- the auto-repo market ---------------------------------------------------------------

// The amount a repo of the quantity lends: quantity x Atom x the quantity
// factor (the correction over its divisor), cut to a whole number.
double AutoRepoAmount(const TInstrument& repo, uint32_t quantity);

// The collateral count covering the amount at the unit price, rounded up;
// none for a unit price of 0 or below, or a count beyond the 32-bit range.
std::optional<uint32_t> CoveringCount(double amount, double unitPrice);

// The closing volume of the collateral: the unit price grown by the rate
// over the days (365-day year), rounded to 4 decimals, times the count.
double AutoRepoCloseVolume(double unitPrice, double rate, int days, uint32_t count);

// Whether a collateral's dates keep it out of a repo that opens on the
// trading day and closes on the close date: it leaves circulation by the
// close (a bond without coupons), or the trade or close date falls in the
// window from its end of circulation to its next coupon.
bool CollateralOutOfTerm(int32_t endOfCirculation, int32_t nextCoupon, bool couponBond, int32_t tradeDate,
                         int32_t closeDate);

// One row of the collateral list: the valuation row and its text.
struct TCollateralChoice {
    TMtable* Row = nullptr;
    std::string Text; // the instrument padded to 10, then " DTM " and the days left when known
};

// The collateral an auto-repo instrument may take: the valuation rows of
// its sector (of its own instrument group or of none) whose instrument is
// listed and whose dates fit the repo closing on the close date.  The
// changed mark of every listed row is cleared.
std::vector<TCollateralChoice> AutoRepoCollateral(TInstrument& repo, int32_t closeDate);

// A collateral valued for a repo.
struct TCollateralValue {
    bool Valid = false;
    std::string PriceText = "Wrong instrument"; // what the market price field shows
    uint32_t Count = 0;
    uint32_t InstrID = 0;
    double Price = 0;
};

// Whether the collateral's days to maturity must outlast the repo under every
// valuation method, or only under the yield method (a price-valued
// collateral is priced whatever its term).
enum class TDtmTest { Always, YieldMethodOnly };
// Values the collateral of the valuation row (none: no choice) for a repo of
// the quantity closing on the close date.
TCollateralValue ValueCollateral(TInstrument& repo, TMtable* row, uint32_t quantity, int32_t closeDate,
                                 TDtmTest dtm);

class TRepoInfo;

// The repo obligation opened or closed by the repo deal of that number;
// none for the number 0 or when no obligation names it.
TRepoInfo* ObligationOfDeal(uint32_t dealNumber);
