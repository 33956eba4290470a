#pragma once
#include "core/values/fix.h"

#include <cstdint>
#include <string>

class TInstrument;
class TItem;

// What the summaries read of one deal record.
struct TDealFacts {
    uint32_t FirmID = 0;
    TItem* TrdAcc = nullptr;  // or none
    uint8_t Kind = 0;         // 0 a trade deal, else a direct deal
    int8_t State = 0;         // only state 0 counts
    uint32_t Serial = 0;
    uint8_t Direction = 0;
    int32_t Quantity = 0;
    TFix4 Price;
    TFix2 Volume;             // price times quantity
    std::string Text;
    // direct deals only
    std::string Counterparty;
    int32_t PayDate = 0;
    std::string DirText;
};

// Reads the facts of a deal record.  The deal records install it; the base
// is a program without them, where no record reads as a deal.
class TDealSource {
public:
    virtual ~TDealSource() = default;
    virtual bool Facts(TItem& /*deal*/, TDealFacts& /*facts*/) { return false; }
};
TDealSource* SetDealSource(TDealSource* source); // none restores the base
TDealSource& DealSource();

// Cursors of the summary reports; each starts before its first entry.
struct TSectorInstrCursor {
    int Index = -1;
    TInstrument* Instr = nullptr;
    TItem* Sector = nullptr;
};

struct TFirmSumCursor {
    int Index = -1;
    TItem* Firm = nullptr;
    TItem* TrdAcc = nullptr;  // none: every account
    bool TradeOnly = false;
    uint8_t Kind = 0;
    int32_t Qty0 = 0, Qty1 = 0; // direction 0, any other direction
    TFix2 Vol0, Vol1;
};

struct TDealCursor {
    int Index = -1;
    uint8_t Kind = 0;
    TItem* Firm = nullptr;
    uint32_t Serial = 0;
    uint8_t Direction = 0;
    int32_t Quantity = 0;
    TFix2 Volume;
    TFix4 Price;
    std::string TrdAccName, Text;
    std::string Counterparty, PayDate, DirText; // direct deals only
};

// The next instrument of the cursor's sector among all instruments.
bool NextSectorInstr(TSectorInstrCursor& cursor);
// The sums of the firm's live deals in the instrument, by direction; true
// when a deal matched.
bool SumFirmDeals(TInstrument& instrument, TFirmSumCursor& cursor);
// The next firm (group 4) with deals in the instrument, with its sums.
bool NextDealFirm(TInstrument& instrument, TFirmSumCursor& cursor);
// The next live deal of the cursor's firm and kind, with its facts.
bool NextFirmDeal(TInstrument& instrument, TDealCursor& cursor);
// A live deal of the kind belonging to the firm or trade account (any deal
// without an item).  Another kind of item raises.
bool HasDeal(TInstrument& instrument, TItem* item, uint8_t kind);
