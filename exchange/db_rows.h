#pragma once
// The values one order or deal writes into its table, in the order of the
// table's columns (exchange/db_tables.h).
#include <QVariant>

#include <stdexcept>
#include <vector>

class TOrder;
class TDeal;

// A record whose values cannot be written (a volume beyond 64 bits): the
// row is refused and counted as failed.
class TDbRowRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The order's row for the removed-order table of pass 0 to 3; a live order
// leaves the removal columns unset.
std::vector<QVariant> OrderRowValues(TOrder& order, int pass);
// The deal's row for the table of pass 0 to 2.
std::vector<QVariant> DealRowValues(TDeal& deal, int pass);

// A deal's VOLUME: price times quantity, truncated toward zero.
qint64 DealVolume(double price, uint32_t quantity);
