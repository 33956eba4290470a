#include "exchange/db_export.h"

#include "core/log/syslog.h"
#include "exchange/db_rows.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

constexpr int16_t kLiveOrderTypes[] = {TLimOrder::kObjType, TRepoOrder::kObjType, TDirOrder::kObjType,
                                       TTrdOrder::kObjType};
constexpr int16_t kRemovedOrderTypes[] = {TDelLimOrder::kObjType, TDelRepoOrder::kObjType,
                                          TDelDirOrder::kObjType, TDelTrdOrder::kObjType};
constexpr int16_t kDealTypes[] = {TDeal::kObjType, TDirDeal::kObjType, TRepoDeal::kObjType};

void Prepare(QSqlQuery& q, const std::string& sql)
{
    if (!q.prepare(QString::fromStdString(sql)))
        throw Exception(codepage::ToCp1251(q.lastError().text()));
}


} // namespace

struct TDbExport::TPass {
    const TDbTable* Table = nullptr;
    std::string LiveMainTable; // orders: the main-schema table of a live order
    int Count = 0;
    // False for an entry the pass skips; else its key and whether it is a
    // removed order.
    std::function<bool(int, uint32_t&, bool&)> Entry;
    std::function<std::vector<QVariant>(int)> Values;
};

TDbExport::TDbExport(QSqlDatabase db, TDbDriver driver, std::string mainSchema, std::string archiveSchema)
    : FDb(std::move(db)), FDriver(driver), FMain(std::move(mainSchema)), FArchive(std::move(archiveSchema))
{
}

TDbPassCount TDbExport::OrderPass(int pass, const std::vector<TOrder*>& orders)
{
    TPass p;
    p.Table = &OrderTables()[pass];
    p.LiveMainTable = LiveOrderTableNames()[pass];
    p.Count = int(orders.size());
    p.Entry = [&](int i, uint32_t& key, bool& removed) {
        TOrder* o = orders[i];
        if (!o || o->ID() == 0)
            return false;
        const int16_t type = o->ObjType();
        removed = type == kRemovedOrderTypes[pass];
        if (!removed && type != kLiveOrderTypes[pass])
            return false;
        key = o->Number;
        return true;
    };
    p.Values = [&](int i) { return OrderRowValues(*orders[i], pass); };
    return Run(p);
}

TDbPassCount TDbExport::DealPass(int pass, const std::vector<TDeal*>& deals)
{
    TPass p;
    p.Table = &DealTables()[pass];
    p.Count = int(deals.size());
    p.Entry = [&](int i, uint32_t& key, bool& removed) {
        TDeal* d = deals[i];
        removed = false;
        if (!d || d->ID() == 0 || d->ObjType() != kDealTypes[pass])
            return false;
        key = d->ID();
        return true;
    };
    p.Values = [&](int i) { return DealRowValues(*deals[i], pass); };
    return Run(p);
}

