#pragma once
#include "trading/logic/extern_order_host.h"

// The trading logic's implementation of the outside programs' order host,
// installed while this lives.
class TTradingLogicHosts {
public:
    TTradingLogicHosts() { SetExternOrderHost(&ExternOrders); }
    ~TTradingLogicHosts() { SetExternOrderHost(nullptr); }
    TTradingLogicHosts(const TTradingLogicHosts&) = delete;
    TTradingLogicHosts& operator=(const TTradingLogicHosts&) = delete;

private:
    TRecordExternOrderHost ExternOrders;
};
