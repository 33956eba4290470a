// The database export of what the workstation read from the demonstration
// market, into the embedded SQLite file and into a throwaway PostgreSQL
// cluster: every row read back holds the values of its record, column by
// column.
#include "support/kept_boxes.h"
#include "demo_workstation.h"

#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "exchange/db_connection.h"
#include "exchange/db_export_procedure.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"
#include "support/pg_cluster.h"
#include "ui/main/main_form.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace db_export_demo_test {
namespace {

namespace {

// How a column holds its field: a 32-bit integer (unsigned values by their
// bit pattern), a 64-bit integer, a double, a one-character flag, a text.
enum class TAs { Int, Long, Double, Flag, Text };

// Ties a database column to the record field it was written from. T is the base record type, so a
// field of a derived kind is reached by a cast inside Field.
template <class T>
struct TColumn {
    const char* Name;
    // Decides how both sides are converted before they are compared, whatever type the driver
    // returns.
    TAs As;
    // Called at the time of the comparison, so it reads the record as it stands then.
    std::function<QVariant(T&)> Field;
};

// Keeps the bytes undecoded in a QByteArray; ExpectRow decodes them from code page 1251. Going
// through QString::fromStdString here would read them as UTF-8 and spoil the Russian letters.
QVariant Txt(const std::string& cp1251) { return QVariant(QByteArray::fromStdString(cp1251)); }

template <class T>
void ExpectRow(const QSqlRecord& row, T& record, const std::vector<TColumn<T>>& columns, const std::string& where)
{
    // A missing column ends the check of this row, as ASSERT_GE returns from the function, while a
    // wrong value is only noted, so that one run shows all differing columns of the row.
    for (const TColumn<T>& c : columns) {
        // PostgreSQL folds the bare column names to lower case.
        const QString name = row.indexOf(c.Name) >= 0 ? QString(c.Name) : QString(c.Name).toLower();
        ASSERT_GE(row.indexOf(name), 0) << where << " " << c.Name;
        const QVariant got = row.value(name);
        const QVariant want = c.Field(record);
        const std::string at = where + " " + c.Name;
        switch (c.As) {
        // Both sides end up as signed 32-bit values. A field of 3000000000, for example, is
        // expected in the database as -1294967296.
        case TAs::Int: EXPECT_EQ(got.toLongLong(), int32_t(uint32_t(want.toLongLong()))) << at; break;
        // Compared at full width, since cutting a volume to 32 bits could hide a difference in the
        // upper half.
        case TAs::Long: EXPECT_EQ(got.toLongLong(), want.toLongLong()) << at; break;
        // Allows a difference of a few units in the last place, which a round trip through the
        // database may leave.
        case TAs::Double: EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << at; break;
        // The field arrives as the number of its byte and is turned back into a text of one
        // character, 66 into B for example. A byte above 127 that became negative as a signed char
        // converts back to the same byte.
        case TAs::Flag:
            // Byte 0 is the empty text after the fix-ups, null in a column without one.
            if (want.toInt() == 0)
                EXPECT_TRUE(got.isNull() || got.toString().isEmpty()) << at;
            else
                EXPECT_EQ(got.toString(), codepage::FromCp1251(std::string(1, char(want.toInt())))) << at;
            break;
        // The database returns Unicode text, so the bytes of the record are decoded before the
        // comparison.
        case TAs::Text: EXPECT_EQ(got.toString(), codepage::FromCp1251(want.toByteArray().toStdString())) << at; break;
        }
    }
}

// The columns that the order tables share. Repo and direct orders are checked with these alone;
// limit orders add their own. A column and its field may differ in name, as with ACCINT, which
// holds AverPrice, and DOHOD, which holds OpeningYield, so go by the pairs and not by the names.
std::vector<TColumn<TOrder>> OrderColumns()
{
    using A = TAs;
    // The casts to double, qint64 and int pick one QVariant constructor; a plain long, for
    // example, would fit several of them equally well and not compile.
    return {
        {"ID", A::Int, [](TOrder& o) { return QVariant(o.ID()); }},
        {"OWNID", A::Int, [](TOrder& o) { return QVariant(o.GID()); }},
        {"SERIAL", A::Int, [](TOrder& o) { return QVariant(o.Number); }},
        {"IDUSER", A::Int, [](TOrder& o) { return QVariant(o.UserID); }},
        {"COMMENTFIX", A::Text, [](TOrder& o) { return Txt(o.ExtraText); }},
        {"IDTRDACC", A::Int, [](TOrder& o) { return QVariant(o.TrdAccID); }},
        {"DIRECT", A::Flag, [](TOrder& o) { return QVariant(int(o.Direction)); }},
        {"PRICE", A::Double, [](TOrder& o) { return QVariant(double(o.FPrice)); }},
        {"VOLUME", A::Long, [](TOrder& o) { return QVariant(qint64(o.Volume())); }},
        {"VOLREST", A::Long, [](TOrder& o) { return QVariant(qint64(o.VolRest())); }},
        {"STATUS", A::Int, [](TOrder& o) { return QVariant(o.Status()); }},
        {"TIME", A::Int, [](TOrder& o) { return QVariant(o.Time()); }},
        {"DATE0", A::Int, [](TOrder& o) { return QVariant(o.Date()); }},
        {"FIZID", A::Int, [](TOrder& o) { return QVariant(o.Fiz); }},
        {"ORDERID", A::Int, [](TOrder& o) { return QVariant(o.Ord); }},
        {"ACCINT", A::Double, [](TOrder& o) { return QVariant(double(o.AverPrice)); }},
        {"VOLCONTR", A::Double, [](TOrder& o) { return QVariant(double(o.VolContr)); }},
        {"IDTRANSIT", A::Int, [](TOrder& o) { return QVariant(o.Tran); }},
        {"RAZDEL", A::Flag, [](TOrder& o) { return QVariant(int(o.Razdel)); }},
        {"DOHOD", A::Double, [](TOrder& o) { return QVariant(double(o.OpeningYield)); }},
    };
}

// Extends the common order columns with those of limit orders. The list may only be used on
// records that are TLimOrder or derived from it.
std::vector<TColumn<TOrder>> LimitOrderColumns()
{
    using A = TAs;
    // The cast to a reference throws std::bad_cast on another kind of order, so the caller filters
    // by kind before any Field runs.
    const auto lim = [](TOrder& o) -> TLimOrder& { return dynamic_cast<TLimOrder&>(o); };
    std::vector<TColumn<TOrder>> c = OrderColumns();
    // The lambdas copy lim with [=] because they outlive this function; a capture by reference
    // would dangle once the list is returned.
    c.insert(c.end(), {
        {"HIDEVOLUME", A::Long, [=](TOrder& o) { return QVariant(qint64(lim(o).Hidden)); }},
        {"QUOTVOLUME", A::Long, [=](TOrder& o) { return QVariant(qint64(lim(o).LineQuantity)); }},
        {"EXPIRT", A::Int, [=](TOrder& o) { return QVariant(lim(o).ExpTime); }},
        {"EXPIRD", A::Int, [=](TOrder& o) { return QVariant(lim(o).ExpDate); }},
        {"MARKETMAKER", A::Flag, [=](TOrder& o) { return QVariant(int(lim(o).MM)); }},
        {"FRANKFURT", A::Flag, [=](TOrder& o) { return QVariant(int(lim(o).ExtraFlag)); }},
        {"OPENPRC", A::Double, [=](TOrder& o) { return QVariant(double(lim(o).TODPrice)); }},
        {"OPENVLM", A::Double, [=](TOrder& o) { return QVariant(double(lim(o).TODVolume)); }},
        {"CLOSEPRC", A::Double, [=](TOrder& o) { return QVariant(double(lim(o).TomSptPrice)); }},
        {"CLOSEVLM", A::Double, [=](TOrder& o) { return QVariant(double(lim(o).TomSptVolume)); }},
        {"PERIOD1", A::Flag, [=](TOrder& o) { return QVariant(int(lim(o).Period)); }},
    });
    return c;
}

// The columns that the deal tables share; direct and repo deals add theirs to the end of this
// list.
std::vector<TColumn<TDeal>> DealColumns()
{
    using A = TAs;
    // ORDID, USERID and IDPAIR are expected to be 0 whatever the deal holds. VOLUME is not the
    // quantity but price times quantity with the fraction cut off: a price of 1.25 and a quantity
    // of 3 give 3.75, and 3 is expected.
    return {
        {"ID", A::Int, [](TDeal& d) { return QVariant(d.ID()); }},
        {"OWNID", A::Int, [](TDeal& d) { return QVariant(d.GID()); }},
        {"IDTRDACC", A::Int, [](TDeal& d) { return QVariant(d.TrdAccID); }},
        {"SERIAL", A::Int, [](TDeal& d) { return QVariant(d.Serial); }},
        {"ORDSERIAL", A::Int, [](TDeal& d) { return QVariant(d.OrderSerial); }},
        {"ORDID", A::Int, [](TDeal&) { return QVariant(0); }},
        {"USERID", A::Int, [](TDeal&) { return QVariant(0); }},
        {"DIRECT", A::Flag, [](TDeal& d) { return QVariant(int(d.Direction)); }},
        {"PRICE", A::Double, [](TDeal& d) { return QVariant(double(d.FPrice)); }},
        {"VOLUME", A::Long,
         [](TDeal& d) { return QVariant(qint64(std::trunc(double(d.FPrice) * double(d.Quantity)))); }},
        {"STATUS", A::Flag, [](TDeal& d) { return QVariant(int(d.State)); }},
        {"USERNICK", A::Text, [](TDeal& d) { return Txt(d.UserNick); }},
        {"COMISSION", A::Double, [](TDeal& d) { return QVariant(double(d.Commission)); }},
        {"TAX", A::Double, [](TDeal& d) { return QVariant(double(d.Tax)); }},
        {"TIME", A::Int, [](TDeal& d) { return QVariant(d.Time); }},
        {"DATE0", A::Int, [](TDeal& d) { return QVariant(d.Date); }},
        {"IDPAIR", A::Int, [](TDeal&) { return QVariant(0); }},
        {"FIZID", A::Int, [](TDeal& d) { return QVariant(d.FizID); }},
        {"ORDERID", A::Int, [](TDeal& d) { return QVariant(d.OrderID); }},
        {"ACCINT", A::Double, [](TDeal& d) { return QVariant(double(d.AccInt)); }},
        {"DOHOD", A::Double, [](TDeal& d) { return QVariant(double(d.Dohod)); }},
        {"VOLCONTR", A::Double, [](TDeal& d) { return QVariant(double(d.VolContr)); }},
        {"SETTLDATE", A::Int, [](TDeal& d) { return QVariant(d.SettlDate); }},
        {"RAZDEL", A::Flag, [](TDeal& d) { return QVariant(int(d.Razdel)); }},
        {"DUTYMM", A::Flag, [](TDeal& d) { return QVariant(int(d.DutyMM)); }},
        {"FRANKFURT", A::Flag, [](TDeal& d) { return QVariant(int(d.Frankfurt)); }},
        {"SWOP", A::Flag, [](TDeal& d) { return QVariant(int(d.Swop)); }},
        {"OPENPRC", A::Double, [](TDeal& d) { return QVariant(double(d.OpenPrc)); }},
        {"OPENVLM", A::Double, [](TDeal& d) { return QVariant(double(d.OpenVlm)); }},
        {"CLOSEPRC", A::Double, [](TDeal& d) { return QVariant(double(d.ClosePrc)); }},
        {"CLOSEVLM", A::Double, [](TDeal& d) { return QVariant(double(d.CloseVlm)); }},
        {"CDTIME", A::Int, [](TDeal& d) { return QVariant(d.CDTime); }},
        {"CDDATE", A::Int, [](TDeal& d) { return QVariant(d.CDDate); }},
        {"AVERAGEPRC", A::Double, [](TDeal& d) { return QVariant(double(d.AveragePrc)); }},
        {"IDTRANSIT", A::Int, [](TDeal& d) { return QVariant(d.TransitID); }},
    };
}

std::vector<TColumn<TDeal>> DirectDealColumns()
{
    using A = TAs;
    // Throws on a deal of another kind, so these columns go only with the TDirDeal filter.
    const auto dir = [](TDeal& d) -> TDirDeal& { return dynamic_cast<TDirDeal&>(d); };
    std::vector<TColumn<TDeal>> c = DealColumns();
    // VDATE is compared as text, unlike the integer dates of the common columns, and VPROC is the
    // only number here.
    c.insert(c.end(), {
        {"PARTNAME", A::Text, [=](TDeal& d) { return Txt(dir(d).PartName); }},
        {"PARTFIRMNAME", A::Text, [=](TDeal& d) { return Txt(dir(d).PartFirmName); }},
        {"SETTLPLACE", A::Flag, [=](TDeal& d) { return QVariant(int(dir(d).SettlPlace)); }},
        {"VDATE", A::Text, [=](TDeal& d) { return Txt(dir(d).VDate); }},
        {"VPLACE", A::Text, [=](TDeal& d) { return Txt(dir(d).VPlace); }},
        {"VPROC", A::Double, [=](TDeal& d) { return QVariant(double(dir(d).VProc)); }},
        {"VDOP", A::Text, [=](TDeal& d) { return Txt(dir(d).VDop); }},
        {"VAVAL", A::Text, [=](TDeal& d) { return Txt(dir(d).VAval); }},
        {"VNOM", A::Text, [=](TDeal& d) { return Txt(dir(d).VNom); }},
    });
    return c;
}

// Adds the repo columns to the common ones. Some names come close to each other without being the
// same column: CLOSEPRC from the common list holds ClosePrc while CLOSEPRICE holds Price2(), and
// OPENPRC stands beside OPENPRICE in the same way.
std::vector<TColumn<TDeal>> RepoDealColumns()
{
    using A = TAs;
    const auto repo = [](TDeal& d) -> TRepoDeal& { return dynamic_cast<TRepoDeal&>(d); };
    std::vector<TColumn<TDeal>> c = DealColumns();
    // K_OBESP is expected to be 0 for every repo deal; the other columns are read from the record.
    c.insert(c.end(), {
        {"PARTNERNAME", A::Text, [=](TDeal& d) { return Txt(repo(d).PartnerName); }},
        {"UFIRMID", A::Int, [=](TDeal& d) { return QVariant(repo(d).OwnFirmID); }},
        {"PFIRMID", A::Int, [=](TDeal& d) { return QVariant(repo(d).PartFirmID); }},
        {"CLOSEPRICE", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).Price2())); }},
        {"CLOSEDATE", A::Int, [=](TDeal& d) { return QVariant(repo(d).CloseDate); }},
        {"ISCLOSE", A::Flag, [=](TDeal& d) { return QVariant(int(repo(d).IsCloseFlag)); }},
        {"CURR", A::Flag, [=](TDeal& d) { return QVariant(int(repo(d).CurrGroup)); }},
        {"KREDINSTR", A::Int, [=](TDeal& d) { return QVariant(repo(d).KredInstrID); }},
        {"KREDCNT", A::Long, [=](TDeal& d) { return QVariant(qint64(repo(d).KredCnt)); }},
        {"ZOPENPRICE", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).ZOpenPrice)); }},
        {"CANCHANGE", A::Flag, [=](TDeal& d) { return QVariant(int(repo(d).CanChangeFlag)); }},
        {"OPENPRICE", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).RepoOpenPrice)); }},
        {"OPENDATE", A::Int, [=](TDeal& d) { return QVariant(repo(d).RepoOpenDate); }},
        {"K_OBESP", A::Double, [](TDeal&) { return QVariant(0.0); }},
        {"RISK_LVL", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).RiskLevel)); }},
        {"REPOTAX", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).RepoTax)); }},
        {"CLOSEVOL", A::Double, [=](TDeal& d) { return QVariant(double(repo(d).CloseVolume)); }},
    });
    return c;
}

