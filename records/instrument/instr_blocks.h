#pragma once
#include "core/options/option_kinds.h"
#include "core/values/fix.h"
#include "core/values/short_text.h"

#include <cstdint>

// The instrument's fields that only some instruments set, in blocks of their
// own that an instrument makes when a letter or an edit sets one of their
// fields (TOnDemand): a market of thousands of shares keeps no bond terms.
// Each block runs widest first.

// The server's spare fields, which few markets fill.
struct TInstrExtra {
    TVP ExtraDeal;
    TFix4 ExtraPrice1;           // the opening yield
    TFix4 ExtraPrice2;
    TFix4 ExtraPrice3;
    TFix4 ExtraPrice4;
    TFix2 ExtraAmount1;
    TFix2 ExtraAmount2;
    int32_t ExtraInt1 = 0;
    int32_t ExtraInt2 = 0;
    int32_t ExtraInt3 = 0;
    int32_t ExtraInt4 = 0;       // not 0 in an auction state: repainted every second
    int32_t ExtraInt5 = 0;
    uint32_t ExtraCount1 = 0;
    uint32_t ExtraCount2 = 0;
    uint8_t ExtraByte = 0;

    friend bool operator==(const TInstrExtra&, const TInstrExtra&) = default;
};

// A bond's terms: its nominal, coupon and its schedule, accrued interest and
// the base rate of an indexed nominal.
struct TBondTerms {
    TFix4 CuponTax;              // annual coupon rate, percent
    TFix4 PayCnt;                // coupon payments a year
    TFix4 AccInt;                // accrued interest
    TFix4 Nominal;
    TFix4 koeff0;                // base rate of an indexed nominal
    TShortText Dates1;           // coupon schedule, stored form
    // Not carried in letters:
    TShortText DatesText;        // coupon schedule, working form
    int32_t LastPayDate = 0;
    int32_t NoAccrualDate = 0;
    int32_t NextPayDate = 0;
    int32_t Pdays = 0;
    int32_t Adays = 0;

    friend bool operator==(const TBondTerms&, const TBondTerms&) = default;
};

// Settlement and valuation: the conversion rate, the factors of SWIFT
// messages, the valuation and fixing prices, and a futures contract's
// settlement price, margin and price limits.
struct TSettleTerms {
    TFix4 Kurs;                  // conversion rate
    TFix4 MinMM;
    TFix4 KorrSwiftCnt;
    TFix4 KorrSwiftPrc;
    TFix4 Percent;
    TFix4 MarketPrice;
    TFix4 frankprice;
    TFix4 SettlePrice;
    TFix4 FirstMargin;
    TFix4 LimUp;
    TFix4 LimDown;

    friend bool operator==(const TSettleTerms&, const TSettleTerms&) = default;
};

// A placement's name and its trading accounts.
struct TPlacement {
    TShortText IPOName;
    TShortText IPOTrdAcc;
    TShortText IPOTrdAccF;

    friend bool operator==(const TPlacement&, const TPlacement&) = default;
};
