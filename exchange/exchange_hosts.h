#pragma once
#include "exchange/library_full.h"
#include "exchange/library_publisher.h"
#include "exchange/library_status.h"
#include "platform/host_slot.h"

// The session's reports to the trading API library (request statuses and
// published records), on the bound library, installed while this lives.
class TExchangeHosts {
public:
    explicit TExchangeHosts(TVornalisDLL& dll) : Full(dll), Status(dll), Publisher(dll) {}
    TExchangeHosts(const TExchangeHosts&) = delete;
    TExchangeHosts& operator=(const TExchangeHosts&) = delete;

private:
    TLibraryFullReport Full;  // one report for the binding: each full table told once
    TLibraryStatus Status;
    THostInstall<TTradeApiStatus> StatusInstall{SetTradeApiStatus, &Status};
    TLibraryPublisher Publisher;
    THostInstall<TTradeApiPublisher> PublisherInstall{SetTradeApiPublisher, &Publisher};
};
