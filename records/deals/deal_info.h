#pragma once
#include "core/values/fix.h"

#include <cstdint>
#include <string>

class TDeal;
class TItem;

// The row cursor of the summary report of concluded deals: it walks the
// list of all deals and stops at each concluded sell deal of its sector and
// kind whose buy side is known.
struct TDealInfo {
    int Index = -1;
    TItem* Sector = nullptr;
    TDeal* Current = nullptr;
    uint8_t Kind = 0; // 0 exchange deals, 1 negotiated deals
    // the row
    uint32_t Serial = 0;
    uint32_t Quantity = 0;
    TFix2 Volume;
    TFix4 Price;
    std::string ExtCode, InstrName;
    std::string SellAccount, SellFirm, BuyAccount, BuyFirm;
};

// Moves the cursor to the next row; false at the end.
bool NextDealInfo(TDealInfo& cursor);

// Installs what the deal summaries and the trade accounts read of the deal
// records.
void InstallDealSources();