// Every row of the table, each with the record of its key: the first record
// of the kinds in the list, as the pass visits them.  The number of rows
// checked.
template <class T>
size_t ExpectTable(QSqlDatabase db, const std::string& table, const char* key, const std::vector<T*>& records,
                   const std::function<bool(T&)>& ofKind, const std::vector<TColumn<T>>& columns)
{
    // The key must be spelled exactly as the Name of one of the columns, because the iterator is
    // dereferenced for every record that is kept.
    const auto keyColumn = std::find_if(columns.begin(), columns.end(),
                                        [&](const TColumn<T>& c) { return std::string(c.Name) == key; });
    // Keyed by the signed 32-bit form, the same in which the key is read from the row below; a key
    // above 2147483647 would otherwise never match.
    std::map<int32_t, T*> byKey;
    // Empty places and records with ID 0 are not expected in the table. If two records share a
    // key, emplace keeps the first and ignores the later one.
    for (T* r : records)
        if (r && r->ID() != 0 && ofKind(*r))
            byKey.emplace(int32_t(uint32_t(keyColumn->Field(*r).toLongLong())), r);
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QString::fromStdString("select * from " + table))) << q.lastError().text().toStdString();
    size_t rows = 0;
    while (q.next()) {
        const QSqlRecord row = q.record();
        const QString k = row.indexOf(key) >= 0 ? QString(key) : QString(key).toLower();
        const int32_t value = int32_t(row.value(k).toLongLong());
        auto found = byKey.find(value);
        // Reached by a row that no record explains and also by a second row of the same key, since
        // the first one took the record out of the map.
        if (found == byKey.end()) {
            ADD_FAILURE() << table << ": no record of key " << value;
            continue;
        }
        ExpectRow(row, *found->second, columns, table + " " + std::to_string(value));
        // What stays in the map to the end was never written, which the check after the loop
        // reports.
        byKey.erase(found);
        ++rows;
    }
    EXPECT_TRUE(byKey.empty()) << table << ": " << byKey.size() << " records not written";
    // Rows without a record are not counted. Callers that need a filled table test this number, as
    // an empty table with no expected records passes every check above.
    return rows;
}

