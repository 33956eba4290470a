// The library's sixteen tables, opened on the first call into the library
// and unmapped when it is unloaded.
#pragma once

#include "tradeapi/shared_table.h"

#include <string>

namespace tradeapi {

enum TableId {
  kOrdersTo,
  kOrdersFrom,
  kInstruments,
  kShortQuotes,
  kConfOrders,
  kSatisfyOrders,
  kDelOrders,
  kRepoConfirm,
  kRepoInfo,
  kDeals,
  kTransitsTo,
  kTransitsFrom,
  kControl,
  kDealConfirm,
  kTransitConfirm,
  kPriceDohod,
  kTableCount
};

// The table; it is not usable (Usable() false) when the tables could not be
// opened, and then every operation on it reports "nothing".
SharedTable& Table(TableId id);

// Empty when the sixteen tables are open; else what could not be opened
// (a table's file or mapping name, or a folder) and why.
const std::string& TablesFault();

}  // namespace tradeapi
