/*
 * Splits an auction's total money between market and limit orders and derives the average price
 * and real volumes as display texts. A calculation finds the auction command's percent, sums the
 * orders better than the cut-off price, spends the remaining money at that price, then averages.
 * The calculator keeps its sums, remainder and average price between calls, so recalculating from
 * a typed limit quantity or a changed market quantity needs an earlier full calculation. The
 * instrument's arithmetic comes through an interface, which leaves the calculator independent of
 * the instrument class.
 */
#include "trading/logic/allot_calc.h"

#include "core/values/fix.h"
#include "records/instrument/instrument.h"
#include "records/schedule/command.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

std::string Money(double x) { return FloatToSpacedStr(x, 2); }

// A price as the order carries it: rounded to the decimals, no blanks, so
// that the field reads back whole.
std::string PlainPrice(double x, int decimals)
{
    std::string text = FloatToSpacedStr(x, decimals);
    std::erase(text, ' ');
    return text;
}

} // namespace

uint8_t AuctionType(uint8_t state)
{
    switch (state) {
    case 18: case 21: case 25: case 26: return 18;
    case 19: case 22: return 19;
    case 20: case 23: return 20;
    default: return 0;
    }
}

std::optional<int32_t> AuctionPercent(const std::vector<TCommand*>& commands, uint32_t instrumentId,
                                      uint32_t sectorId, uint8_t aucType, int32_t serverTime)
{
    const TCommand* found = nullptr;
    for (const TCommand* c : commands) {
        // The command's class decides which id is compared, so an instrument command whose ObjID
        // happens to equal the sector's id does not match.
        const bool ours = (dynamic_cast<const TInstrCmd*>(c) && c->ObjID == instrumentId) ||
            (dynamic_cast<const TSectorCmd*>(c) && c->ObjID == sectorId);
        if (!ours || c->AucType != aucType || c->Time > serverTime)
            continue;
        // With times 100, 200 and 200 the third command wins; a plain greater-than would keep the
        // second.
        if (!found || c->Time >= found->Time)
            found = c;
    }
    if (!found)
        return std::nullopt;
    return found->Percent;
}

// ---- TInstrAllot ------------------------------------------------------------------

double TInstrAllot::CalcVolume(double quantity, double price)
{
    return FInstrument.CalcVolume(quantity, price);
}

// A single zero factor makes the product 0, which Pieces reports as no result.
double TInstrAllot::PieceVolume(double price)
{
    return FInstrument.KorrSwiftCntFactor() * double(FInstrument.Settle().KorrSwiftPrc) *
        (price + double(FInstrument.Bond().AccInt)) * FInstrument.IndexCoeff() * FInstrument.Atom();
}

int TInstrAllot::Precision() { return FInstrument.VisualPrecision(); }
bool TInstrAllot::IsObrat() { return FInstrument.IsObrat(); }

// ---- TAllotCalc ---------------------------------------------------------------------

void TAllotCalc::Setup()
{
    LimVolSum = RestVol = AvgPrice = 0;
    LimQtySum = MktQtySum = 0;
}

