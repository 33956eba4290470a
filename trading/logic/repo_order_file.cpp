/*
 * Builds a repo order's file record by taking the common one and adding the repo terms to it.
 */
#include "trading/logic/repo_order_file.h"

#include "records/orders/order.h"
#include "trading/logic/order_file.h"

#include <algorithm>
#include <cstring>

TDllOrder RepoOrderFileRecord(TRepoOrder& order, const std::string& firmNick, int32_t serverDate,
                              int32_t serverTime)
{
    TDllOrder r = OrderFileRecord(order, kOrderFileRepo, serverDate, serverTime);
    const std::string firm = firmNick.empty() ? "---" : firmNick;
    // Copies at most 15 bytes; the common record is zeroed beforehand, so a shorter nick is
    // followed by zeros.
    std::memcpy(r.firm, firm.data(), std::min<size_t>(firm.size(), 15));
    r.currGroup = uint8_t(order.CurrencyGroup);
    r.closePrice = order.ClosePrice;
    r.closeDate = order.CloseDate;
    r.collatInstrId = int32_t(order.AutoRepoInstrID);
    r.collatQty = int32_t(order.ZalogCnt);
    r.repoRate = order.RepoTax;
    r.riskLevel = order.RiskLevel;
    return r;
}
