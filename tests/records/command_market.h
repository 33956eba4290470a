#pragma once
// The tree the schedule's commands act on: market 1 > sector 2 >
// instrument 3; and the schedule's own group, which is returned.
#include "core/model/item_group.h"
#include "records/owner_record.h"
#include "records/schedule/command.h"

inline TItemGroup* MakeCommandMarket()
{
    auto* markets = new TItemGroup(2, 1, nullptr);
    auto* market = new TOwnerRecord(1, markets, 20, 1, "M");
    markets->Add(market);
    auto* sectors = new TItemGroup(200, 2, market);
    market->AddChildGroup(sectors);
    auto* sector = new TOwnerRecord(2, sectors, 21, 2, "S");
    sectors->Add(sector);
    auto* instruments = new TItemGroup(201, 4, sector);
    sector->AddChildGroup(instruments);
    instruments->Add(new TOwnerRecord(3, instruments, 48, 4, "I"));
    return new TItemGroup(TCommand::kGID, TCommand::kWndType, nullptr);
}
