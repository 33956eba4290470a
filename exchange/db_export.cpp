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

#include <algorithm>
#include <functional>
#include <unordered_set>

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

// Rows under one savepoint and in one statement to a server, and the bound
// values a statement may hold: the embedded database takes at most 32766.
constexpr size_t kBatchRows = 500;
constexpr size_t kMaxParameters = 30000;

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
        // One statement inserts rows, each unless either schema holds its
        // key (the extra last value of the row); the rows it changed tell
        // loaded from present.  Live and removed orders look in different
        // main-schema tables, so a statement holds rows of one of the two.
        // To a server a statement of many rows saves a round trip per row;
        // the embedded database has none to save and is fastest a row at a
        // time.
        const size_t columns = table.Columns.size();
        const size_t perStatement =
            FDriver == TDbDriver::SQLite ? 1 : std::min(kBatchRows, kMaxParameters / (columns + 1));
        auto insertSql = [&](bool live, size_t rows) {
            std::string sql = "insert into " + archive + " (";
            std::string picked;
            for (size_t i = 0; i < columns; ++i) {
                sql += (i ? "," : "") + std::string(table.Columns[i].Name);
                picked += (i ? ",v.column" : "v.column") + std::to_string(i + 1);
            }
            std::string row = "(";
            for (size_t i = 0; i < columns; ++i)
                row += "cast(? as " + std::string(TypeName(table.Columns[i].Kind)) + "),";
            row += "cast(? as INTEGER))";
            std::string values;
            for (size_t r = 0; r < rows; ++r)
                values += (r ? "," : "") + row;
            const std::string first = main + (live ? p.LiveMainTable : std::string(table.Name));
            const std::string key = std::string(table.Key) + "=v.column" + std::to_string(columns + 1);
            return sql + ") select " + picked + " from (values " + values + ") as v where not exists (select 1 from " +
                   first + " where " + key + ") and not exists (select 1 from " + archive + " where " + key + ")";
        };
        struct TRow {
            uint32_t Key;
            bool Live;
            std::vector<QVariant> Values;
        };
        // Statements of one row and of perStatement rows are prepared once
        // per kind; the shorter rest of a batch prepares its own.
        QSqlQuery single[2] = {QSqlQuery(FDb), QSqlQuery(FDb)};
        QSqlQuery full[2] = {QSqlQuery(FDb), QSqlQuery(FDb)};
        bool singleReady[2] = {false, false}, fullReady[2] = {false, false};
        // Writes the rows with one statement; false when the database refused
        // it.  loaded: the rows the statement inserted.
        auto write = [&](const TRow* rows, size_t n, int& loaded, std::string& error) {
            const bool live = rows[0].Live;
            QSqlQuery shorter(FDb);
            QSqlQuery* q = &shorter;
            bool* ready = nullptr;
            if (n == 1 || n == perStatement) {
                q = n == 1 ? &single[live] : &full[live];
                ready = n == 1 ? &singleReady[live] : &fullReady[live];
            }
            if (!(ready && *ready) && !q->prepare(QString::fromStdString(insertSql(live, n)))) {
                error = codepage::ToCp1251(q->lastError().text());
                return false;
            }
            if (ready)
                *ready = true;
            for (size_t r = 0; r < n; ++r) {
                for (const QVariant& v : rows[r].Values)
                    q->addBindValue(v);
                // The key is written with the bit pattern of its column.
                q->addBindValue(QVariant(qint32(int32_t(rows[r].Key))));
            }
            if (!q->exec()) {
                error = codepage::ToCp1251(q->lastError().text());
                q->finish();
                return false;
            }
            loaded = q->numRowsAffected();
            return true;
        };
        auto failed = [&](uint32_t key, const std::string& why) {
            ++count.Failed;
            SysLog(W1251("Экспорт в БД: ") + table.Name + " " + std::to_string(key) + ": " + why);
        };

        // A batch goes in under one savepoint; when the database refuses it,
        // the batch is undone and written again row by row, each under its
        // own savepoint, so only the refused row is lost.  A key repeated
        // inside a batch would not see its first row, so it starts the next
        // batch, as does a row of the other kind.
        std::vector<TRow> batch;
        std::unordered_set<uint32_t> keys;
        auto flush = [&]() {
            if (batch.empty())
                return;
            int loaded = 0;
            std::string error;
            command("savepoint export_batch");
            bool written = true;
            for (size_t at = 0; written && at < batch.size(); at += perStatement) {
                int changed = 0;
                written = write(batch.data() + at, std::min(perStatement, batch.size() - at), changed, error);
                loaded += changed;
            }
            if (written) {
                command("release savepoint export_batch");
                count.Loaded += loaded;
                count.Present += int(batch.size()) - loaded;
            } else {
                command("rollback to savepoint export_batch");
                command("release savepoint export_batch");
                for (const TRow& row : batch) {
                    command("savepoint export_row");
                    if (write(&row, 1, loaded, error)) {
                        command("release savepoint export_row");
                        ++(loaded ? count.Loaded : count.Present);
                    } else {
                        command("rollback to savepoint export_row");
                        command("release savepoint export_row");
                        failed(row.Key, error);
                    }
                }
            }
            batch.clear();
            keys.clear();
        };
        for (int i = 0; i < p.Count; ++i) {
            uint32_t key = 0;
            bool removed = false;
            if (!p.Entry(i, key, removed))
                continue;
            TRow row{key, !p.LiveMainTable.empty() && !removed, {}};
            try {
                row.Values = p.Values(i);
            } catch (const std::exception& e) {
                failed(key, e.what());
                continue;
            }
            if (!batch.empty() && (batch.front().Live != row.Live || keys.count(key)))
                flush();
            keys.insert(key);
            batch.push_back(std::move(row));
            if (batch.size() == kBatchRows)
                flush();
        }
        flush();
        // The unset flags are filled by one statement: a server rewrites
        // each row it changes, once rather than once per column.
        if (!table.FixUps.empty()) {
            std::string set, where;
            for (const char* column : table.FixUps) {
                set += std::string(set.empty() ? "" : ",") + column + "=coalesce(" + column + ",?)";
                where += std::string(where.empty() ? "" : " or ") + column + " is null";
            }
            QSqlQuery fixUp(FDb);
            Prepare(fixUp, "update " + archive + " set " + set + " where " + where);
            for (size_t i = 0; i < table.FixUps.size(); ++i)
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
