#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TInstrument;

// The reference prices and limits that a candidate order price is checked
// against; percentages are per cent of the reference.
struct TWarningInputs {
    double Bid = 0;          // best buy price
    double Ask = 0;          // best sell price
    double Last = 0;         // last deal price
    double Avg = 0;          // weighted average price
    double PrevAvg = 0;      // previous weighted average price
    double PrevDayLast = 0;  // last price of the previous trading day
    double Percent = 0;      // the instrument's weighted-average warning percentage
    double BuyLim = 0;
    double SellLim = 0;
    double CalcPriceDispPerc = 0;
    double LastDealPriceDispPerc = 0;
    uint32_t AuctPers = 0;   // the sector's waiting-range percentage
    int Precision = 2;       // display decimals of the bounds
};

// The values of the instrument, its trading parameters and its sector (no
// sector: no waiting range).
TWarningInputs WarningInputs(const TInstrument& instrument);

// One check that found the price outside its band.
struct TPriceWarning {
    int Code = 0;            // 1001..1005
    bool Hard = false;       // 1004 and 1005 block the order
    double Percent = 0;      // the check's percentage
    double Min = 0, Max = 0; // the band
    std::string Heading;     // l_attention
    std::string Short;       // l_att_txt
    std::string Long;        // the confirmation box's text
    std::string Band;        // l_min_max: " min (95.00) max (105.00)"
};

struct TWarningResult {
    bool Cleared = false;              // price 0: every text is emptied
    std::vector<TPriceWarning> Fired;  // in the order the checks run
    std::string Waiting;               // the waiting-range text; empty for none

    // The warning shown: the last one to fire; none without one.
    const TPriceWarning* Shown() const { return Fired.empty() ? nullptr : &Fired.back(); }
    // The shown warning is a hard one.
    bool Blocks() const { return Shown() != nullptr && Shown()->Hard; }
};

// Checks the price for the direction (-1 none, 0 buy, 1 sell): the waiting
// range of the auction (sector percentage around the last price), then the
// checks 1003 (weighted average, only with a percentage and a missing best
// price), 1001 (buy, best buy price), 1002 (sell, best sell price), 1005
// (weighted average, hard) and 1004 (last deal, hard).  A check whose
// percentage or reference is 0 is skipped; a price on a bound is inside.
// Texts are the current language's.
TWarningResult CheckPriceWarnings(const TWarningInputs& in, double price, int direction);
