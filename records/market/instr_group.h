#pragma once
#include "records/market/instr_owner.h"

// A group of instruments inside a sector; its valuation group decides which
// of its instruments have valuation rows.
class TGroup : public TInstrOwner {
public:
    using TInstrOwner::TInstrOwner;
    int16_t ObjType() override { return 46; }
    uint8_t WndType() override { return 3; }
    uint8_t ChildWndType() override { return 4; }
    void SetupOptions() override;
    void SetupColumns() override;
    void ReadFrom(TLetter& letter, uint32_t flag) override;

    uint32_t MarketGroup() const { return FMarketGroup; }
    bool IndexLess1() const { return FIndexLess1 != 0; }

    int8_t SwiftCode = 0;
    uint32_t FMarketGroup = 0;
    uint8_t ChkObj = 0;
    uint8_t FIndexLess1 = 0;     // indexation may not fall below 1
    uint8_t Category1 = 0;
    uint32_t StopCat1 = 0;
    int8_t ReadOnlyByte = 0;     // read and kept, meaning not given
};
