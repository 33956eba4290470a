#pragma once
#include <cstdint>

struct TData;
struct TDllRepoInfo;
class TItem;

// The connection the letters and the pending actions go out on.  The main
// window installs its implementation (SetLetterHost); the base class is a
// program with no connection: nothing is connected and frames handed to
// Send are dropped.
class TLetterHost {
public:
    virtual ~TLetterHost() = default;

    virtual bool IsConnected() { return false; }
    // The connection runs inside TLS: what arrives came through it.
    virtual bool IsSecure() { return false; }
    // Hands a frame to the socket while connected; drops it otherwise.
    virtual void Send(const TData& /*frame*/) {}
    // Closes the socket.
    virtual void CloseSocket() {}
};

// Installs the host (none restores the base); the caller keeps it alive.
TLetterHost* SetLetterHost(TLetterHost* host);
TLetterHost& LetterHost();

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
