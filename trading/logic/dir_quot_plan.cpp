/*
 * Compares the rows of the quotes grid with the firm's existing lines and works out the requests
 * that bring the lines up to date. A first pass rejects half-filled sides, a second finds the
 * changed rows and the trading state, and a third builds the requests in row order. The third
 * needs the totals of the second, because whether any instrument is open decides the Active flag
 * of every request.
 */
#include "trading/logic/dir_quot_plan.h"

#include "core/values/fix.h"
#include "records/dirquot/dir_quot.h"

#include <cmath>

namespace {

// The states of an instrument: closed, and the two states of trading.
constexpr uint8_t kClosed = 1, kTrading = 3, kTradingToo = 27;

double price(const std::string& text)
{
    // Rounding comes before the test, so 0.00004 becomes 0 and counts as not entered, as do
    // negative and non-finite values.
    const double value = RoundFix(TextToFloat(text), 4);
    return std::isfinite(value) && value > 0 ? value : 0;
}

uint32_t quantity(const std::string& text)
{
    const int value = TextToInt(text);
    return value > 0 ? uint32_t(value) : 0;
}

// Both zero means the side is unused, which is allowed; only a price of 100 with quantity 0, or
// the reverse, is a fault.
bool oneSided(double p, uint32_t q) { return (p == 0) != (q == 0); }

} // namespace

TDirQuotValues RowValues(const TDirQuotRow& row)
{
    TDirQuotValues v;
    v.BuyPrice = price(row.BuyPrice);
    v.BuyQty = quantity(row.BuyQty);
    v.SellPrice = price(row.SellPrice);
    v.SellQty = quantity(row.SellQty);
    v.Note = row.Note;
    return v;
}

bool LineDiffers(const TFirmDirQuot& line, const TDirQuotValues& v, bool dirSav)
{
    const double buy = line.BuyPrice, sell = line.SellPrice;
    return DiffersFix4(&buy, v.BuyPrice) || line.BuyQty != v.BuyQty || DiffersFix4(&sell, v.SellPrice) ||
           line.SellQty != v.SellQty || (line.DirSav != 0) != dirSav || line.Note != v.Note;
}

TDirQuotPlan PlanDirQuotApply(const std::vector<TDirQuotRow>& rows, bool dirSav)
{
    TDirQuotPlan plan;
    // All rows are checked before any request is built, so a fault in the last row still leaves
    // Requests empty.
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDirQuotValues v = RowValues(rows[i]);
        if (oneSided(v.BuyPrice, v.BuyQty)) {
            plan.Fault = TDirQuotPlan::TFault{i, 1, "Buy Price or Quantity not entered"};
            return plan;
        }
        if (oneSided(v.SellPrice, v.SellQty)) {
            plan.Fault = TDirQuotPlan::TFault{i, 3, "Sell Price or Quantity not entered"};
            return plan;
        }
    }

    bool open = false, changedWhileTrading = false;
    std::vector<bool> changed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDirQuotValues v = RowValues(rows[i]);
        const TFirmDirQuot* line = rows[i].Line;
        // An empty row is a change only if there is a line to delete; a filled row without a line
        // always is.
        changed[i] = v.Empty() ? line != nullptr : !line || LineDiffers(*line, v, dirSav);
        const uint8_t state = rows[i].InstrStatus;
        if (changed[i] && (state == kTrading || state == kTradingToo))
            changedWhileTrading = true;
        if (state != kClosed)
            open = true;
    }
    // With no rows at all, open stays false and the plan counts as closed.
    plan.Closed = !open;
    plan.Ask = open && !changedWhileTrading;

    for (size_t i = 0; i < rows.size(); ++i) {
        const TDirQuotValues v = RowValues(rows[i]);
        const TFirmDirQuot* line = rows[i].Line;
        // While trading is open every quoted row ends with one active line;
        // while it is closed only the changed rows go out, inactive.
        const bool reactivate = open && line && !v.Empty() && line->LineActive == 0;
        if (!changed[i] && !reactivate)
            continue;
        // Create stands for a filled row without a line. An empty row gets this far only if it has
        // a line, so Delete always has a target.
        TQuotRequest r{i, TQuotStep::Create, v, dirSav, open};
        if (v.Empty())
            r.Step = TQuotStep::Delete;
        else if (line)
            r.Step = TQuotStep::Change;
        plan.Requests.push_back(r);
    }
    return plan;
}
