#pragma once
#include <cstdint>
#include <string>

struct TDllRepoInfo;
class TItem;

// What the letters and the pending actions need of the main window and of
// the parts of the workstation built on top of them (the connection is
// asked through ConnectionLink()).  The main window installs its
// implementation (SetLetterHost); the base class is a program with no main
// window: posted commands reach no window and no dialog opens.
class TLetterHost {
public:
    virtual ~TLetterHost() = default;

    // ---- commands ----------------------------------------------------------
    // The user commands the main window posts itself.
    virtual void PostConnect() {}
    virtual void PostDisconnect() {}
    virtual void PostLogin() {}  // show the login dialog
    virtual void PostLogon() {}  // a user is logged on: start the groups

    // ---- main window -------------------------------------------------------
    // The password entered for the running login.
    virtual std::string Password() { return {}; }
    // The server's clock from a time answer.
    virtual void SetTime(int32_t /*packedDate*/, int32_t /*packedTime*/) {}
    virtual void SetCaption() {}
    virtual void CloseAllWindows() {}
    // The screen refresh (it also asks for the server's time).
    virtual void MIRefreshClick() {}
    virtual void MIConnOptClick() {}  // the connection settings dialog
    virtual void MIConnectClick() {}  // connect again
    // The outdated-version notice, shown modally.
    virtual void ShowUpdateOpt() {}
    // Key generation for a new client: the form makes the user's own keys.
    virtual void CreateGenerateKeysForm(const std::string& /*nick*/) {}
    virtual void CloseGenerateKeysForm() {}
    // The user's certificate for an SSL login has been stored: switch the
    // connection to SSL and log in.
    virtual void CreateSSLSession() {}
    // The OpenSSL version text for the system log.
    virtual std::string SslVersionText() { return {}; }
    // The current instrument's allowed price deviations in percent; false
    // when there is no current instrument.
    virtual bool CurInstrDispPerc(double& /*calcPrice*/, double& /*lastDealPrice*/) { return false; }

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
