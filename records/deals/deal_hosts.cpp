#include "records/deals/deal_hosts.h"

#include "platform/host_slot.h"

namespace {
TDealEvents baseEvents;
THostSlot<TDealEvents> events{baseEvents};
} // namespace

TDealEvents* SetDealEvents(TDealEvents* host) { return events.Install(host); }
TDealEvents& DealEvents() { return events(); }
