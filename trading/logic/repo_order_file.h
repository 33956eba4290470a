#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <string>

class TRepoOrder;

// The order-file record of a repo order: the fields every order kind fills,
// kind 2, and the repo terms: the counterparty firm's nick ("---" without
// one), the currency choice, the close price and date, the collateral and
// its count, the repo rate and the risk level.  The support coefficient's
// place stays 0.
TDllOrder RepoOrderFileRecord(TRepoOrder& order, const std::string& firmNick, int32_t serverDate,
                              int32_t serverTime);
