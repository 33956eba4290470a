#pragma once
#include "records/instrument/instr_hosts.h"

// What an instrument reads of its sector, market and group of instruments,
// from the market records of this layer.
class TMarketRecordFacts : public TMarketFacts {
public:
    bool SectorClearing(TItem* sector) override;
    int SectorTPlus(TItem* sector) override;
    bool SectorIsKred(TItem* sector) override;
    uint32_t GroupMarketGroup(TItem* group) override;
    bool GroupIndexLess1(TItem* group) override;
    bool SectorBLimOrders(TItem* sector) override;
    bool SectorOpening(TItem* sector) override;
};
