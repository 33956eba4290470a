/*
 * Answers the report lookups straight from the deal, trade account and repo obligation records,
 * keeping no data of its own.
 */
#include "records/report_source.h"

#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/repo/repo_info.h"

uint32_t TRecordReportSource::DealNumber(const TDeal& deal) const { return deal.Serial; }

TTrdAcc* TRecordReportSource::DealTrdAcc(const TDeal& deal) const
{
    // The cast drops const only to make the call; an account of another class comes back as null.
    return dynamic_cast<TTrdAcc*>(const_cast<TDeal&>(deal).TrdAcc());
}

std::string TRecordReportSource::TrdAccText(const TTrdAcc& acc) const { return acc.AccName; }

int TRecordReportSource::RepoInfoCount() const { return int(TRepoInfo::List().size()); }

TRepoInfo* TRecordReportSource::RepoInfoAt(int index) const
{
    const auto& list = TRepoInfo::List();
    // Valid positions run from 0 to RepoInfoCount() - 1; any other gives null.
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

uint32_t TRecordReportSource::RepoOpenDealNumber(const TRepoInfo& info) const { return uint32_t(info.OpenDeal); }
uint32_t TRecordReportSource::RepoCloseDealNumber(const TRepoInfo& info) const { return uint32_t(info.CloseDeal); }
