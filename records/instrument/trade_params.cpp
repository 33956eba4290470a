#include "records/instrument/trade_params.h"

#include "core/options/op_list.h"
#include "core/options/option_kinds.h"

void TTradeParams::SetupOptions(TOpList* opList, TItem* owner)
{
    TItem* r = owner;
    auto add = [opList](TOption* option) { opList->Add(option); };
    add(new TIDOption(r, &ContrCurr, 31, kSent));
    add(new TUINTOption(r, &Atom, 31, kSent));
    add(new TUINTOption(r, &Lot, 31, kSent));
    add(new TUINTOption(r, &Min, 31, kSent));
    add(new TUINTOption(r, &PriceZoom, 31, kSent));
    add(new TRadioOption(r, &PriceCalcWay, 31, kSent));
    add(new TRadioOption(r, &PriceCalcWay0, 31, kSent));
    add(new TUCHAROption(r, &DaysClose, 31, kSent));
    add(new TUCHAROption(r, &DaysCupon, 31, kSent));
    add(new TUINTOption(r, &Nmin, 31, kSent));
    add(new TUINTOption(r, &NminPlus, 31, kSent));
    add(new TBoolOption(r, &Tplus, 31, kSent));
    add(new TBoolOption(r, &LimOrderEnabled, 31, kSent));
    add(new TBoolOption(r, &TrdOrderEnabled, 31, kSent));
    add(new TBoolOption(r, &DirOrderEnabled, 31, kSent));
    add(new TBoolOption(r, &DirOrderConfirm, 31, kSent));
    add(new TBoolOption(r, &DirQuotEnabled, 31, kSent));
    add(new TBoolOption(r, &RepoOrderEnabled, 31, kSent));
    add(new TBoolOption(r, &MaxOrderVolumeEnabled, 31, kSent));
    add(new TUINTOption(r, &MaxOrderVolume, 31, kSent));
    add(new TBoolOption(r, &HiddenQtyEnabled, 31, kSent));
    add(new TBoolOption(r, &WaitForBuyConfirm, 31, kSent));
    add(new TBoolOption(r, &SaveOrderForNextTrade, 31, kSent));
    add(new TBoolOption(r, &CashLimitCheck, 31, kSent));
    add(new TBoolOption(r, &InstrLimitCheck, 31, kSent));
    add(new TBoolOption(r, &SelfDealEnabled, 31, kSent));
    add(new TUCHAROption(r, &VisualPrecision, 31, kSent));
    add(new TFix4Option(r, &PriceStep, 31, kSent));
    add(new TFix2Option(r, &CalcPriceDispPerc, 31, kSent));
    add(new TFix2Option(r, &LastDealPriceDispPerc, 31, kSent));
    add(new TUCHAROption(r, &OpenPosLimitPerc, 31, kSent));
    add(new TUINTOption(r, &NoLimOpenPosMax, 31, kSent));
    add(new TFix4Option(r, &SwiftDiv, 31, kSent));
    add(new TFix4Option(r, &BuyLim, 31, kSent));
    add(new TFix4Option(r, &SellLim, 31, kSent));
    add(new TFix4Option(r, &CmsnAddFixed, 31, kSent));
    add(new TFix4Option(r, &CmsnAddBrPerc, 31, kSent));
    add(new TFix2Option(r, &SpreadAll, 15, kSent));
    add(new TFix2Option(r, &SpreadOne, 15, kSent));
    add(new TRadioOption(r, &CrossGroup, 31, kSent));
    add(new TIDOption(r, &CrossCurr, 31, kSent));
    add(new TBoolOption(r, &CuponBox, 31, kSent));
    add(new TRadioOption(r, &CuponYear, 31, kSent));
    add(new TBoolOption(r, &Dohod, 31, kSent));
    add(new TBoolOption(r, &VolContrExists, 31, kSent));
    add(new TBoolOption(r, &Veksel, 31, kSent));
    add(new TUINTOption(r, &MarketGroupI, 31, kSent));
    add(new TTimeOption(r, &AuctionEnd, 15, kSent));
}

TFix2 TTradeParams::ScaledVolume(double price, double quantity) const
{
    const double atom = Atom != 0 ? Atom : 1;
    const double zoom = PriceZoom != 0 ? PriceZoom : 1;
    return TFix2(price * quantity * atom / zoom);
}