std::optional<int32_t> TAllotCalc::Pieces(double price, double money)
{
    const double divisor = FInstr.PieceVolume(price);
    if (divisor == 0 || !std::isfinite(divisor))
        return std::nullopt;
    const double n = std::trunc(money / divisor);
    // The range check must come before the cast, since converting an out-of-range double to
    // int32_t is undefined.
    if (!std::isfinite(n) || std::fabs(n) > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(n);
}

// Expects RestVol to hold the money of limitPart pieces already, not the unspent remainder. With
// LimVolSum 200000 for 200 pieces and RestVol 499800 for 510, the average is 699800 / 710, or
// 985.63 at two decimals.
void TAllotCalc::FromAverage(int32_t limitPart, double marketMoney, TAllotFields& out)
{
    const double divisor = double(LimQtySum) + limitPart;
    std::optional<int32_t> market;
    if (divisor != 0) {
        AvgPrice = RoundTo((LimVolSum + RestVol) / divisor, FInstr.Precision());
        market = Pieces(AvgPrice, marketMoney);
    }
    if (!market) {
        // No average price or no piece size: nothing further can be shown.
        out.TQuantity = out.AverPrice = out.TRealVol = out.LRealVol = out.RealVol = "";
        return;
    }
    // The market share never exceeds what market orders ask for: money for 304 pieces against a
    // MktQtySum of 250 gives 250.
    const int32_t m = std::min(MktQtySum, *market);
    out.TQuantity = IntToSpacedStr(m);
    out.AverPrice = PlainPrice(AvgPrice, FInstr.Precision());
    const double marketReal = FInstr.CalcVolume(m, AvgPrice);
    const double limitReal = LimVolSum + RestVol;
    out.TRealVol = Money(marketReal);
    out.LRealVol = Money(limitReal);
    out.RealVol = Money(marketReal + limitReal);
}

std::optional<TAllotFields> TAllotCalc::Calculate(double volume, double cutPrice, uint8_t state,
                                                  uint32_t instrumentId, uint32_t sectorId,
                                                  int32_t serverTime,
                                                  const std::vector<TCommand*>& commands,
                                                  const std::vector<TAllotOrder>& orders)
{
    const uint8_t type = AuctionType(state);
    if (cutPrice == 0 || type == 0)
        return std::nullopt;
    const std::optional<int32_t> percent =
        AuctionPercent(commands, instrumentId, sectorId, type, serverTime);
    if (!percent)
        return std::nullopt;
    return FullCalc(volume, cutPrice, *percent, orders);
}

TAllotFields TAllotCalc::FullCalc(double volume, double cutPrice, int32_t percent,
                                  const std::vector<TAllotOrder>& orders)
{
    TAllotFields out;
    // Clears the previous run's sums, which would otherwise add up over repeated calculations.
    Setup();
    const bool reverse = FInstr.IsObrat();
    std::set<const void*> seen;
    for (const TAllotOrder& o : orders) {
        // ConfOk is tested first, so a skipped order does not use up its key; orders with a null
        // key are all counted.
        if (!o.ConfOk || (o.Key && !seen.insert(o.Key).second))
            continue;
        if (o.Market) {
            // Orders priced exactly at the cut-off fail both strict comparisons and enter no sum;
            // the quantity bought at that price comes from the remaining money instead.
            MktQtySum += o.RestQty;
        } else if (reverse ? o.Price < cutPrice : o.Price > cutPrice) {
            LimVolSum += o.Volume;
            LimQtySum += o.RestQty;
        }
    }
    const double marketMoney = volume * 0.01 * percent;
    out.TVolume = Money(marketMoney);

    // For a volume of 1000000, 30 percent and a LimVolSum of 200000, market money is 300000 and
    // 500000 remains for the cut-off price.
    RestVol = volume - marketMoney - LimVolSum;
    const std::optional<int32_t> b = Pieces(cutPrice, RestVol);
    if (!b) {
        out.Volume = out.TQuantity = out.AverPrice = out.TRealVol = out.LRealVol = out.RealVol = "";
        return out;
    }
    out.Volume = std::to_string(int64_t(*b) + LimQtySum);
    // Replaces the remainder with the money of whole pieces: at 980 a piece, 500000 buys 510, so
    // 499800 goes into the average.
    RestVol = FInstr.CalcVolume(*b, cutPrice);
    FromAverage(*b, marketMoney, out);
    return out;
}

TAllotFields TAllotCalc::FromQuantity(int32_t quantity, double cutPrice, int32_t marketQuantity)
{
    TAllotFields out;
    // The typed quantity includes the orders better than the cut-off: 710 typed with a LimQtySum
    // of 200 leaves 510. A quantity below that sum empties two real volumes and keeps the stored
    // state.
    const int64_t b = int64_t(quantity) - LimQtySum;
    if (b < 0) {
        out.RealVol = out.LRealVol = "";
        return out;
    }
    RestVol = FInstr.CalcVolume(double(b), cutPrice);
    // Must precede FromAverage, which overwrites the AvgPrice used here.
    const double marketMoney = FInstr.CalcVolume(marketQuantity, AvgPrice);
    FromAverage(int32_t(b), marketMoney, out);
    return out;
}

// Changes no stored value, so it can be repeated for each new market quantity; the limit part is
// reused from the last calculation.
TAllotFields TAllotCalc::RealVolumes(int32_t marketQuantity)
{
    TAllotFields out;
    const double marketReal = FInstr.CalcVolume(marketQuantity, AvgPrice);
    out.TRealVol = Money(marketReal);
    out.RealVol = Money(marketReal + LimVolSum + RestVol);
    return out;
}
