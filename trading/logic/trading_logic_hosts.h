#pragma once
#include "trading/logic/extern_order_host.h"

// The trading logic's implementation of the outside programs' order hosts,
// installed while this lives.
class TTradingLogicHosts {
public:
    TTradingLogicHosts()
    {
        SetExternOrderHost(&ExternOrders);
        SetExternRepoHost(&ExternOrders);
        SetExternSatisfyHost(&ExternOrders);
    }
    ~TTradingLogicHosts()
    {
        SetExternSatisfyHost(nullptr);
        SetExternRepoHost(nullptr);
        SetExternOrderHost(nullptr);
    }
    TTradingLogicHosts(const TTradingLogicHosts&) = delete;
    TTradingLogicHosts& operator=(const TTradingLogicHosts&) = delete;

private:
    TRecordExternOrderHost ExternOrders;
};
