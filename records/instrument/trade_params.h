#pragma once
#include "core/values/fix.h"

#include <cstdint>

class TItem;
class TOpList;

// The trading parameters that a sector and an instrument both carry:
// quantities, order permissions, price limits, commission, currency and
// coupon settings.  The block is embedded in its owner record, and its 48
// options follow the owner's own in the owner's option list, so it travels
// in the owner's letters right after the owner's fields.  Every value is 0
// when built.
class TTradeParams {
public:
    TTradeParams() = default;
    TTradeParams(const TTradeParams&) = delete;
    TTradeParams& operator=(const TTradeParams&) = delete;

    // Appends the 48 options over the fields of the block that lies in the
    // owner class's member params.
    template <class R>
    static void SetupOptions(TOpList* opList, TTradeParams R::*params)
    {
        SetupOptions(opList, static_cast<TTradeParams TItem::*>(params));
    }
    static void SetupOptions(TOpList* opList, TTradeParams TItem::*params);
    // price * quantity * Atom / PriceZoom, Atom and PriceZoom taken as 1 when 0.
    TFix2 ScaledVolume(double price, double quantity) const;

    // Widest first: the block is kept by every instrument.
    TFix4 PriceStep = 0.0;
    TFix2 CalcPriceDispPerc = 0.0;
    TFix2 LastDealPriceDispPerc = 0.0;
    TFix4 SwiftDiv = 0.0;         // quantity divisor of SWIFT messages
    TFix4 BuyLim = 0.0;
    TFix4 SellLim = 0.0;
    TFix4 CmsnAddFixed = 0.0;
    TFix4 CmsnAddBrPerc = 0.0;
    TFix2 SpreadAll = 0.0;
    TFix2 SpreadOne = 0.0;
    uint32_t ContrCurr = 0;       // currency of trading (its id)
    uint32_t Atom = 0;            // standard quantity of the base asset
    uint32_t Lot = 0;
    uint32_t Min = 0;             // minimum quantity in an order
    uint32_t PriceZoom = 0;       // price scaling factor
    uint32_t Nmin = 0;            // auction: minimum waiting
    uint32_t NminPlus = 0;        // auction: additional waiting
    uint32_t MaxOrderVolume = 0;
    uint32_t NoLimOpenPosMax = 0;
    uint32_t CrossCurr = 0;       // currency of settlement (its id)
    uint32_t MarketGroupI = 0;    // own valuation group; 0: the group's applies
    int32_t AuctionEnd = 0;       // packed time: forced end of an auction
    int8_t PriceCalcWay = 0;      // how the opening price is set (0..3)
    int8_t PriceCalcWay0 = 0;     // previous average of the morning session (0..1)
    uint8_t DaysClose = 0;
    uint8_t DaysCupon = 0;
    uint8_t Tplus = 0;
    uint8_t LimOrderEnabled = 0;
    uint8_t TrdOrderEnabled = 0;
    uint8_t DirOrderEnabled = 0;
    uint8_t DirOrderConfirm = 0;
    uint8_t DirQuotEnabled = 0;
    uint8_t RepoOrderEnabled = 0;
    uint8_t MaxOrderVolumeEnabled = 0;
    uint8_t HiddenQtyEnabled = 0;
    uint8_t WaitForBuyConfirm = 0;
    uint8_t SaveOrderForNextTrade = 0;
    uint8_t CashLimitCheck = 0;
    uint8_t InstrLimitCheck = 0;
    uint8_t SelfDealEnabled = 0;
    uint8_t VisualPrecision = 0;  // decimals shown for prices, up to 4
    uint8_t OpenPosLimitPerc = 0;
    int8_t CrossGroup = 0;        // conversion: 0 none, 1 set rate, 2 exchange rate
    uint8_t CuponBox = 0;         // coupon bond
    int8_t CuponYear = 0;         // day-count method 0..5
    uint8_t Dohod = 0;            // prices are entered and shown as yields
    uint8_t VolContrExists = 0;
    uint8_t Veksel = 0;
};
