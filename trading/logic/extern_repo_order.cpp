#include "trading/logic/extern_repo_order.h"

#include "core/log/syslog.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/model/session_values.h"
#include "core/values/fix.h"
#include "platform/host_slot.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "records/valuation/mprice.h"
#include "session/letter_host.h"
#include "trading/logic/extern_order.h"
#include "trading/logic/repo_values.h"
#include "trading/logic/transit_calc.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

TExternRepoHost noRepo;
THostSlot<TExternRepoHost> repoHost{noRepo};

constexpr int32_t kNoInstrument = 2000;

int32_t externRepoOrderAnswer(int32_t key, int32_t status)
{
    TradeApiStatus().putOrderStatus(key, status);
    return status;
}

// A value a 4-decimal field can carry.
bool aNumber(double value) { return std::isfinite(value) && std::fabs(value) < 1e9; }

bool calendarDate(int32_t packed) { return RepoDays(packed, packed).has_value(); }

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The order's prices and volumes, as the dialog computes them.
struct TRepoTerms {
    double OpenPrice = 0, ClosePrice = 0, VolContr = 0, CloseVolume = 0;
    uint32_t ZalogCnt = 0, CollateralID = 0;
};

double volume(TInstrument& instrument, int currGrp, uint32_t quantity, double price)
{
    return RoundFix(currGrp == 1 ? instrument.CalcKursVolume(quantity, price)
                                 : instrument.CalcPriceVolume(quantity, price),
                    2);
}

TRepoTerms repoMarketTerms(TInstrument& instrument, const TExternRepoRequest& r, int days)
{
    TRepoTerms t;
    const int year = RepoYearLength(IsLeapYear());
    t.OpenPrice = RoundTo(RepoOpenPrice(double(instrument.Settle().MarketPrice), r.SupportKoeff), 4);
    t.ClosePrice = RoundTo(RepoClosePrice(t.OpenPrice, r.RepoTax, AccrualDays(days), year),
                           instrument.VisualPrecision());
    t.VolContr = volume(instrument, r.CurrGrp, r.Quantity, t.OpenPrice);
    // The closing leg is valued as the opening one: the same correction and
    // Atom, the price of the close.
    t.CloseVolume = volume(instrument, r.CurrGrp, r.Quantity, t.ClosePrice);
    return t;
}

TRepoTerms autoRepoTerms(TInstrument& instrument, const TExternRepoRequest& r, const TCollateralValue& c,
                         int days)
{
    TRepoTerms t;
    t.OpenPrice = t.ClosePrice = r.Price;
    if (!c.Valid) {
        t.VolContr = RoundFix(AutoRepoAmount(instrument, r.Quantity), 2);
        t.CloseVolume = t.VolContr;
        return t;
    }
    t.ZalogCnt = c.Count;
    t.CollateralID = c.InstrID;
    t.VolContr = RoundFix(c.Count * c.Price, 2);
    t.CloseVolume = RoundFix(AutoRepoCloseVolume(c.Price, r.Price, AccrualDays(days), c.Count), 2);
    return t;
}

} // namespace

bool TExternRepoHost::SendRepoCreate(std::unique_ptr<TRepoOrder>, int32_t) { return false; }

TExternRepoHost* SetExternRepoHost(TExternRepoHost* h) { return repoHost.Install(h); }
TExternRepoHost& ExternRepoHost() { return repoHost(); }