// Loads the demonstration market once, then for each database prepares a profile, runs the export
// and compares the tables with the records still in memory. The records are the reference for both
// passes, so nothing in between may change them.
TEST(DemoDbExport, TheMarketsOrdersAndDealsReadBackFromBothDatabasesAsTheRecordsHoldThem)
{
    TDemoWorkstation::Setup setup;
    setup.Nick = setup.Password = "oper"; // the exchange's staff see every order and deal
    // Year, month and day packed into one integer, here 2 March 2026.
    setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
    setup.Market.Orders = 30;
    TDemoWorkstation w(setup);
    TMainForm& form = w.Form();
    // Run turns the event loop until the condition holds and returns false when its time is up, so
    // a login that hangs fails here instead of blocking the test.
    ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
    // Being logged on is not enough: the records are complete only after the first update has
    // ended and the loading display is gone.
    ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }));

    TKeptBoxes boxes;
    // From here on messages to the user are collected as texts, so the export cannot stop the test
    // at a box.
    SetUserDialogs(&boxes);
    // Only the PostgreSQL pass asks whether the cluster started, so the SQLite pass, which comes
    // first, is checked in any case.
    TPgCluster cluster;
    for (TDbDriver driver : {TDbDriver::SQLite, TDbDriver::PostgreSQL}) {
        const bool pg = driver == TDbDriver::PostgreSQL;
        SCOPED_TRACE(pg ? "PostgreSQL" : "SQLite");
        // A new folder for each pass, so neither the settings nor an SQLite file carry over.
        QTemporaryDir dir;
        // The slash is needed because file names are appended to the folder directly.
        const std::string folder = dir.path().toStdString() + "/";
        TIniFile ini(folder + "VELT.ini");
        // The SQLite pass leaves the settings file without entries and so runs on the default
        // profile; PostgreSQL has to be named in full.
        if (pg) {
            ASSERT_TRUE(cluster.Started()) << "the throwaway PostgreSQL cluster did not start";
            const std::string s = DbProfileSection("TRADEDB");
            ini.WriteString(s, "Driver", "QPSQL");
            ini.WriteInteger(s, "Port", cluster.Port());
            ini.WriteString(s, "Database", TPgCluster::Database());
            ini.WriteString(s, "User", TPgCluster::User());
            // Lives only inside this block, so the preparing connection is gone before the export
            // opens its own.
            TDbConnection setupConn(DbProfile(ini, "TRADEDB", folder), "TRADEDB");
            QSqlQuery q(setupConn.Db());
            // Silences the notices that dropping and creating would print.
            q.exec("set client_min_messages = warning");
            for (const char* schema : {"TS", "ARCTS"}) {
                // The schemas start empty even if the cluster held them already.
                ASSERT_TRUE(q.exec(QString("drop schema if exists %1 cascade").arg(schema)));
                ASSERT_TRUE(q.exec(QString("create schema %1").arg(schema)));
                for (const std::string& sql : CreateTableStatements(driver, schema))
                    ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
            }
        }
        // Drops the texts of the previous pass, so that the count below belongs to this export
        // alone.
        boxes.Texts.clear();
        RunDbExport({"ts", "arcts", "tradedb"}, ini, folder);
        // Must hold before the two texts are indexed. An export that reports less or more than two
        // messages stops the test here.
        ASSERT_EQ(boxes.Texts.size(), 2u);
        EXPECT_EQ(boxes.Texts[0].find("failed"), std::string::npos) << boxes.Texts[0];
        EXPECT_EQ(boxes.Texts[1].find("failed"), std::string::npos) << boxes.Texts[1];

        // Reads back through a connection of its own, so the check sees what the export really
        // stored.
        TDbConnection conn(DbProfile(ini, "TRADEDB", folder), "TRADEDB");
        conn.UseSchemas("TS", "ARCTS");
        const auto table = [&](const char* name) { return SchemaPrefix(driver, "ARCTS") + "." + name; };
        // Builds the filter for ExpectTable. The copied initializer_list still points to the
        // caller's temporary array, which lasts to the end of the full expression, so pass the
        // result straight into the call and do not keep it in a variable. The auto parameter lets
        // one filter serve orders and deals.
        const auto kind = [](std::initializer_list<int16_t> types) {
            return [types](auto& r) {
                for (int16_t t : types)
                    if (r.ObjType() == t)
                        return true;
                return false;
            };
        };
        // Live and removed limit orders share one table, so both kinds are expected in it. At
        // least one row is required, or an export that wrote nothing from an empty list would
        // pass.
        EXPECT_GT(ExpectTable<TOrder>(conn.Db(), table("DELLIMITORDER"), "SERIAL", OrderList(),
                                      kind({TLimOrder::kObjType, TDelLimOrder::kObjType}), LimitOrderColumns()),
                  0u);
        // The row count is not tested here: an empty table is right as long as the list holds no
        // order of these kinds.
        for (const auto& [name, live, removed] :
             {std::tuple{"DELREPOORDER", TRepoOrder::kObjType, TDelRepoOrder::kObjType},
              {"DELDIRECTORDER", TDirOrder::kObjType, TDelDirOrder::kObjType}})
            ExpectTable<TOrder>(conn.Db(), table(name), "SERIAL", OrderList(), kind({live, removed}), OrderColumns());
        // The kind is compared for equality, so direct and repo deals are not expected in this
        // table but in their own below.
        EXPECT_GT(ExpectTable<TDeal>(conn.Db(), table("DEAL"), "ID", DealList(), kind({TDeal::kObjType}),
                                     DealColumns()),
                  0u);
        // The day opens without direct and repo deals: their tables hold none.
        ExpectTable<TDeal>(conn.Db(), table("DIRECTDEAL"), "ID", DealList(), kind({TDirDeal::kObjType}),
                           DirectDealColumns());
        ExpectTable<TDeal>(conn.Db(), table("REPODEAL"), "ID", DealList(), kind({TRepoDeal::kObjType}),
                           RepoDealColumns());
    }
    // The collecting object is local to the test, so the pointer to it has to be cleared before it
    // goes.
    SetUserDialogs(nullptr);
}

} // namespace

}  // namespace
}  // namespace db_export_demo_test
