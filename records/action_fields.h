#pragma once
#include "session/action_record_fields.h"

// The record fields the action answers read, from this layer's deal, order,
// transit and instrument classes; app/main.cpp installs it.
class TRecordActionFields : public TActionRecordFields {
public:
    TItem* InstrumentMarket(TItem* instrument) override;
    uint32_t OrderTransitID(TItem* order) override;
    int32_t TransitNumber(TItem* transit) override;
    int32_t DealNumber(TItem* deal) override;
};
