#include "records/deals/deal_hosts.h"

namespace {
TDealDlgHost baseDlgHost;
TDealDlgHost* dlgHost = &baseDlgHost;
TDealAccounts baseAccounts;
TDealAccounts* accounts = &baseAccounts;
} // namespace

TDealDlgControls& DealDlgControls()
{
    static TDealDlgControls controls;
    return controls;
}

void SetDealDlgHost(TDealDlgHost* host) { dlgHost = host ? host : &baseDlgHost; }
TDealDlgHost& DealDlgHost() { return *dlgHost; }

void SetDealAccounts(TDealAccounts* a) { accounts = a ? a : &baseAccounts; }
TDealAccounts& DealAccounts() { return *accounts; }
