#include "records/deals/deal_hosts.h"

namespace {
TDealDlgHost baseDlgHost;
TDealDlgHost* dlgHost = &baseDlgHost;
} // namespace

TDealDlgControls& DealDlgControls()
{
    static TDealDlgControls controls;
    return controls;
}

void SetDealDlgHost(TDealDlgHost* host) { dlgHost = host ? host : &baseDlgHost; }
TDealDlgHost& DealDlgHost() { return *dlgHost; }
