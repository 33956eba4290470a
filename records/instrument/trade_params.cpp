#include "records/instrument/trade_params.h"

#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_dlg_controls.h"

void TTradeParams::SetupOptions(TOpList* opList, TItem* owner)
{
    TInstrDlgControls& c = InstrDlgControls();
    TItem* r = owner;
    auto add = [opList](TOption* option) { opList->Add(option); };
    add(new TIDOption(r, &ContrCurr, 31, &c.ContrCurr));
    add(new TUINTOption(r, &Atom, 31, &c.Atom));
    add(new TUINTOption(r, &Lot, 31, &c.Lot));
    add(new TUINTOption(r, &Min, 31, &c.Min));
    add(new TUINTOption(r, &PriceZoom, 31, &c.PriceZoom));
    add(new TRadioOption(r, &PriceCalcWay, 31, &c.PriceCalcWay));
    add(new TRadioOption(r, &PriceCalcWay0, 31, &c.PriceCalcWay0));
    add(new TUCHAROption(r, &DaysClose, 31, &c.DaysClose));
    add(new TUCHAROption(r, &DaysCupon, 31, &c.DaysCupon));
    add(new TUINTOption(r, &Nmin, 31, &c.Nmin));
    add(new TUINTOption(r, &NminPlus, 31, &c.NminPlus));
    add(new TBoolOption(r, &Tplus, 31, &c.Tplus));
    add(new TBoolOption(r, &LimOrderEnabled, 31, &c.LimOrderEnabled));
    add(new TBoolOption(r, &TrdOrderEnabled, 31, &c.TrdOrderEnabled));
    add(new TBoolOption(r, &DirOrderEnabled, 31, &c.DirOrderEnabled));
    add(new TBoolOption(r, &DirOrderConfirm, 31, &c.DirOrderConfirm));
    add(new TBoolOption(r, &DirQuotEnabled, 31, &c.DirQuotEnabled));
    add(new TBoolOption(r, &RepoOrderEnabled, 31, &c.RepoOrderEnabled));
    add(new TBoolOption(r, &MaxOrderVolumeEnabled, 31, &c.MaxOrderVolumeEnabled));
    add(new TUINTOption(r, &MaxOrderVolume, 31, &c.MaxOrderVolume));
    add(new TBoolOption(r, &HiddenQtyEnabled, 31, &c.HiddenQtyEnabled));
    add(new TBoolOption(r, &WaitForBuyConfirm, 31, &c.WaitForBuyConfirm));
    add(new TBoolOption(r, &SaveOrderForNextTrade, 31, &c.SaveOrderForNextTrade));
    add(new TBoolOption(r, &CashLimitCheck, 31, &c.CashLimitCheck));
    add(new TBoolOption(r, &InstrLimitCheck, 31, &c.InstrLimitCheck));
    add(new TBoolOption(r, &SelfDealEnabled, 31, &c.SelfDealEnabled));
    add(new TUCHAROption(r, &VisualPrecision, 31, &c.VisualPrecision));
    add(new TFix4Option(r, &PriceStep, 31, &c.PriceStep));
    add(new TFix2Option(r, &CalcPriceDispPerc, 31, &c.CalcPriceDispPerc));
    add(new TFix2Option(r, &LastDealPriceDispPerc, 31, &c.LastDealPriceDispPerc));
    add(new TUCHAROption(r, &OpenPosLimitPerc, 31, &c.OpenPosLimitPerc));
    add(new TUINTOption(r, &NoLimOpenPosMax, 31, &c.NoLimOpenPosMax));
    add(new TFix4Option(r, &SwiftDiv, 31, &c.SwiftDiv));
    add(new TFix4Option(r, &BuyLim, 31, &c.BuyLim));
    add(new TFix4Option(r, &SellLim, 31, &c.SellLim));
    add(new TFix4Option(r, &CmsnAddFixed, 31, &c.CmsnAddFixed));
    add(new TFix4Option(r, &CmsnAddBrPerc, 31, &c.CmsnAddBrPerc));
    add(new TFix2Option(r, &SpreadAll, 15, &c.SpreadAll));
    add(new TFix2Option(r, &SpreadOne, 15, &c.SpreadOne));
    add(new TRadioOption(r, &CrossGroup, 31, &c.CrossGroup));
    add(new TIDOption(r, &CrossCurr, 31, &c.CrossCurr));
    add(new TBoolOption(r, &CuponBox, 31, &c.CuponBox));
    add(new TRadioOption(r, &CuponYear, 31, &c.CuponYear));
    add(new TBoolOption(r, &Dohod, 31, &c.Dohod));
    add(new TBoolOption(r, &VolContrExists, 31, &c.VolContrExists));
    add(new TBoolOption(r, &Veksel, 31, &c.Veksel));
    add(new TUINTOption(r, &MarketGroupI, 31, &c.MarketGroupI));
    add(new TTimeOption(r, &AuctionEnd, 15, &c.Hours, &c.Minutes));
}

TFix2 TTradeParams::ScaledVolume(double price, double quantity) const
{
    const double atom = Atom != 0 ? Atom : 1;
    const double zoom = PriceZoom != 0 ? PriceZoom : 1;
    return TFix2(price * quantity * atom / zoom);
}
