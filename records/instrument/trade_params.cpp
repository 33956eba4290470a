/*
 * Gives a record that embeds the trading parameters its options for them, and works out the money
 * volume of a price and a quantity. An owner's option setup comes here through the header's
 * template, which turns the owner's member pointer into one of TItem. Each option then reaches its
 * value by two steps, the block within the record and the field within the block. The volume reads
 * Atom and PriceZoom from that same block, so it depends on what was last stored there.
 */
#include "records/instrument/trade_params.h"

#include "core/options/op_list.h"
#include "core/options/option_kinds.h"

// params must name a block that really lies in the records the list is used with: the cast from
// the owner's class is unchecked, and following the pointer on another kind of TItem is undefined
// behaviour.
void TTradeParams::SetupOptions(TOpList* opList, TTradeParams TItem::*params)
{
    // The order of these calls is the order on the wire, so an option moved, dropped or inserted
    // shifts those after it. The fields themselves are declared by width, in another order.
    auto add = [opList](TOption* option) { opList->Add(option); };
    add(new TIDOption({params, &TTradeParams::ContrCurr}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::Atom}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::Lot}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::Min}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::PriceZoom}, 31, kSent));
    add(new TRadioOption({params, &TTradeParams::PriceCalcWay}, 31, kSent));
    add(new TRadioOption({params, &TTradeParams::PriceCalcWay0}, 31, kSent));
    add(new TUCHAROption({params, &TTradeParams::DaysClose}, 31, kSent));
    add(new TUCHAROption({params, &TTradeParams::DaysCupon}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::Nmin}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::NminPlus}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::Tplus}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::LimOrderEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::TrdOrderEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::DirOrderEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::DirOrderConfirm}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::DirQuotEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::RepoOrderEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::MaxOrderVolumeEnabled}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::MaxOrderVolume}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::HiddenQtyEnabled}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::WaitForBuyConfirm}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::SaveOrderForNextTrade}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::CashLimitCheck}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::InstrLimitCheck}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::SelfDealEnabled}, 31, kSent));
    add(new TUCHAROption({params, &TTradeParams::VisualPrecision}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::PriceStep}, 31, kSent));
    add(new TFix2Option({params, &TTradeParams::CalcPriceDispPerc}, 31, kSent));
    add(new TFix2Option({params, &TTradeParams::LastDealPriceDispPerc}, 31, kSent));
    add(new TUCHAROption({params, &TTradeParams::OpenPosLimitPerc}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::NoLimOpenPosMax}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::SwiftDiv}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::BuyLim}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::SellLim}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::CmsnAddFixed}, 31, kSent));
    add(new TFix4Option({params, &TTradeParams::CmsnAddBrPerc}, 31, kSent));
    add(new TFix2Option({params, &TTradeParams::SpreadAll}, 15, kSent));
    add(new TFix2Option({params, &TTradeParams::SpreadOne}, 15, kSent));
    add(new TRadioOption({params, &TTradeParams::CrossGroup}, 31, kSent));
    add(new TIDOption({params, &TTradeParams::CrossCurr}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::CuponBox}, 31, kSent));
    add(new TRadioOption({params, &TTradeParams::CuponYear}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::Dohod}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::VolContrExists}, 31, kSent));
    add(new TBoolOption({params, &TTradeParams::Veksel}, 31, kSent));
    add(new TUINTOption({params, &TTradeParams::MarketGroupI}, 31, kSent));
    add(new TTimeOption({params, &TTradeParams::AuctionEnd}, 15, kSent));
}

TFix2 TTradeParams::ScaledVolume(double price, double quantity) const
{
    // Zero counts as unset: taken literally, a zero Atom would make the volume 0 and a zero
    // PriceZoom would divide by zero.
    const double atom = Atom != 0 ? Atom : 1;
    const double zoom = PriceZoom != 0 ? PriceZoom : 1;
    // Price 98.5, quantity 10, Atom 1000 and PriceZoom 100 give 985000 / 100 = 9850; with both
    // unset the result is 985. The product is formed in double, so it cannot wrap as 32-bit
    // integers would.
    return TFix2(price * quantity * atom / zoom);
}
