#pragma once
#include <cstdint>
#include <string>

class TInstrument;

// An order an outside program asked for through the trading API library.
struct TExternRequest {
    uint8_t Direction = 0;     // 0 buy, 1 sell
    uint32_t Quantity = 0;
    double Price = 0.0;
    int32_t Fiz = 0;           // natural-person id
    int32_t Ord = 0;           // the request's key: the client's own order number
    std::string TrdAcc;        // trade account code
    // Limit orders only.
    int32_t ExpDate = 0;       // packed date, 0 none
    int32_t ExpTime = 0;       // packed time, 0 none
    uint8_t MarketMaker = 0;
    uint8_t Razdel = 0;        // depot section (direct orders too)
    uint8_t Period = 0;        // periodic placement
    // Direct orders only.
    std::string Firm;          // counterparty firm code
    int32_t PayDate = 0;       // packed date, 0 none
    uint8_t Settlement = 0;    // 0 depository, 1 registrar
};

// The order built from a request alone, as its create request carries it.
struct TExternOrder {
    TInstrument* Instrument = nullptr;
    uint16_t ObjType = 0;      // 53 limit, 54 market, 55 direct
    uint8_t Type = 0;          // 0 limit, 1 market (limit and market only)
    uint8_t Direction = 0;
    uint32_t Quantity = 0;
    double Price = 0.0;
    int32_t Fiz = 0;
    int32_t Ord = 0;
    uint32_t TrdAccID = 0;
    uint8_t MO = 1;
    int32_t ExpDate = 0;
    int32_t ExpTime = 0;
    uint8_t MarketMaker = 0;
    uint8_t Razdel = 0;
    uint8_t Period = 0;
    // Direct orders.
    uint32_t CounterpartyFirmID = 0;
    int32_t PayDate = 0;
    uint8_t Settlement = 0;
    double VolContr = 0.0;     // the money volume
};

// What the entries need of the order records, the user's trade accounts and
// the firms.  The order records install it; the base is a workstation
// without them: no trade account is listed (every request is answered 1700),
// no firm is known and nothing is sent.
class TExternOrderHost {
public:
    virtual ~TExternOrderHost() = default;
    // The ID of the first of the logged-on user's trade accounts of the
    // instrument's market kind whose code equals the text exactly; 0 none.
    virtual uint32_t FindTrdAcc(TInstrument& /*instrument*/, const std::string& /*code*/) { return 0; }
    // The ID of the first firm of the firms group whose name equals the
    // text exactly; 0 none.
    virtual uint32_t FindFirm(const std::string& /*code*/) { return 0; }
    // Makes the order record in the instrument's order group and sends its
    // create request with the order flag and the order's key.
    virtual void SendCreate(const TExternOrder& /*order*/) {}
};
// Installs the host (none restores the base) and returns the one installed before.
TExternOrderHost* SetExternOrderHost(TExternOrderHost* host);
TExternOrderHost& ExternOrderHost();

// Answers written back for a request.
enum : int32_t {
    kExternSideDenied = 1401,  // the instrument forbids the side asked for
    kExternNoTrdAcc = 1700,
    kExternBadDate = 1710,
    kExternBadTime = 1711,
    kExternNoFirm = 1717,
};
// What an entry did: the create request went out, or the status it wrote
// (a refused price, quantity or right among them: see order_check.h).
inline constexpr int32_t kExternNothing = -1;
inline constexpr int32_t kExternSent = 0;

// Places a limit order (PutExternOrder) or a market order (PutExternTrdOrder)
// for the instrument, built from the request alone: no dialog's controls are
// read or changed, nothing is shown.  A refused request is answered through
// TradeApiStatus() under its key.
int32_t PutExternOrder(TInstrument& instrument, const TExternRequest& request);
int32_t PutExternTrdOrder(TInstrument& instrument, const TExternRequest& request);
// Places a direct order: the same, with the counterparty firm, the pay date
// (refused 1710 when not a date or before the trading day) and the
// settlement.  An order of the request's own, with no bill terms.
int32_t PutExternDirOrder(TInstrument& instrument, const TExternRequest& request);
