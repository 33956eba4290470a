#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "trading/logic/extern_order.h"

class TInstrument;
class TTransit;

// A transit order an outside program asked for through the trading API
// library.
struct TExternTransitRequest {
    int Direction = 0;     // 0 buy, 1 sell; anything else is refused
    uint32_t Quantity = 0;
    double Price = 0.0;
    std::string TrdAcc;    // trade account code
    int32_t Key = 0;       // the request's key: every answer goes under it
};

// Answers written back for a transit request, besides the server's code.
enum : int32_t {
    kTransitBadDirection = 1401,
    kTransitNoTrdAcc = 1700,
    kTransitNoFirm = 1717,
};

// Places transits for outside programs, built from the request alone: no
// dialog's controls are read or changed and nothing is shown.  The close
// date of an auto-repo transit follows the trading calendar; no collateral
// is named.  The transit is signed like the dialog's and sent with the
// request's key, so that the server's answer reaches the library.
class TExternTransits {
public:
    TExternTransits();
    ~TExternTransits();
    // kExternNothing when nothing happened (no right to the library, a zero
    // price or quantity), kExternSent when the create request went out, else
    // the status written.
    int32_t PutExternOrder(TInstrument& instrument, const TExternTransitRequest& request);

private:
    // The last transit sent; kept while its create request may refer to it.
    std::unique_ptr<TTransit> FCurrent;
};
