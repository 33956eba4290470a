#pragma once
#include <cstdint>

struct TDllRepoInfo;

// The statuses of requests made on behalf of the trading API library.  Its
// binding installs the implementation (SetTradeApiStatus); the base is a
// program with no library bound, where no request record waits for a status.
class TTradeApiStatus {
public:
    virtual ~TTradeApiStatus() = default;
    virtual void putOrderStatus(int32_t /*key*/, int32_t /*status*/) {}
    virtual void putDelOrderStatus(int32_t /*key*/, int32_t /*status*/) {}
    virtual void putRepoConfirmStatus(int32_t /*key*/, int32_t /*status*/) {}
    virtual void putTransitStatus(int32_t /*key*/, int32_t /*status*/) {}
    virtual void putDealConfirmStatus(int32_t /*key*/, int32_t /*status*/) {}
    virtual void putTransitConfirmStatus(int32_t /*key*/, int32_t /*status*/) {}
    // Publishes a repo obligation.  A full table of the library is the
    // binding's to report; it never costs the workstation the record.
    virtual void putRepoInfoARM(const TDllRepoInfo& /*rec*/) {}
};

TTradeApiStatus* SetTradeApiStatus(TTradeApiStatus* status);
TTradeApiStatus& TradeApiStatus();
