/*
 * Gives the file letters one place to reach the report forms, with a base object that only logs
 * until another host is installed.
 */
#include "security/reports_host.h"

#include "core/log/syslog.h"
#include "platform/host_slot.h"

namespace {
TReportsHost baseHost;
// Must stay below baseHost, which is then constructed before it and destroyed after it.
THostSlot<TReportsHost> reportsHostSlot(baseHost);
} // namespace

void TReportsHost::DealReportArrived(int32_t, int32_t, const incomingfile&)
{
    SysLog("Signed deal report not shown: the report forms are not available");
}

void TReportsHost::TransitReportArrived(incomingfile&)
{
    SysLog("Transit report not shown: the report forms are not available");
}

TReportsHost* SetReportsHost(TReportsHost* host) { return reportsHostSlot.Install(host); }
TReportsHost& ReportsHost() { return reportsHostSlot(); }
