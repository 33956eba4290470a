/*
 * Finds deals and repo obligations by number, reading each record through the installed source
 * because the record classes are only declared here. Both searches go front to back and stop at
 * the first match.
 */
#include "core/model/report_deals.h"

#include "platform/host_slot.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"

#include <algorithm>


namespace {
THostSlot<const TReportRecordSource> reportSource;
} // namespace

const TReportRecordSource* SetReportRecordSource(const TReportRecordSource* s) { return reportSource.Install(s); }

std::string TrdAccName(const TTrdAcc* acc)
{
    return acc && reportSource.Get() ? reportSource.Get()->TrdAccText(*acc) : std::string();
}

TDeal* getReportTRepoDeal(uint32_t dealNumber, const std::string& accName, int n)
{
    // The list holds at most MaxReportDeals entries whatever count is asked for.
    n = std::min(n, MaxReportDeals);
    for (int i = 1; reportSource.Get() && i <= n; ++i) {
        TDeal* deal = Session().ReportDeals[i];
        // An empty slot is passed over and does not end the search.
        if (!deal || reportSource.Get()->DealNumber(*deal) != dealNumber)
            continue;
        TTrdAcc* acc = reportSource.Get()->DealTrdAcc(*deal);
        if (acc && reportSource.Get()->TrdAccText(*acc) == accName)
            return deal;
    }
    // Also reached when no source is installed or n is below 1, as the loop body then never runs.
    MsgBox("NULL in getReportTRepoDeal", "", MB_OK);
    return nullptr;
}

TRepoInfo* FindRepoInfo(uint32_t dealNumber)
{
    if (!reportSource.Get())
        return nullptr;
    for (int i = 0, count = reportSource.Get()->RepoInfoCount(); i < count; ++i) {
        TRepoInfo* info = reportSource.Get()->RepoInfoAt(i);
        // Either deal's number leads to the same obligation; the earliest in the list wins.
        if (info && (reportSource.Get()->RepoOpenDealNumber(*info) == dealNumber ||
                     reportSource.Get()->RepoCloseDealNumber(*info) == dealNumber))
            return info;
    }
    return nullptr;
}
