#include "records/deals/deal_hosts.h"

#include "platform/host_slot.h"

namespace {
TDealDlgHost baseDlgHost;
THostSlot<TDealDlgHost> dlgHost{baseDlgHost};
} // namespace

TDealDlgControls& DealDlgControls()
{
    static TDealDlgControls controls;
    return controls;
}

TDealDlgHost* SetDealDlgHost(TDealDlgHost* host) { return dlgHost.Install(host); }
TDealDlgHost& DealDlgHost() { return dlgHost(); }
