#pragma once
#include "core/model/report_deals.h"

// What the report lookups read of this layer's deals, trade accounts and
// repo obligations; app/main.cpp installs it.
class TRecordReportSource : public TReportRecordSource {
public:
    uint32_t DealNumber(const TDeal& deal) const override;
    TTrdAcc* DealTrdAcc(const TDeal& deal) const override;
    std::string TrdAccText(const TTrdAcc& acc) const override;
    int RepoInfoCount() const override;
    TRepoInfo* RepoInfoAt(int index) const override;
    uint32_t RepoOpenDealNumber(const TRepoInfo& info) const override;
    uint32_t RepoCloseDealNumber(const TRepoInfo& info) const override;
};
