/*
 * Answers an instrument's questions about its sector and group by casting the plain item to the
 * record class and reading one value. When the cast gives no record, the answer is false or 0, so
 * callers need no check of their own.
 */
#include "records/market/market_facts.h"

#include "records/market/instr_group.h"
#include "records/market/sector.h"
#include "records/instrument/record_cast.h"

namespace {
// Asked for every quote line and order of a load.
TSector* AsSector(TItem* item) { return RecordCast<TSector>(item); }
TGroup* AsGroup(TItem* item) { return RecordCast<TGroup>(item); }
} // namespace

bool TMarketRecordFacts::SectorClearing(TItem* sector)
{
    TSector* s = AsSector(sector);
    // Clearing starts at 1 in a new sector record, so a sector not yet filled answers true while a
    // missing one answers false.
    return s && s->Clearing != 0;
}

int TMarketRecordFacts::SectorTPlus(TItem* sector)
{
    TSector* s = AsSector(sector);
    return s ? s->tplus_sec : 0;
}

bool TMarketRecordFacts::SectorIsKred(TItem* sector)
{
    TSector* s = AsSector(sector);
    return s && s->IsKred();
}

uint32_t TMarketRecordFacts::GroupMarketGroup(TItem* group)
{
    TGroup* g = AsGroup(group);
    return g ? g->MarketGroup() : 0;
}

bool TMarketRecordFacts::GroupIndexLess1(TItem* group)
{
    TGroup* g = AsGroup(group);
    return g && g->IndexLess1();
}

bool TMarketRecordFacts::SectorBLimOrders(TItem* sector)
{
    TSector* s = AsSector(sector);
    return s && s->BLimOrders();
}

bool TMarketRecordFacts::SectorOpening(TItem* sector)
{
    TSector* s = AsSector(sector);
    return s && s->Opening != 0;
}

