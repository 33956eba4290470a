/*
 * Turns a repo deal's figures into the texts of the reports, and finds the deal a report asks
 * about. The auto-repo branch takes FPrice as a rate and derives the close from it; the other
 * takes prices and derives the yield from them. Without a term in days the first keeps the close
 * equal to the open and the second leaves the yield empty.
 */
#include "security/ui/repo_report_values.h"

#include "core/model/item_group.h"
#include "core/values/fix.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "session/deal_report.h"
#include "trading/logic/repo_values.h"

#include <algorithm>
#include <cmath>

namespace {
// Without an instrument the volume is plain price times quantity: 100.5 for a quantity of 10 gives
// 1005.
double Volume(TRepoDeal& deal, TInstrument* instrument, double price)
{
    if (!instrument)
        return price * deal.Quantity;
    return deal.CurrGroup == 1 ? instrument->CalcKursVolume(deal.Quantity, price)
                               : instrument->CalcPriceVolume(deal.Quantity, price);
}
} // namespace

TRepoReportValues RepoReportValues(TRepoDeal& deal, bool autoRepoMarket)
{
    TRepoReportValues v;
    TInstrument* instrument = deal.Instr();
    v.Quantity = IntToSpacedStr(int(deal.Quantity));
    // A deal with no open date of its own counts its term from the deal date.
    const int32_t opened = deal.RepoOpenDate ? deal.RepoOpenDate : deal.Date;
    const std::optional<int> days = RepoDays(opened, deal.CloseDate);
    if (autoRepoMarket) {
        // The money lent against the collateral, and what it grows to by the
        // close at the deal's rate.
        const double rate = deal.FPrice;
        double open = 0, close = 0;
        if (deal.KredCnt == 0) {
            open = close = instrument ? AutoRepoAmount(*instrument, deal.Quantity) : 0;
        } else {
            // 98.1234 * 15 = 1471.851 is rounded to 1471.85; with no term that is the close volume
            // too, and the close price becomes 1471.85 / 15 = 98.1233.
            open = RoundTo(double(deal.ZOpenPrice) * deal.KredCnt, 2);
            close = days ? AutoRepoCloseVolume(deal.ZOpenPrice, rate, AccrualDays(*days), deal.KredCnt) : open;
        }
        v.OpenVolume = FloatToSpacedStr(open, 2);
        v.CloseVolume = FloatToSpacedStr(close, 2);
        v.OpenPrice = FloatToSpacedStr(deal.ZOpenPrice, 4);
        // A zero count leaves the price empty, as there is nothing to divide by.
        v.ClosePrice = deal.KredCnt ? FloatToSpacedStr(close / deal.KredCnt, 4) : std::string();
        v.Yield = FloatToSpacedStr(rate, 4) + " %";
        return v;
    }
    const double open = double(deal.RepoOpenPrice) != 0 ? double(deal.RepoOpenPrice) : double(deal.FPrice);
    const double close = deal.ClosePrice;
    v.OpenPrice = FloatToSpacedStr(open, 4);
    v.ClosePrice = FloatToSpacedStr(close, 4);
    v.OpenVolume = FloatToSpacedStr(Volume(deal, instrument, open), 2);
    v.CloseVolume = FloatToSpacedStr(Volume(deal, instrument, close), 2);
    v.Yield = days ? YieldText(RepoYield(open, close, *days)) : std::string();
    return v;
}

// Both the number and the account name must match, and the first match wins; n is cut to the
// stored count, so a larger one is harmless.
TRepoDeal* RequestedRepoDeal(uint32_t number, const std::string& accountCode, int n)
{
    const TReportDeals& chosen = ReportDeals();
    n = std::min({n, chosen.Count, TReportDeals::MaxDeals});
    for (int i = 0; i < n; ++i) {
        const TReportDeals::TDealRef& ref = chosen.Deals[size_t(i)];
        TItemGroup* group = TItemGroup::Find(ref.Gid);
        auto* deal = dynamic_cast<TRepoDeal*>(group ? group->FindItem(ref.Id) : nullptr);
        if (!deal || deal->Serial != number)
            continue;
        TItem* account = deal->TrdAcc();
        if (account && account->Name() == accountCode)
            return deal;
    }
    return nullptr;
}
