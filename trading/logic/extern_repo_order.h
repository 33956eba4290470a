#pragma once
// Repo orders that outside programs leave in the trading API library: the
// order is built from the request alone as a repo order record, checked as
// the repo order dialog checks its entry, and sent through the record's
// option list.  No dialog is shown, read or changed.
#include <cstdint>
#include <memory>
#include <string>

class TInstrument;
class TRepoOrder;

// A repo order request as the library's record carries it.
struct TExternRepoRequest {
    uint8_t Direction = 0;     // 0 buy, 1 sell
    uint32_t Quantity = 0;
    double RiskLevel = 0;      // percent
    double SupportKoeff = 0;   // percent
    double RepoTax = 0;        // percent
    uint32_t CollateralID = 0; // auto-repo buy: the collateral instrument
    int32_t CloseDate = 0;     // packed; repo market only
    uint8_t CurrGrp = 0;       // 0 tenge, 1 the trading currency
    std::string Firm;          // counterparty firm name
    std::string TrdAcc;        // trade account name
    int32_t Key = 0;           // the program's own order number
    int32_t Fiz = 0;
    double Price = 0;          // auto-repo: the rate
};

// Answers of a refused repo request; a placed one is answered by the
// server's answer to its create request.
enum : int32_t {
    kRepoNotLoggedOn = 1000,   // the server's "no rights to perform the operation": nothing could go out
    kRepoNoTrdAcc = 1700,
    kRepoBadDate = 1710,       // not a calendar date, or not after the trading day
    kRepoBadRate = 1404,       // the server's "invalid order price": a rate, risk level or support factor that is no number
    kRepoNoCollateral = 1716,
    kRepoNoFirm = 1717,
    kRepoZeroPriceOrQuantity = 1718,
};
// Nothing was done: the user may not use the library.
inline constexpr int32_t kRepoNothing = -1;
inline constexpr int32_t kRepoSent = 0;

// What the repo entry needs of the records and the letter layer.  The base
// is a workstation without them: nothing is found and nothing sent.
class TExternRepoHost {
public:
    virtual ~TExternRepoHost() = default;
    // Sends the create request of the repo order (a new record of the
    // instrument's order group) with the request's key, and keeps the record
    // while the request may refer to it; false when nothing went out.
    virtual bool SendRepoCreate(std::unique_ptr<TRepoOrder> order, int32_t key);
};
// Installs the host (none restores the base); returns the one before.
TExternRepoHost* SetExternRepoHost(TExternRepoHost* host);
TExternRepoHost& ExternRepoHost();

// Places the repo order for the instrument and answers with its status
// (also written through TradeApiStatus() unless kRepoNothing or kRepoSent).
int32_t PutExternRepoOrder(TInstrument& instrument, const TExternRepoRequest& request);
