#include "records/accounts/acc_dlg_controls.h"
#include "records/accounts/acc_hosts.h"

namespace {
TAccountHost noWindows;
TAccountHost* host = &noWindows;
TTrdAccDeals noDeals;
TTrdAccDeals* deals = &noDeals;
} // namespace

void SetAccountHost(TAccountHost* h) { host = h ? h : &noWindows; }
TAccountHost& AccountHost() { return *host; }
void SetTrdAccDeals(TTrdAccDeals* d) { deals = d ? d : &noDeals; }
TTrdAccDeals& TrdAccDeals() { return *deals; }

TCashAccDlgControls& CashAccDlgControls()
{
    static TCashAccDlgControls controls;
    return controls;
}

TTrdAccDlgControls& TrdAccDlgControls()
{
    static TTrdAccDlgControls controls;
    return controls;
}

TPosAccDlgControls& PosAccDlgControls()
{
    static TPosAccDlgControls controls;
    return controls;
}