TDbPassCount TDbExport::Run(TPass& p)
{
    const TDbTable& table = *p.Table;
    const std::string main = SchemaPrefix(FDriver, FMain) + ".";
    const std::string archive = SchemaPrefix(FDriver, FArchive) + "." + table.Name;
    TDbPassCount count;
    if (!FDb.transaction())
        throw Exception(codepage::ToCp1251(FDb.lastError().text()));
    try {
        // Savepoint commands are not statements a server prepares.
        QSqlQuery control(FDb);
        auto command = [&](const char* sql) {
            if (!control.exec(sql))
                throw Exception(codepage::ToCp1251(control.lastError().text()));
        };
        // One statement per row inserts it unless either schema holds its
        // key; the rows it changed tell loaded from present.  Live and
        // removed orders look in different main-schema tables.
        QSqlQuery insertLive(FDb), insertRemoved(FDb);
        bool liveReady = false, removedReady = false;
        auto insertSql = [&](bool live) {
            std::string sql = "insert into " + archive + " (";
            std::string values;
            for (size_t i = 0; i < table.Columns.size(); ++i) {
                sql += (i ? "," : "") + std::string(table.Columns[i].Name);
                values += std::string(i ? "," : "") + "cast(? as " + TypeName(table.Columns[i].Kind) + ")";
            }
            const std::string first = main + (live ? p.LiveMainTable : std::string(table.Name));
            const std::string key = std::string(table.Key) + "=cast(? as INTEGER)";
            return sql + ") select " + values + " where not exists (select 1 from " + first + " where " + key +
                   ") and not exists (select 1 from " + archive + " where " + key + ")";
        };
        // Writes one row; false when the database refused a statement.
        auto write = [&](uint32_t key, bool removed, const std::vector<QVariant>& values, bool& present,
                         std::string& error) {
            const bool live = !p.LiveMainTable.empty() && !removed;
            QSqlQuery& q = live ? insertLive : insertRemoved;
            bool& ready = live ? liveReady : removedReady;
            if (!ready && !q.prepare(QString::fromStdString(insertSql(live)))) {
                error = codepage::ToCp1251(q.lastError().text());
                return false;
            }
            ready = true;
            for (const QVariant& v : values)
                q.addBindValue(v);
            // The key is written with the bit pattern of its column.
            const QVariant bound = QVariant(qint32(int32_t(key)));
            q.addBindValue(bound);
            q.addBindValue(bound);
            if (!q.exec()) {
                error = codepage::ToCp1251(q.lastError().text());
                q.finish();
                return false;
            }
            present = q.numRowsAffected() == 0;
            return true;
        };
        auto failed = [&](uint32_t key, const std::string& why) {
            ++count.Failed;
            SysLog(W1251("Экспорт в БД: ") + table.Name + " " + std::to_string(key) + ": " + why);
        };

        // Rows go in batches under one savepoint; when the database refuses
        // a row, the batch is undone and written again row by row, each under
        // its own savepoint, so only the refused row is lost.
        constexpr size_t kBatch = 500;
        struct TRow {
            int Index;
            uint32_t Key;
            bool Removed;
        };
        std::vector<TRow> batch;
        TDbPassCount pending;
        for (int i = 0; i < p.Count; ++i) {
            TRow row{i, 0, false};
            if (!p.Entry(i, row.Key, row.Removed))
                continue;
            std::vector<QVariant> values;
            try {
                values = p.Values(i);
            } catch (const std::exception& e) {
                failed(row.Key, e.what());
                continue;
            }
            if (batch.empty())
                command("savepoint export_batch");
            batch.push_back(row);
            bool present = false;
            std::string error;
            if (write(row.Key, row.Removed, values, present, error)) {
                ++(present ? pending.Present : pending.Loaded);
            } else {
                command("rollback to savepoint export_batch");
                command("release savepoint export_batch");
                pending = {};
                for (const TRow& again : batch) {
                    command("savepoint export_row");
                    if (write(again.Key, again.Removed, p.Values(again.Index), present, error)) {
                        command("release savepoint export_row");
                        ++(present ? count.Present : count.Loaded);
                    } else {
                        command("rollback to savepoint export_row");
                        command("release savepoint export_row");
                        failed(again.Key, error);
                    }
                }
                batch.clear();
                continue;
            }
            if (batch.size() == kBatch) {
                command("release savepoint export_batch");
                count.Loaded += pending.Loaded;
                count.Present += pending.Present;
                pending = {};
                batch.clear();
            }
        }
        if (!batch.empty()) {
            command("release savepoint export_batch");
            count.Loaded += pending.Loaded;
            count.Present += pending.Present;
        }
        QSqlQuery fixUp(FDb);
        for (const char* column : table.FixUps) {
            Prepare(fixUp, "update " + archive + " set " + column + "=? where " + column + " is null");
            fixUp.addBindValue(QString(FlagZeroValue));
            if (!fixUp.exec())
                throw Exception(codepage::ToCp1251(fixUp.lastError().text()));
        }
    } catch (...) {
        FDb.rollback();
        throw;
    }
    if (!FDb.commit())
        throw Exception(codepage::ToCp1251(FDb.lastError().text()));
    return count;
}

namespace {

std::string Line(const TDbPassCount& c, const char* loadedText, const char* presentText)
{
    std::string line = std::to_string(c.Loaded) + W1251(loadedText) + std::to_string(c.Present) +
                       W1251(presentText);
    if (c.Failed)
        line += " failed: " + std::to_string(c.Failed);
    return line;
}

} // namespace

std::string OrderSummary(const std::vector<TDbPassCount>& c)
{
    return W1251("В ARCTS загружено ") +
           Line(c.at(0), " лимитированных заявок! В БД уже было ", " заявок!") + "\n" +
           Line(c.at(1), " репо-заявок! В БД уже было ", " заявок!") + "\n" +
           Line(c.at(2), " прямых заявок! В БД уже было ", " заявок!") + "\n" +
           Line(c.at(3), " рыночных заявок! В БД уже было ", " заявок!");
}

std::string DealSummary(const std::vector<TDbPassCount>& c)
{
    return W1251("В ARCTS загружено ") + Line(c.at(0), " сделок! В БД уже было ", " сделок!") + "\n" +
           Line(c.at(1), " прямых сделок! В БД уже было ", " сделок!") + "\n" +
           Line(c.at(2), " репо-сделок! В БД уже было ", " сделок!");
}
