#pragma once
// The database export's passes: each copies the orders or deals of one kind
// that neither schema holds yet into the archive schema's table of its kind,
// inside one transaction, and then fills the unset flags.
#include "exchange/db_tables.h"

#include <QSqlDatabase>

#include <cstdint>
#include <string>
#include <vector>

class TOrder;
class TDeal;

struct TDbPassCount {
    int32_t Loaded = 0;  // rows inserted
    int32_t Present = 0; // already in the main or the archive schema
    int32_t Failed = 0;  // rows the database refused, rolled back one by one
};

class TDbExport {
public:
    // The schemas are identifiers already checked (ValidSchemaName).
    TDbExport(QSqlDatabase db, TDbDriver driver, std::string mainSchema, std::string archiveSchema);

    // Pass 0 to 3: limit, repo, direct, market orders.  Entries with ID 0
    // or of another kind are skipped.  A failure of the pass's transaction
    // or fix-ups rolls the pass back and raises Exception.
    TDbPassCount OrderPass(int pass, const std::vector<TOrder*>& orders);
    // Pass 0 to 2: trade, direct, repo deals, chosen by exact object type.
    TDbPassCount DealPass(int pass, const std::vector<TDeal*>& deals);

private:
    struct TPass;
    TDbPassCount Run(TPass& pass);

    QSqlDatabase FDb;
    TDbDriver FDriver;
    std::string FMain, FArchive;
};

// The two summary texts (Windows-1251) of the four order passes and of the
// three deal passes.  A pass with failed rows adds " failed: n" to its line.
std::string OrderSummary(const std::vector<TDbPassCount>& passes);
std::string DealSummary(const std::vector<TDbPassCount>& passes);
