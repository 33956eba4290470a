#include "records/accounts/acc_dlg_controls.h"
#include "records/accounts/acc_hosts.h"

namespace {
TAccountHost noWindows;
TAccountHost* host = &noWindows;
TTrdAccDependants noFamilies;
TTrdAccDependants* dependants = &noFamilies;
} // namespace

void SetAccountHost(TAccountHost* h) { host = h ? h : &noWindows; }
TAccountHost& AccountHost() { return *host; }
void SetTrdAccDependants(TTrdAccDependants* d) { dependants = d ? d : &noFamilies; }
TTrdAccDependants& TrdAccDependants() { return *dependants; }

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
