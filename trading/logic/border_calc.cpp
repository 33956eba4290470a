/*
 * Derives one side of a two-sided order from the other and a spread, and checks a typed entry.
 * ApplySpread picks the side to compute and hands it to SellFromBuy or BuyFromSell, which use the
 * curve only for yield spreads. CheckBOrderEntry stops at the first fault, so the order of its
 * checks decides which message the user gets. Texts it has already rewritten stay in the output
 * when a later check fails, and the later steps read the prices back from there.
 */
#include "trading/logic/border_calc.h"

#include "core/model/session_values.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "trading/logic/repo_checks.h"

#include <cstdint>

namespace {

// Check texts: wrong price, no price, wrong yield, wrong volume, no volume,
// no account, wrong date.
constexpr int kBadPrice = 722, kNoPrice = 716, kBadYield = 727, kBadVolume = 728, kNoVolume = 717,
              kNoTrdAcc = 713, kBadDate = 720;

// An empty text counts as blank too, since the loop then finds nothing; a tab does not.
bool blank(const std::string& text)
{
    for (char c : text)
        if (c != ' ')
            return false;
    return true;
}

// Text stays empty because the number names the message. Callers pass select as true only when a
// text failed its form check, not when a value is missing or out of order.
TBOrderFault fault(int strNo, TBOrderField focus, bool select = false) { return {strNo, {}, focus, select}; }

// Check 1 (or 3): a number with one point and no minus, in its short form
// with at most the shown decimals.
bool checkedPrice(const std::string& text, int precision, std::optional<std::string>& rewritten)
{
    if (IsBadNumberText(text.c_str(), true, false))
        return false;
    const double value = TextToFloat(text);
    const std::string shortText = FloatToShortStr(&value, false);
    // Stored before the decimals are counted, so a number with too many decimals is still handed
    // back in its short form.
    rewritten = shortText;
    const size_t point = shortText.find('.');
    // "99.125" has 6 - 2 - 1 = 3 decimals: it passes at precision 4 and fails at precision 2.
    // Without a point there is nothing to count.
    return point == std::string::npos || int(shortText.size() - point - 1) <= precision;
}

// Check 8 (or 10): digits and blanks, within the order's 31 bits.
bool checkedVolume(const std::string& text)
{
    const std::optional<uint32_t> value = WholeValue(text);
    // Zero passes here; the caller reports it separately as a missing volume.
    return value && *value <= uint32_t(INT32_MAX);
}

} // namespace

double SellFromBuy(TSpreadMode mode, double s, double buy, TYieldCurve& curve)
{
    switch (mode) {
    case TSpreadMode::Price:
        return buy + s;
    case TSpreadMode::Yield:
        // The spread is taken off the buy side's yield and the result turned back into a price.
        // PriceFromDohod includes accrued interest, so that is subtracted to get a price
        // comparable with buy.
        return curve.PriceFromDohod(curve.DohodFromPrice(buy) - s) - curve.AccInt();
    case TSpreadMode::Percent:
        // A 2 % spread on a buy price of 50 gives 102 * 50 * 0.01 = 51.
        return (s + 100) * buy * 0.01;
    }
    return 0;
}

// The inverse of SellFromBuy: in percent mode a sell price of 51 with a 2 % spread gives 100 / 102
// * 51 = 50.
double BuyFromSell(TSpreadMode mode, double s, double sell, TYieldCurve& curve)
{
    switch (mode) {
    case TSpreadMode::Price:
        return sell - s;
    case TSpreadMode::Yield:
        return curve.PriceFromDohod(curve.DohodFromPrice(sell) + s) - curve.AccInt();
    case TSpreadMode::Percent:
        // A spread of -100 % has no buy price.
        return s + 100 != 0 ? 100 / (s + 100) * sell : 0;
    }
    return 0;
}

std::optional<TDerivedPrice> ApplySpread(TSpreadMode mode, double s, double sell, double buy, TYieldCurve& curve)
{
    if (s == 0)
        return std::nullopt;
    // Buy is tested first, so when both prices are set it is the sell price that gets derived.
    if (buy != 0)
        return TDerivedPrice{true, SellFromBuy(mode, s, buy, curve)};
    if (sell != 0)
        return TDerivedPrice{false, BuyFromSell(mode, s, sell, curve)};
    return std::nullopt;
}

int ExpiryYear(int year)
{
    // Years already in full, such as 2025, and negative numbers pass through unchanged.
    if (year >= 100 || year < 0)
        return year;
    return year == 99 ? 1999 : year + 2000;
}

