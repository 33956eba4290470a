#pragma once
#include "platform/host_slot.h"
#include "trading/logic/extern_order_host.h"

// The trading logic's implementation of the outside programs' order hosts,
// installed while this lives.
class TTradingLogicHosts {
public:
    TTradingLogicHosts() = default;
    TTradingLogicHosts(const TTradingLogicHosts&) = delete;
    TTradingLogicHosts& operator=(const TTradingLogicHosts&) = delete;

private:
    TRecordExternOrderHost ExternOrders;
    THostInstall<TExternOrderHost> OrderInstall{SetExternOrderHost, &ExternOrders};
    THostInstall<TExternRepoHost> RepoInstall{SetExternRepoHost, &ExternOrders};
    THostInstall<TExternSatisfyHost> SatisfyInstall{SetExternSatisfyHost, &ExternOrders};
};
