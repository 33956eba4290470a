/*
 * Gathers an instrument's prices and limits into plain inputs, then tests a candidate price
 * against percentage bands around them. WarningInputs does the instrument lookups, so
 * CheckPriceWarnings needs only values and the text table. A price outside a check's band adds a
 * filled warning to the result, and the last one added is shown and decides whether the order is
 * blocked. The waiting-range text is kept apart and has no part in blocking.
 */
#include "trading/logic/price_warnings.h"

#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

struct TBand {
    double Min, Max;
};

// R - K % of R to R + K % of R.
TBand BandAround(double reference, double percent)
{
    // Reference 200 with 5 % gives a width of 10 and the band 190 to 210.
    const double width = percent * (reference * 0.01);
    return {reference - width, reference + width};
}

// A price on a bound is inside; the tolerance absorbs the binary error of
// bounds such as 101 * 1.05.
double Slack(double bound) { return 1e-9 * std::max(1.0, std::fabs(bound)); }
bool Above(double price, const TBand& band) { return price > band.Max + Slack(band.Max); }
bool Below(double price, const TBand& band) { return price < band.Min - Slack(band.Min); }
bool Outside(double price, const TBand& band) { return Above(price, band) || Below(price, band); }

// The general floating-point text of a percentage: 5, 2.5.
std::string GeneralText(double value)
{
    // 15 significant digits leave off the binary tail of a double: 0.1 + 0.2 prints as 0.3.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, end.ptr);
}

std::string WithValue(std::string text, const std::string& value)
{
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

struct TCheckTexts {
    int Code, Heading, Short, Long;
    bool Hard;
};

// Warning looks a code up here and uses the row without a test, so each code CheckPriceWarnings
// passes must have one.
constexpr TCheckTexts kChecks[] = {
    {1001, 659, 661, 662, false}, {1002, 659, 663, 664, false}, {1003, 659, 665, 666, false},
    {1004, 659, 669, 670, true},  {1005, 660, 667, 668, true},
};

TPriceWarning Warning(int code, double percent, const TBand& band, int precision)
{
    const TCheckTexts& t = *std::find_if(std::begin(kChecks), std::end(kChecks),
                                         [code](const TCheckTexts& c) { return c.Code == code; });
    TPriceWarning w;
    w.Code = code;
    w.Hard = t.Hard;
    w.Percent = percent;
    w.Min = band.Min;
    w.Max = band.Max;
    const std::string percentText = GeneralText(percent);
    w.Heading = Str(t.Heading);
    w.Short = WithValue(Str(t.Short), percentText);
    w.Long = WithValue(Str(t.Long), percentText);
    w.Band = " min (" + FloatToSpacedStr(band.Min, precision) + ") max (" +
             FloatToSpacedStr(band.Max, precision) + ")";
    return w;
}

} // namespace

TWarningInputs WarningInputs(const TInstrument& instrument)
{
    TWarningInputs in;
    in.Bid = instrument.BestBuy;
    in.Ask = instrument.BestSell;
    in.Last = instrument.LastDeal.Price;
    in.Avg = instrument.AvgPrice;
    in.PrevAvg = instrument.AverPrice;
    in.PrevDayLast = instrument.PrevDayLast;
    in.Percent = instrument.Settle().Percent;
    in.BuyLim = instrument.Params.BuyLim;
    in.SellLim = instrument.Params.SellLim;
    in.CalcPriceDispPerc = instrument.Params.CalcPriceDispPerc;
    in.LastDealPriceDispPerc = instrument.Params.LastDealPriceDispPerc;
    in.Precision = instrument.VisualPrecision();
    // Without a TSector the percentage stays 0, which turns the waiting range off.
    if (const auto* sector = dynamic_cast<const TSector*>(instrument.Sector()))
        in.AuctPers = sector->AuctPers;
    return in;
}

TWarningResult CheckPriceWarnings(const TWarningInputs& in, double price, int direction)
{
    TWarningResult result;
    if (price == 0) {
        result.Cleared = true;
        return result;
    }
    const bool buy = direction == 0;
    const bool sell = direction == 1;

    if (in.AuctPers != 0) {
        const double reference = in.Last != 0 ? in.Last : in.PrevDayLast;
        // A buy needs an ask to trade against; any other direction, none included, looks at the
        // bid.
        const bool opposite = buy ? in.Ask != 0 : in.Bid != 0;
        if (reference != 0 && opposite) {
            // Last 100 with 10 % gives 90 to 110, so a buy at 111 with an ask present is told the
            // maximum, 110.
            const TBand band = BandAround(reference, in.AuctPers);
            const std::string prefix = W1251("Режим ожидания (франк.аукцион): ");
            if (Above(price, band))
                result.Waiting = prefix + "max (" + FloatToSpacedStr(band.Max, in.Precision) + ")";
            else if (Below(price, band))
                result.Waiting = prefix + "min (" + FloatToSpacedStr(band.Min, in.Precision) + ")";
        }
    }

    const double average = in.Avg != 0 ? in.Avg : in.PrevAvg;
    // A zero reference or percentage would shrink the band to a single point and flag nearly every
    // price, so the check is skipped instead.
    const auto check = [&](int code, bool applies, double reference, double percent) {
        if (!applies || reference == 0 || percent == 0)
            return;
        const TBand band = BandAround(reference, percent);
        if (Outside(price, band))
            result.Fired.push_back(Warning(code, percent, band, in.Precision));
    };
    // The weighted-average warning stands in for a missing best price; with
    // no percentage its band would shrink to the average itself.
    check(1003, in.Ask == 0 || in.Bid == 0, average, in.Percent);
    check(1001, buy, in.Bid, in.BuyLim);
    check(1002, sell, in.Ask, in.SellLim);
    // The hard checks run after the soft ones because the last to fire decides blocking: a soft
    // warning added after them would lift the block.
    check(1005, true, average, in.CalcPriceDispPerc);
    check(1004, true, in.Last, in.LastDealPriceDispPerc);
    return result;
}
