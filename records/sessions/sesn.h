#pragma once
#include "core/model/item.h"
#include "core/options/option_kinds.h"

#include <cstdint>

// One trading session of an instrument: a continuous trading session or an
// auction, with its date, times, counters and price summary.  Every field
// comes from the server.  An open session can be closed from its row.
class TSesn : public TItem {
public:
    static constexpr uint8_t kWndType = 19;

    TSesn(TOpList* opList, uint8_t kind);
    TSesn(uint32_t id, TItemGroup* group, uint8_t kind);

    bool Active() override { return Closed == 0; }
    uint32_t Color() override { return Closed == 0 ? 0xFF0000u : 0u; }
    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Instrument() override;
    uint8_t WndType() override { return kWndType; }
    std::string CmdText(int command) override;
    void DoCommand(int command) override;

    uint8_t Kind = 0;       // 0 trading session, 1 auction; never sent
    int32_t Date = 0;
    int32_t OpenTime = 0;
    int32_t CloseTime = 0;
    uint32_t Orders = 0;
    uint32_t Deals = 0;
    uint32_t Counter1 = 0;  // shown nowhere
    uint32_t Counter2 = 0;  // shown nowhere
    uint32_t FirmsOrders = 0;
    uint32_t FirmsDeals = 0;
    uint8_t Closed = 0;

private:
    TItem* FInstrument = nullptr;
    uint32_t FInstrumentID = 0;
};

class TTrdSesn : public TSesn {
public:
    static constexpr int16_t kObjType = 67;
    explicit TTrdSesn(TOpList* opList) : TSesn(opList, 0) {}
    TTrdSesn(uint32_t id, TItemGroup* group) : TSesn(id, group, 0) {}
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }

    TFix4 OpenPrice;
    TVP First, Last, Min, Max;
    uint32_t TotalQty = 0;
    TFix2 TotalVol;
    uint32_t OtherQty = 0;  // shown nowhere
    TFix2 OtherVol;         // shown nowhere
    TFix4 BestAsk;
    TFix4 BestBid;
};

class TAucSesn : public TSesn {
public:
    static constexpr int16_t kObjType = 68;
    explicit TAucSesn(TOpList* opList) : TSesn(opList, 1) {}
    TAucSesn(uint32_t id, TItemGroup* group) : TSesn(id, group, 1) {}
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }

    TVP Market;
    TFix2 MarketVol;
};

void RegisterSessionClasses();
