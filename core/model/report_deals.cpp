#include "core/model/report_deals.h"

#include "platform/host_slot.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"

#include <algorithm>


namespace {
THostSlot<const TReportRecordSource> source;
} // namespace

const TReportRecordSource* SetReportRecordSource(const TReportRecordSource* s) { return source.Install(s); }

std::string TrdAccName(const TTrdAcc* acc)
{
    return acc && source.Get() ? source.Get()->TrdAccText(*acc) : std::string();
}

TDeal* getReportTRepoDeal(uint32_t dealNumber, const std::string& accName, int n)
{
    // The list holds at most MaxReportDeals entries whatever count is asked for.
    n = std::min(n, MaxReportDeals);
    for (int i = 1; source.Get() && i <= n; ++i) {
        TDeal* deal = Session().ReportDeals[i];
        if (!deal || source.Get()->DealNumber(*deal) != dealNumber)
            continue;
        TTrdAcc* acc = source.Get()->DealTrdAcc(*deal);
        if (acc && source.Get()->TrdAccText(*acc) == accName)
            return deal;
    }
    MsgBox("NULL in getReportTRepoDeal", "", MB_OK);
    return nullptr;
}

TRepoInfo* FindRepoInfo(uint32_t dealNumber)
{
    if (!source.Get())
        return nullptr;
    for (int i = 0, count = source.Get()->RepoInfoCount(); i < count; ++i) {
        TRepoInfo* info = source.Get()->RepoInfoAt(i);
        if (info && (source.Get()->RepoOpenDealNumber(*info) == dealNumber ||
                     source.Get()->RepoCloseDealNumber(*info) == dealNumber))
            return info;
    }
    return nullptr;
}