std::optional<TBOrderFault> CheckBOrderEntry(const TBOrderEntry& e, TBOrderRewritten& out)
{
    if (!checkedPrice(e.Price, e.Precision, out.Price))
        return fault(kBadPrice, TBOrderField::Price, true);
    // A true result from checkedPrice guarantees that out.Price is filled, so it can be
    // dereferenced here.
    const double sell = TextToFloat(*out.Price);
    if (sell == 0)
        return fault(kNoPrice, TBOrderField::Price);
    if (!checkedPrice(e.BPrice, e.Precision, out.BPrice))
        return fault(kBadPrice, TBOrderField::BPrice, true);
    const double buy = TextToFloat(*out.BPrice);
    if (buy == 0)
        return fault(kNoPrice, TBOrderField::BPrice);
    if (e.YieldsShown && IsBadNumberText(e.BOpeningYield.c_str(), true, true))
        return fault(kBadYield, TBOrderField::BOpeningYield, true);
    if (e.YieldsShown && IsBadNumberText(e.OpeningYield.c_str(), true, true))
        return fault(kBadYield, TBOrderField::OpeningYield, true);
    // A date begun with its day is checked here, a part missing included.
    if (!blank(e.Day) && IsBadDateInput(e.Year, e.Month, e.Day))
        return TBOrderFault{-1, {}, TBOrderField::None, false};
    if (!checkedVolume(e.Volume))
        return fault(kBadVolume, TBOrderField::Volume, true);
    // WholeValue has a result here because checkedVolume returned true. The text is rewritten
    // before the zero test, so a zero volume is handed back as well.
    out.Volume = std::to_string(*WholeValue(e.Volume));
    if (*WholeValue(e.Volume) == 0)
        return fault(kNoVolume, TBOrderField::Volume);
    if (!checkedVolume(e.BVolume))
        return fault(kBadVolume, TBOrderField::BVolume, true);
    out.BVolume = std::to_string(*WholeValue(e.BVolume));
    if (*WholeValue(e.BVolume) == 0)
        return fault(kNoVolume, TBOrderField::BVolume);
    // The sell side above the buy side (below it when ranked the other way).
    if (e.Obrat ? !(sell < buy) : !(sell > buy))
        return fault(kBadPrice, TBOrderField::BPrice);
    if (e.TrdAccShown && !e.TrdAccChosen)
        return fault(kNoTrdAcc, TBOrderField::TrdAcc);
    if (e.BTrdAccShown && !e.BTrdAccChosen)
        return fault(kNoTrdAcc, TBOrderField::BTrdAcc);

    const bool anyEmpty = blank(e.Day) || blank(e.Month) || blank(e.Year);
    // A date left wholly empty is accepted as no expiry date, and out.Year stays unset.
    if (e.DateShown && blank(e.Day) && blank(e.Month) && blank(e.Year))
        return std::nullopt;
    if (e.DateShown && anyEmpty)
        return TBOrderFault{0, W1251("Введите дату истечения"), TBOrderField::Day, false};
    std::string year = e.Year;
    // The year gets its century even when the date edits are hidden: "25" becomes "2025".
    if (!blank(year)) {
        year = std::to_string(ExpiryYear(TextToInt(year)));
        out.Year = year;
    }
    if (e.DateShown) {
        // The earlier check saw the year as typed; this one sees it with its century.
        if (IsBadDateInput(year, e.Month, e.Day))
            return TBOrderFault{-1, {}, TBOrderField::None, false};
        // Year, month and day are packed from high to low bits so that comparing integers compares
        // dates: 15 March 2025 is 2025 * 65536 + 3 * 256 + 15 = 132711183. The trading day itself
        // is accepted.
        const int32_t date = (TextToInt(year) << 16) + (TextToInt(e.Month) << 8) + TextToInt(e.Day);
        if (date < e.TradeDate)
            return fault(kBadDate, TBOrderField::None);
    }
    return std::nullopt;
}

// In both conversions a missing result becomes 0, since the interface has no way to report
// failure.
double TInstrumentCurve::PriceFromDohod(double yield) { return FInstrument.TryPriceFromDohod(yield).value_or(0); }
double TInstrumentCurve::DohodFromPrice(double price) { return FInstrument.TryDohodFromPrice(price).value_or(0); }
double TInstrumentCurve::AccInt() { return double(FInstrument.Bond().AccInt); }
