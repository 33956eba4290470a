/*
 * Reads single fields out of records that the caller holds only as TItem pointers. Each method
 * casts down to the class it needs and answers null or 0 for a null pointer or another class.
 */
#include "records/action_fields.h"

#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "records/orders/transit.h"

TItem* TRecordActionFields::InstrumentMarket(TItem* instrument)
{
    auto* i = dynamic_cast<TInstrument*>(instrument);
    return i ? i->Market() : nullptr;
}

uint32_t TRecordActionFields::OrderTransitID(TItem* order)
{
    auto* o = dynamic_cast<TOrder*>(order);
    // Tran is tested before the conversion, since a negative value would otherwise become a huge
    // unsigned ID.
    return o && o->Tran > 0 ? uint32_t(o->Tran) : 0;
}

int32_t TRecordActionFields::TransitNumber(TItem* transit)
{
    auto* t = dynamic_cast<TTransit*>(transit);
    return t ? int32_t(t->Number) : 0;
}

int32_t TRecordActionFields::DealNumber(TItem* deal)
{
    auto* d = dynamic_cast<TDeal*>(deal);
    return d ? int32_t(d->Serial) : 0;
}
