#include "records/record_classes.h"

#include "core/model/item.h"
#include "records/instrument/instrument.h"
#include "records/market/currency.h"
#include "records/market/depo_msg.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"

void RegisterRecordClasses()
{
    RegisterItemClass<TCurInstr>();
    RegisterItemClass<TMarket>();
    RegisterItemClass<TSector>();
    RegisterItemClass<TGroup>();
    RegisterItemClass<TCurr>();
    RegisterItemClass<TDepoMsg>();
}