int32_t PutExternRepoOrder(TInstrument& instrument, const TExternRepoRequest& request)
{
    if (!CurUserDll())
        return kRepoNothing;
    // An instrument without its sector cannot be valued: answered as not
    // found rather than raised out of the library's poll.
    auto* sector = dynamic_cast<TSector*>(instrument.Sector());
    if (!sector)
        return externRepoOrderAnswer(request.Key, kNoInstrument);
    TExternRepoRequest r = request;
    const bool kred = sector->IsKred();
    if ((kred && SameFix4(&r.Price, 0)) || r.Quantity == 0)
        return externRepoOrderAnswer(r.Key, kRepoZeroPriceOrQuantity);
    const uint32_t trdAcc = ExternOrderHost().FindTrdAcc(instrument, r.TrdAcc);
    if (trdAcc == 0)
        return externRepoOrderAnswer(r.Key, kRepoNoTrdAcc);

    // The close date: fixed by the term on an auto-repo market, the
    // request's own elsewhere.
    const int32_t trade = Session().PackedTradeDate;
    const int32_t close = kred ? TransitCloseDate(instrument.KredDays) : r.CloseDate;
    TCollateralValue collateral;
    if (kred) {
        TMtable* row = nullptr;
        for (const TCollateralChoice& choice : AutoRepoCollateral(instrument, close))
            if (choice.Row->ID() == r.CollateralID) {
                row = choice.Row;
                break;
            }
        if (!row && r.Direction == 0)
            return externRepoOrderAnswer(r.Key, kRepoNoCollateral);
        // A listed collateral that does not value would send a buy without one.
        collateral = ValueCollateral(instrument, row, r.Quantity, close, TDtmTest::YieldMethodOnly);
        if (!collateral.Valid && r.Direction == 0)
            return externRepoOrderAnswer(r.Key, kRepoNoCollateral);
    }
    // A direction other than buy or sell, or a number that is none, would
    // go out as a wrong order.
    if (r.Direction > 1)
        return externRepoOrderAnswer(r.Key, kExternSideDenied);
    if (!aNumber(r.RepoTax) || !aNumber(r.SupportKoeff) || !aNumber(r.RiskLevel) || (kred && !aNumber(r.Price)))
        return externRepoOrderAnswer(r.Key, kRepoBadRate);
    // The rates, and the auto-repo price, as the instrument shows prices.
    const int precision = instrument.VisualPrecision();
    r.RepoTax = RoundTo(r.RepoTax, precision);
    r.SupportKoeff = RoundTo(r.SupportKoeff, precision);
    r.RiskLevel = RoundTo(r.RiskLevel, precision);
    if (kred)
        r.Price = RoundTo(r.Price, precision);

    SysLog(std::string("Extern repo-order (") + (r.Direction == 0 ? "Buy " : "Sell ") + instrument.NameText().Str() +
           ", " + numberText(r.RepoTax) + ", " + std::to_string(r.Quantity) + ")");
    const uint32_t firm = r.Firm.empty() ? 0 : ExternOrderHost().FindFirm(r.Firm);
    if (!kred && firm == 0)
        return externRepoOrderAnswer(r.Key, kRepoNoFirm);
    // A close date that is no calendar date or not after the trading day
    // would go out with a closing price of no term.
    if (!kred && (!calendarDate(close) || close <= trade))
        return externRepoOrderAnswer(r.Key, kRepoBadDate);
    const int days = RepoDays(trade, close).value_or(0);
    const TRepoTerms terms = kred ? autoRepoTerms(instrument, r, collateral, days)
                                  : repoMarketTerms(instrument, r, days);

    std::unique_ptr<TRepoOrder> order(
        dynamic_cast<TRepoOrder*>(TItemReg::NewItem(TRepoOrder::kObjType, 0, instrument.OrderGroup)));
    if (!order)
        return externRepoOrderAnswer(r.Key, kRepoNotLoggedOn);
    order->InstrID = instrument.ID();
    order->TrdAccID = trdAcc;
    order->Direction = int8_t(r.Direction);
    order->FPrice = TFix4(terms.OpenPrice);
    order->Quantity = r.Quantity;
    order->Fiz = r.Fiz;
    order->Ord = r.Key;
    order->MO = 1;
    order->VolContr = TFix4(terms.VolContr);
    order->CounterpartyFirmID = firm;
    order->ClosePrice = TFix4(terms.ClosePrice);
    order->CloseDate = close;
    order->CurrencyGroup = int8_t(r.CurrGrp);
    order->AutoRepoInstrID = terms.CollateralID;
    order->ZalogCnt = terms.ZalogCnt;
    order->SupportKoeff = TFix4(r.SupportKoeff);
    order->RiskLevel = TFix4(r.RiskLevel);
    order->RepoTax = TFix4(r.RepoTax);
    order->CloseVolume = TFix4(terms.CloseVolume);
    if (!repoHost().SendRepoCreate(std::move(order), r.Key))
        return externRepoOrderAnswer(r.Key, kRepoNotLoggedOn);
    return kRepoSent;
}
