#pragma once
#include <cstdint>

class TItem;

// The record fields the answers to record actions read: the keys under which
// the trading API library files its requests, and the market to refresh.  The
// records layer installs its implementation at start-up; the base is a program
// with no record classes, where no record has a market or a number.
class TActionRecordFields {
public:
    virtual ~TActionRecordFields() = default;
    // The market record of an instrument, or none.
    virtual TItem* InstrumentMarket(TItem* /*instrument*/) { return nullptr; }
    // The ID of the transit order an order was made from, 0 for none.
    virtual uint32_t OrderTransitID(TItem* /*order*/) { return 0; }
    // A transit order's number and a deal's serial: the keys the trading API
    // library files their confirmations under.
    virtual int32_t TransitNumber(TItem* /*transit*/) { return 0; }
    virtual int32_t DealNumber(TItem* /*deal*/) { return 0; }
};

// Installs the fields reader (none restores the base); the caller keeps it alive.
TActionRecordFields* SetActionRecordFields(TActionRecordFields* fields);
TActionRecordFields& ActionRecordFields();
