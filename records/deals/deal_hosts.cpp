#include "records/deals/deal_hosts.h"

#include "platform/host_slot.h"

namespace {
TDealDlgHost baseDlgHost;
THostSlot<TDealDlgHost> dlgHost{baseDlgHost};
} // namespace

TDealDlgHost* SetDealDlgHost(TDealDlgHost* host) { return dlgHost.Install(host); }
TDealDlgHost& DealDlgHost() { return dlgHost(); }
