/*
 * Holds the arithmetic of repo orders and the choice of collateral for auto-repo. The first
 * functions are plain formulas linking prices, rate and days, giving none where a division or a
 * result would make no sense. AutoRepoCollateral lists the table rows that suit an instrument and
 * close date; ValueCollateral then prices one such row and uses AutoRepoAmount and CoveringCount
 * to find how many pieces cover the amount. Both match a row to its instrument by name, under
 * slightly different conditions.
 */
#include "trading/logic/repo_values.h"

#include "core/columns/column.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/values/tdatetime.h"
#include "core/values/fix.h"
#include "records/instrument/instrument.h"
#include "records/market/market_facts.h"
#include "records/repo/repo_info.h"
#include "records/valuation/mprice.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kMtableGID = 21;
constexpr int kNameColumn = 9, kDaysLeftColumn = 33;

std::string columnText(TItem& row, int column)
{
    const TColumnRef c = row.FindCol(column);
    return c ? c->Contents() : std::string();
}

bool hasValuationGroup(TInstrument& i)
{
    return i.MarketGroup() != 0 || MarketFacts().GroupMarketGroup(i.Owner()) != 0;
}

} // namespace

int RepoYearLength(bool leapTradeYear) { return leapTradeYear ? 366 : 365; }

std::optional<int> RepoDays(int32_t openDate, int32_t closeDate)
{
    TDateTime open, close;
    // A packed date has the year from bit 16 up, the month in the next byte and the day in the
    // lowest.
    if (!TryEncodeDate(openDate >> 16, (openDate >> 8) & 0xFF, openDate & 0xFF, open) ||
        !TryEncodeDate(closeDate >> 16, (closeDate >> 8) & 0xFF, closeDate & 0xFF, close))
        return std::nullopt;
    return int(std::trunc(double(close) - double(open)));
}

double RepoOpenPrice(double marketPrice, double supportKoeff) { return marketPrice * (supportKoeff / 100 + 1); }

double RepoClosePrice(double openPrice, double rate, int days, int yearLength)
{
    // Opening at 100 with a rate of 10 for 73 days of a 365-day year closes at 102.
    return openPrice + rate / 100 * openPrice * days / yearLength;
}

std::optional<double> RepoRealRate(double openPrice, double closePrice, int days, int yearLength)
{
    if (openPrice == 0 || days == 0)
        return std::nullopt;
    // The reverse of RepoClosePrice: 100 to 102 in 73 of 365 days gives back 10.
    const double rate = (closePrice - openPrice) * yearLength / (openPrice * days) * 100;
    return std::isfinite(rate) ? std::optional<double>(rate) : std::nullopt;
}

std::optional<double> RepoYield(double openPrice, double closePrice, int days)
{
    if (days < 1 || openPrice <= 0 || closePrice < 0)
        return std::nullopt;
    // 36500 is 100 per cent times a fixed year of 365 days, so leap years make no difference here,
    // unlike in RepoRealRate.
    const double yield = (closePrice - openPrice) / openPrice * 36500 / days;
    return std::isfinite(yield) ? std::optional<double>(yield) : std::nullopt;
}

std::string YieldText(std::optional<double> yield)
{
    return yield ? FloatToSpacedStr(*yield, 4) + " %" : std::string();
}

double AutoRepoAmount(const TInstrument& repo, uint32_t quantity)
{
    return std::trunc(double(quantity) * repo.Params.Atom * repo.KorrSwiftCntFactor());
}

