#pragma once
#include "records/market/instr_owner.h"

// A market: the top of the market tree, holding sectors.
class TMarket : public TInstrOwner {
public:
    using TInstrOwner::TInstrOwner;
    int16_t ObjType() override { return 17; }
    uint8_t WndType() override { return 1; }
    uint8_t ChildWndType() override { return 2; }
    void SetupOptions() override;
    void SetupColumns() override;
    bool InGroup(uint32_t gid) override { return gid == 2; }
    void RefreshChildren() override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    uint32_t CmdMask() override { return 0x0F003F05; }

    bool IsFutures() const { return Futures != 0; }
    bool Kred() const { return FKred != 0; }
    // 2 futures, 1 stock, 0 neither: matched against trade accounts.
    int MarketType() const { return Futures ? 2 : Stock ? 1 : 0; }
    const std::string& Code() const { return MarketCode; }

    // The command code a market command sends through its option, in place
    // of a dialog control.
    static inline uint8_t CommandVar = 0;

    uint8_t Stock = 0;
    std::string MarketCode;
    std::string AcntCode;
    uint8_t FKred = 0;           // automatic repo
    uint8_t Command = 0;
    uint8_t Futures = 0;
    uint8_t ReadOnlyFlag = 0;    // read and kept, meaning not given
};
