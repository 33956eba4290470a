
/*
 * Keeps one slot for each of the three host interfaces, built over a base object that does
 * nothing. Each base object is declared ahead of its slot, so it is constructed before the slot
 * and destroyed after it.
 */
#include "platform/host_slot.h"
#include "records/accounts/acc_hosts.h"

namespace {
TAccountHost noWindows;
THostSlot<TAccountHost> host{noWindows};
TAccountEvents noEntries;
THostSlot<TAccountEvents> accountEvents{noEntries};
TTrdAccDeals noDeals;
THostSlot<TTrdAccDeals> deals{noDeals};
} // namespace

TAccountHost* SetAccountHost(TAccountHost* h) { return host.Install(h); }
TAccountHost& AccountHost() { return host(); }
TAccountEvents* SetAccountEvents(TAccountEvents* e) { return accountEvents.Install(e); }
TAccountEvents& AccountEvents() { return accountEvents(); }
TTrdAccDeals* SetTrdAccDeals(TTrdAccDeals* d) { return deals.Install(d); }
TTrdAccDeals& TrdAccDeals() { return deals(); }

