#pragma once
// The database export command without its dialog: the texts the user typed
// select the schemas and the alias; the four order passes run, their summary
// is shown, then the three deal passes and theirs.
#include "exchange/db_export.h"

#include <string>
#include <vector>

class TIniFile;

struct TDbExportTexts {
    std::string MainSchema, ArchiveSchema, Alias; // as typed, Windows-1251
};

// The orders of pass 0 to 3 (limit, repo, direct, market) and the deals the
// workstation holds.  Market orders are not in the order list; they are
// taken from the record groups.
std::vector<TOrder*> ExportOrders(int pass);
std::vector<TDeal*> ExportDeals();

// Raises Exception (and touches no database) when a schema or the alias is
// not an identifier, and when the database cannot be reached or a pass's
// transaction fails.  Each summary goes to MsgBox.
void RunDbExport(const TDbExportTexts& texts, TIniFile& settings, const std::string& dataFolder);
