/*
 * Looks a repo deal up again from the group and ID references of the latest report request.
 */
#include "security/ui/requested_repo_deal.h"

#include "core/model/item_group.h"
#include "records/deals/deal.h"
#include "session/deal_report.h"

#include <algorithm>

// A negative or zero n searches nothing. A group or item no longer found, or one that is not a
// repo deal, gives null and is passed over.
TRepoDeal* RequestedRepoDeal(uint32_t number, const std::string& accountCode, int n)
{
    const TReportDeals& chosen = ReportDeals();
    n = std::min({n, chosen.Count, TReportDeals::MaxDeals});
    for (int i = 0; i < n; ++i) {
        const TReportDeals::TDealRef& ref = chosen.Deals[size_t(i)];
        TItemGroup* group = TItemGroup::Find(ref.Gid);
        auto* deal = dynamic_cast<TRepoDeal*>(group ? group->FindItem(ref.Id) : nullptr);
        if (!deal || deal->Serial != number)
            continue;
        TItem* account = deal->TrdAcc();
        if (account && account->Name() == accountCode)
            return deal;
    }
    return nullptr;
}
