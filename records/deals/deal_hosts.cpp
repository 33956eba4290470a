/*
 * Holds the one replaceable handler of deal events, with a do-nothing base as fallback.
 */
#include "records/deals/deal_hosts.h"

#include "platform/host_slot.h"

namespace {
TDealEvents noDealEvents;
THostSlot<TDealEvents> dealEvents{noDealEvents};
} // namespace

TDealEvents* SetDealEvents(TDealEvents* host) { return dealEvents.Install(host); }
TDealEvents& DealEvents() { return dealEvents(); }