std::optional<uint32_t> CoveringCount(double amount, double unitPrice)
{
    // Written as a negation so that a NaN price is refused too.
    if (!(unitPrice > 0) || !std::isfinite(amount) || amount < 0)
        return std::nullopt;
    const double whole = std::trunc(amount / unitPrice);
    // Rounds up by comparing products: amount 1000 at 300 gives whole 3, and as 900 falls short
    // the count is 4; amount 900 stays at 3.
    const double count = whole + (amount > whole * unitPrice ? 1 : 0);
    if (!std::isfinite(count) || count > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return uint32_t(count);
}

double AutoRepoCloseVolume(double unitPrice, double rate, int days, uint32_t count)
{
    // The unit's closing price is rounded before it is multiplied, so the volume is a whole number
    // of equal rounded prices.
    return RoundTo(unitPrice + unitPrice * rate * days / 36500, 4) * count;
}

bool CollateralOutOfTerm(int32_t endOfCirculation, int32_t nextCoupon, bool couponBond, int32_t tradeDate,
                         int32_t closeDate)
{
    const int32_t a = endOfCirculation, b = nextCoupon;
    if (a == 0)
        return false;
    if (!couponBond && a <= closeDate)
        return true;
    // Either date falling between the end of circulation and a later coupon date, ends included,
    // rules the collateral out: end on day 10, coupon on day 20 and close on day 15 do.
    return a < b && ((a <= tradeDate && tradeDate <= b) || (a <= closeDate && closeDate <= b));
}

std::vector<TCollateralChoice> AutoRepoCollateral(TInstrument& repo, int32_t closeDate)
{
    std::vector<TCollateralChoice> list;
    TItemGroup* table = TItemGroup::Find(kMtableGID);
    TItem* sector = repo.Sector();
    const uint32_t group = repo.Owner() ? repo.Owner()->ID() : 0;
    if (!table || !sector)
        return list;
    for (int i = 0; i < table->GetCount(); ++i) {
        auto* row = dynamic_cast<TMtable*>(table->Item(i));
        // A row with GroupID 0 serves every group of its sector; any other must match the group of
        // the repo instrument.
        if (!row || row->SectorID != sector->ID() || (row->GroupID != 0 && row->GroupID != group))
            continue;
        const std::string name = row->InstrName();
        TInstrument* collateral = nullptr;
        for (TInstrument* in : AllInstruments())
            if (in && in->NameText() == name) {
                collateral = in;
                break;
            }
        if (!collateral || CollateralOutOfTerm(collateral->CirculationEnd, collateral->Bond().NextPayDate,
                                               collateral->Params.CuponBox != 0, Session().PackedTradeDate,
                                               closeDate))
            continue;
        std::string text = columnText(*row, kNameColumn);
        if (text.size() < 10)
            text.resize(10, ' ');
        const std::string days = columnText(*row, kDaysLeftColumn);
        if (!days.empty())
            text += " DTM " + days;
        // Listing has a side effect: each row that makes the list loses its changed mark, skipped
        // rows keep theirs.
        row->SetChangedMark(false);
        list.push_back({row, text});
    }
    return list;
}

TCollateralValue ValueCollateral(TInstrument& repo, TMtable* row, uint32_t quantity, int32_t closeDate,
                                 TDtmTest dtm)
{
    TCollateralValue v;
    if (!row)
        return v;
    const std::string name = row->InstrName();
    TInstrument* collateral = nullptr;
    // Unlike the listing, this search passes over namesakes that have no valuation group, so it
    // may settle on a different instrument.
    for (TInstrument* in : AllInstruments())
        if (in && in->NameText() == name && hasValuationGroup(*in)) {
            collateral = in;
            break;
        }
    // Without valuation parameters the collateral has no price to lend on.
    const TMpriceRow* params = collateral ? collateral->FindMprice() : nullptr;
    if (!params)
        return v;
    const TMprice* source = TMprice::Of(params);
    // 30 days to close less 5 Rdays less 7 KredDays leaves 18; without a source row nothing is
    // taken off for Rdays.
    const int64_t left = int64_t(collateral->DaysToClose) - (source ? source->Rdays : 0) - repo.KredDays;
    if (left <= 0 && (dtm == TDtmTest::Always || params->Nway == 0)) {
        v.PriceText = "Wrong DTM";
        return v;
    }
    const double price = collateral->CalcMprice(closeDate, repo.KredDays, false);
    if (price == 0)
        return v;
    // Set before the count is known, so a price text can come back with no valid count; callers
    // have to look at Valid.
    v.PriceText = FloatToSpacedStr(price, 4);
    const std::optional<uint32_t> count = CoveringCount(AutoRepoAmount(repo, quantity), price);
    if (!count)
        return v;
    v.Valid = true;
    v.Count = *count;
    v.InstrID = collateral->ID();
    v.Price = price;
    return v;
}

TRepoInfo* ObligationOfDeal(uint32_t dealNumber)
{
    // Number 0 is answered at once, since the search would otherwise match an obligation whose
    // opening or closing deal is still 0.
    if (dealNumber == 0)
        return nullptr;
    for (TRepoInfo* info : TRepoInfo::List())
        if (info->ID() != 0 && (uint32_t(info->OpenDeal) == dealNumber || uint32_t(info->CloseDeal) == dealNumber))
            return info;
    return nullptr;
}
