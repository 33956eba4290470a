#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>

class TInstrument;

// What the poll needs of the order, deal and transit records.  Those record
// families install it; the base is a workstation that holds none of them:
// confirmations and withdrawals match no order, and deal and transit
// requests find nothing.
class TPollRecords {
public:
    virtual ~TPollRecords() = default;
    // The confirm and remove commands of the instrument's orders matching
    // the serial number or the key.
    virtual void ConfExternOrder(TInstrument& /*instrument*/, int32_t /*key*/, int32_t /*serial*/) {}
    virtual void DelExternOrder(TInstrument& /*instrument*/, int32_t /*key*/, int32_t /*serial*/) {}
    // Acts on the deal or the transit order the request names; false when
    // there is none.
    virtual bool DealAction(const TDllActionRequest& /*request*/) { return false; }
    virtual bool TransitAction(const TDllActionRequest& /*request*/) { return false; }
};
TPollRecords* SetPollRecords(TPollRecords* records);
TPollRecords& PollRecords();
