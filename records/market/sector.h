#pragma once
#include "records/instrument/trade_params.h"
#include "records/market/instr_owner.h"

// A sector of a market, holding groups of instruments, with the trading
// parameters its instruments start from and the commands that move all of
// its trading sessions at once.
class TSector : public TInstrOwner {
public:
    explicit TSector(TOpList* opList);
    TSector(uint32_t id, TItemGroup* group);
    int16_t ObjType() override { return 15; }
    uint8_t WndType() override { return 2; }
    uint8_t ChildWndType() override { return 3; }
    void SetupOptions() override;
    void SetupColumns() override;
    void RefreshChildren() override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    uint32_t CmdMask() override { return 0x0F000F05; }

    bool BLimOrders() const { return BLimOrderEnabled != 0; }
    // The automatic-repo flag of the owner market; false without one.
    bool IsKred() const;
    // Walks the sector's account group from the index on; the first account
    // of the firm becomes current and answers true.  Without a group of its
    // own the sector walks the trade accounts of its market's kind; without
    // that group either it raises.
    bool NextFirmAcc(int& index, TItem*& current, const TItem& firm) const;

    // The command code a sector command sends through its option, in place
    // of a dialog control.
    static inline uint8_t CommandVar = 0;

    uint32_t AccGID = 0;
    TItemGroup* AccGroup = nullptr;  // no option fills it: the trade accounts serve
    uint32_t RepoGID = 0;
    TItemGroup* RepoGroup = nullptr; // repo liabilities
    uint8_t Command = 0;
    uint8_t Blocked = 0;
    int8_t ClearingWay = 0;
    int8_t SecurityChar = 0;
    uint8_t Clearing = 1;
    uint8_t Opening = 1;
    std::string AccCode;
    uint8_t BLimOrderEnabled = 0;
    uint8_t Depoex = 0;
    uint32_t OrdWait = 0;
    uint32_t Nmax = 0;
    uint8_t Frank = 0;
    uint8_t NewFrank = 0;
    uint8_t tplus_sec = 0;           // settlement "T +" working days
    uint8_t newrules = 0;
    uint32_t RepoRestrict = 0;
    uint32_t RandomFrank = 0;
    uint8_t SpecTChk = 0;
    uint8_t SwopChk = 0;
    uint8_t StopStock = 0;
    uint32_t StopStockPers = 0;
    uint32_t FrankPers = 0;
    uint32_t AuctPers = 0;
    uint32_t TimeOut = 0;
    uint8_t DelaySettl = 0;
    TTradeParams Params;
};
