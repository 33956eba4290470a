#pragma once
#include "exchange/library_publisher.h"
#include "exchange/library_status.h"
#include "platform/host_slot.h"

// The session's reports to the trading API library (request statuses and
// published records), on the bound library, installed while this lives.
class TExchangeHosts {
public:
    explicit TExchangeHosts(TVornalisDLL& dll) : Status(dll), Publisher(dll) {}
    TExchangeHosts(const TExchangeHosts&) = delete;
    TExchangeHosts& operator=(const TExchangeHosts&) = delete;

private:
    TLibraryStatus Status;
    THostInstall<TTradeApiStatus> StatusInstall{SetTradeApiStatus, &Status};
    TLibraryPublisher Publisher;
    THostInstall<TTradeApiPublisher> PublisherInstall{SetTradeApiPublisher, &Publisher};
};
