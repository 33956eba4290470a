/*
 * Turns three typed names into a connection and drives one exporter through the order passes and
 * then the deal passes. The names are checked first, so a bad one throws before the connection is
 * built. Each pass collects its records afresh, and a pass that throws ends the run, so later
 * passes and summaries do not happen.
 */
#include "exchange/db_export_procedure.h"

#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "exchange/db_connection.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"

namespace {

std::string Checked(const std::string& typed, const char* what)
{
    std::string name = ValidSchemaName(typed);
    // The caption is converted because the typed text joined to it is already Windows-1251.
    if (name.empty())
        throw Exception(W1251(what) + typed);
    return name;
}

} // namespace

std::vector<TOrder*> ExportOrders(int pass)
{
    // Passes 0 to 2 get the same full list, since OrderPass skips entries of other kinds.
    if (pass < 3)
        return OrderList();
    std::vector<TOrder*> market;
    for (TItemGroup* group : TItemGroup::Groups())
        for (int i = 0; i < group->GetCount(); ++i) {
            TItem* item = group->Item(i);
            // This exact type match is what makes the cast below valid.
            const int16_t type = item->ObjType();
            if (type == TTrdOrder::kObjType || type == TDelTrdOrder::kObjType)
                market.push_back(static_cast<TOrder*>(item));
        }
    return market;
}

std::vector<TDeal*> ExportDeals() { return DealList(); }

void RunDbExport(const TDbExportTexts& texts, TIniFile& settings, const std::string& dataFolder)
{
    const std::string mainSchema = Checked(texts.MainSchema, "Неверное имя основной схемы: ");
    const std::string archiveSchema = Checked(texts.ArchiveSchema, "Неверное имя архивной схемы: ");
    const std::string alias = Checked(texts.Alias, "Неверный альяс сервера: ");
    TDbConnection connection(DbProfile(settings, alias, dataFolder), alias);
    connection.UseSchemas(mainSchema, archiveSchema);
    TDbExport exporter(connection.Db(), connection.Driver(), mainSchema, archiveSchema);
    std::vector<TDbPassCount> orders;
    for (int pass = 0; pass < 4; ++pass)
        orders.push_back(exporter.OrderPass(pass, ExportOrders(pass)));
    MsgBox(OrderSummary(orders), "", MB_OK);
    std::vector<TDbPassCount> deals;
    for (int pass = 0; pass < 3; ++pass)
        deals.push_back(exporter.DealPass(pass, ExportDeals()));
    MsgBox(DealSummary(deals), "", MB_OK);
}
