/*
 * Builds the lists a transit's firm and account are chosen from, by walking an item group and
 * keeping the records that pass a test. The vectors hold plain pointers to the groups' own
 * records, in group order.
 */
#include "trading/logic/transit_lists.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"

#include <string>

namespace {

constexpr int kUsersWndType = 9;
constexpr uint32_t kFirmsGID = 4;

} // namespace

std::vector<TFirm*> TransitFirms()
{
    std::vector<TFirm*> firms;
    if (!FindItem(kUsersWndType, Session().CurUserID))
        return firms;
    TItemGroup* group = TItemGroup::Find(kFirmsGID);
    if (!group)
        return firms;
    // This may be null; the list then stays empty for an ordinary user, while root and operators
    // still get every firm.
    const TFirm* own = FindFirm(Session().CurUserFirmID);
    const bool all = IsRootOrOperUser();
    for (int i = 0; i < group->GetCount(); ++i) {
        // An item that is no firm ends this walk, whereas the account walk below passes over such
        // items.
        auto* firm = dynamic_cast<TFirm*>(group->Item(i));
        if (!firm)
            break;
        if (all || (own && firm->OrganID == own->OrganID && firm->Fizik == 0))
            firms.push_back(firm);
    }
    return firms;
}

std::vector<TTrdAcc*> MarketTrdAccs(TInstrument& instrument, const char* caller)
{
    auto* market = dynamic_cast<TMarket*>(instrument.Market());
    if (!market)
        throw Exception(std::string("NULL pMarket in ") + caller);
    if (!instrument.Sector())
        throw Exception(std::string("NULL pSector in ") + caller);
    std::vector<TTrdAcc*> accounts;
    TItemGroup* group = TItemGroup::Find(TTrdAcc::kGID);
    // Without an account group the loop does not run and the list comes back empty.
    for (int i = 0; group && i < group->GetCount(); ++i) {
        auto* account = dynamic_cast<TTrdAcc*>(group->Item(i));
        if (account && int(account->MarketType) == market->MarketType())
            accounts.push_back(account);
    }
    return accounts;
}
