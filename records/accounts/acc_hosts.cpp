
#include "platform/host_slot.h"
#include "records/accounts/acc_hosts.h"

namespace {
TAccountHost noWindows;
THostSlot<TAccountHost> host{noWindows};
TAccountDialogs noDialogs;
THostSlot<TAccountDialogs> dialogs{noDialogs};
TTrdAccDeals noDeals;
THostSlot<TTrdAccDeals> deals{noDeals};
} // namespace

TAccountHost* SetAccountHost(TAccountHost* h) { return host.Install(h); }
TAccountHost& AccountHost() { return host(); }
TAccountDialogs* SetAccountDialogs(TAccountDialogs* d) { return dialogs.Install(d); }
TAccountDialogs& AccountDialogs() { return dialogs(); }
TTrdAccDeals* SetTrdAccDeals(TTrdAccDeals* d) { return deals.Install(d); }
TTrdAccDeals& TrdAccDeals() { return deals(); }

