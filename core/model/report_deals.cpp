#include "core/model/report_deals.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"

#include <algorithm>


namespace {
const TReportRecordSource* source = nullptr;
} // namespace

void SetReportRecordSource(const TReportRecordSource* s) { source = s; }

std::string TrdAccName(const TTrdAcc* acc)
{
    return acc && source ? source->TrdAccText(*acc) : std::string();
}

TDeal* getReportTRepoDeal(uint32_t dealNumber, const std::string& accName, int n)
{
    // The list holds at most MaxReportDeals entries whatever count is asked for.
    n = std::min(n, MaxReportDeals);
    for (int i = 1; source && i <= n; ++i) {
        TDeal* deal = Session().ReportDeals[i];
        if (!deal || source->DealNumber(*deal) != dealNumber)
            continue;
        TTrdAcc* acc = source->DealTrdAcc(*deal);
        if (acc && source->TrdAccText(*acc) == accName)
            return deal;
    }
    MsgBox("NULL in getReportTRepoDeal", "", MB_OK);
    return nullptr;
}

TRepoInfo* FindRepoInfo(uint32_t dealNumber)
{
    if (!source)
        return nullptr;
    for (int i = 0, count = source->RepoInfoCount(); i < count; ++i) {
        TRepoInfo* info = source->RepoInfoAt(i);
        if (info && (source->RepoOpenDealNumber(*info) == dealNumber ||
                     source->RepoCloseDealNumber(*info) == dealNumber))
            return info;
    }
    return nullptr;
}
