#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>

// The records the workstation hands to the trading API library.  The
// library's binding installs the implementation (SetTradeApiPublisher).
// Publication is a side effect of reading a record: a record the library
// has no room for is the implementation's to report, and never raises into
// the record being read.  The base is a program with no library bound:
// nothing is published.
class TTradeApiPublisher {
public:
    virtual ~TTradeApiPublisher() = default;
    virtual void putInstrument(const TDllInstrument& /*record*/) {}
    // Whether the library holds exactly this record of the instrument, or
    // will once its kept writes are done: an instrument is offered again and
    // again, mostly unchanged, and the workstation keeps no copy of its own.
    virtual bool holdsInstrument(const TDllInstrument& /*record*/) { return false; }
    // One line of the answer to a quote-list request; index -5 opens it.
    virtual void putShortQuot(double /*price*/, int32_t /*buyQty*/, int32_t /*sellQty*/,
                              int32_t /*rest*/, int32_t /*index*/) {}
    // The quote-list answer is complete.
    virtual void putShortQuotListStatus() {}
    virtual void putOrder(const TDllOrder& /*record*/) {}
    virtual void putTransit(const TDllTransit& /*record*/) {}
    // One deal record; it replaces the library's record of the same deal ID.
    virtual void putDeal(const TDllDeal& /*record*/) {}
};

// Installs the publisher (none restores the base); the caller keeps it alive.
TTradeApiPublisher* SetTradeApiPublisher(TTradeApiPublisher* publisher);
TTradeApiPublisher& TradeApiPublisher();
