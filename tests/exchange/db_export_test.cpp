// The database export against both databases: the embedded SQLite file and
// a throwaway PostgreSQL cluster.  Every case runs on each.
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/db_connection.h"
#include "exchange/db_export.h"
#include "exchange/db_export_procedure.h"
#include "exchange/db_rows.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/host_slot.h"
#include "platform/ini_file.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"
#include "settings/config.h"
#include "support/pg_cluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace db_export_test {
namespace {

namespace {

// Collects every message box text in order and answers 1 at once, so a run needs no operator and a
// test can compare what would have been shown.
struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return 1;
    }
    std::vector<std::string> Texts;
};

// Each case starts from empty TS and ARCTS schemas, a private folder with its own ini file, and
// one group each for orders and deals. Tests create records with Order and Deal, then either call
// a single pass through Exporter or run the whole export through RunProcedure, and read the tables
// back over conn.
class DbExport : public ::testing::TestWithParam<TDbDriver> {
protected:
    // One cluster serves every case of the suite, the SQLite ones included. A cluster that did not
    // start fails the PostgreSQL cases only, since SetUp checks it just for them.
    static void SetUpTestSuite() { cluster = new TPgCluster; }
    static void TearDownTestSuite()
    {
        delete cluster;
        cluster = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters: file names are appended to folder directly.
        folder = dir.path().toStdString() + "/";
        ini = std::make_unique<TIniFile>(folder + "VELT.ini");
        // Only PostgreSQL needs a profile written. For SQLite the ini file stays empty and the
        // profile comes from the defaults and the folder.
        if (GetParam() == TDbDriver::PostgreSQL) {
            ASSERT_TRUE(cluster->Started()) << "the throwaway PostgreSQL cluster did not start";
            const std::string s = DbProfileSection("TRADEDB");
            ini->WriteString(s, "Driver", "QPSQL");
            ini->WriteString(s, "Host", "127.0.0.1");
            ini->WriteInteger(s, "Port", cluster->Port());
            ini->WriteString(s, "Database", TPgCluster::Database());
            ini->WriteString(s, "User", TPgCluster::User());
        }
        conn = std::make_unique<TDbConnection>(DbProfile(*ini, "TRADEDB", folder), "TRADEDB");
        if (GetParam() == TDbDriver::PostgreSQL) {
            // Keeps the notices that drop schema gives for missing or cascaded objects out of the
            // output.
            Exec("set client_min_messages = warning");
            // The cluster outlives a case, so whatever the previous one left must be dropped and
            // the tables made anew. The SQLite case has no such step because its folder is new
            // each time.
            for (const char* schema : {"TS", "ARCTS"}) {
                Exec(std::string("drop schema if exists ") + schema + " cascade");
                Exec(std::string("create schema ") + schema);
                for (const std::string& sql : CreateTableStatements(TDbDriver::PostgreSQL, schema))
                    Exec(sql);
            }
        } else {
            conn->UseSchemas("TS", "ARCTS");
        }
        // The group id ends up in the rows as OWNID: ColumnsReadBackMatchTheRecords expects 9001
        // for its orders.
        orders = new TItemGroup(9001, 15, nullptr);
        deals = new TItemGroup(9002, 14, nullptr);
        dialogsBefore = SetUserDialogs(&boxes);
    }
    // The order matters. Records were built with a pointer to their group, so they go before the
    // groups, and the connection closes before the temporary folder is removed with the fixture.
    void TearDown() override
    {
        SetUserDialogs(dialogsBefore);
        ownedOrders.clear();
        ownedDeals.clear();
        delete orders;
        delete deals;
        conn.reset();
    }

    // ASSERT_TRUE leaves only this helper: after a failed statement the calling test is marked as
    // failed but runs on.
    void Exec(const std::string& sql)
    {
        QSqlQuery q(conn->Db());
        ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql << ": " << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row. A failed or empty query gives an "error: ..." text
    // instead, which toInt and toLongLong read as 0, so it shows up in any comparison with a
    // non-zero number.
    QVariant Value(const std::string& sql)
    {
        QSqlQuery q(conn->Db());
        if (!q.exec(QString::fromStdString(sql)) || !q.next())
            return QVariant(QString("error: ") + q.lastError().text());
        return q.value(0);
    }
    long long Count(const std::string& table) { return Value("select count(*) from " + table).toLongLong(); }
    // The prefix depends on the driver, so tests name tables through this helper rather than
    // spelling out the schema.
    std::string Table(const std::string& schema, const std::string& name)
    {
        return SchemaPrefix(GetParam(), schema) + "." + name;
    }

    // The fixture owns the order; the returned pointer is valid until TearDown. The order knows
    // its group but is not added to the group's list, which a test must do itself where a pass
    // reads from the groups.
    template <class T>
    T* Order(uint32_t id, uint32_t serial)
    {
        auto* o = new T(id, orders);
        o->Number = serial;
        ownedOrders.emplace_back(o);
        return o;
    }
    // Serials follow from ids, so distinct ids never clash by accident: id 5 gets serial 505.
    // Creating a deal is enough for DealList to return it, without adding it to the group.
    template <class T>
    T* Deal(uint32_t id)
    {
        auto* d = new T(id, deals);
        d->Serial = 500 + id;
        ownedDeals.emplace_back(d);
        return d;
    }
    TDbExport Exporter() { return TDbExport(conn->Db(), GetParam(), "TS", "ARCTS"); }
    // Takes the same path as the program: the procedure gets texts, the ini file and the folder,
    // not the fixture's connection. The names are in lower case on purpose, as they must be
    // accepted and turned to upper case.
    void RunProcedure(const std::string& mainSchema = "ts")
    {
        RunDbExport({mainSchema, "arcts", "tradedb"}, *ini, folder);
    }

    static TPgCluster* cluster;
    // Declared ahead of ini and conn, so it is destroyed after them and the folder outlives its
    // users.
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<TIniFile> ini;
    std::unique_ptr<TDbConnection> conn;
    TItemGroup* orders = nullptr;
    TItemGroup* deals = nullptr;
    std::vector<std::unique_ptr<TOrder>> ownedOrders;
    std::vector<std::unique_ptr<TDeal>> ownedDeals;
    TKeptBoxes boxes;
    TUserDialogs* dialogsBefore = nullptr;
};
TPgCluster* DbExport::cluster = nullptr;

// Becomes the last part of the test's name, so it may hold only letters, digits and underscores
// and must differ for each driver.
std::string Name(const ::testing::TestParamInfo<TDbDriver>& info)
{
    return info.param == TDbDriver::SQLite ? "SQLite" : "PostgreSQL";
}

// Both boxes must appear even when there is nothing to do, orders first and deals second. Their
// texts are in code page 1251 and are converted before the comparison.
TEST_P(DbExport, WithNothingToExportBothSummariesShowZeroLines)
{
    RunProcedure();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(codepage::Cp1251ToUtf8(boxes.Texts[0]),
              "В ARCTS загружено 0 лимитированных заявок! В БД уже было 0 заявок!\n"
              "0 репо-заявок! В БД уже было 0 заявок!\n"
              "0 прямых заявок! В БД уже было 0 заявок!\n"
              "0 рыночных заявок! В БД уже было 0 заявок!");
    EXPECT_EQ(codepage::Cp1251ToUtf8(boxes.Texts[1]),
              "В ARCTS загружено 0 сделок! В БД уже было 0 сделок!\n"
              "0 прямых сделок! В БД уже было 0 сделок!\n"
              "0 репо-сделок! В БД уже было 0 сделок!");
}

TEST_P(DbExport, SchemaOrAliasThatIsNoIdentifierIsRefusedBeforeAnyStatement)
{
    // A witness row: if any of the refused texts reached the database as a statement, the count
    // below could change.
    Exec("insert into " + Table("ARCTS", "DEAL") + " (ID) values (1)");
    // One bad text at a time: the main schema, the archive schema, the alias, then a leading digit
    // and an empty name.
    for (const TDbExportTexts& texts : {TDbExportTexts{"X; DROP TABLE Y", "ARCTS", "TRADEDB"},
                                        TDbExportTexts{"TS", "ARCTS.DEAL; delete from ARCTS", "TRADEDB"},
                                        TDbExportTexts{"TS", "ARCTS", "../../etc/passwd"},
                                        TDbExportTexts{"1TS", "ARCTS", "TRADEDB"},
                                        TDbExportTexts{"", "ARCTS", "TRADEDB"}}) {
        EXPECT_THROW(RunDbExport(texts, *ini, folder), Exception) << texts.MainSchema << texts.ArchiveSchema;
    }
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(Count(Table("ARCTS", "DEAL")), 1);
    // Underscore, dollar and digits are accepted after the first letter, and the result is in
    // upper case.
    EXPECT_EQ(ValidSchemaName("arc_ts$1"), "ARC_TS$1");
}

TEST_P(DbExport, ExistenceCountsLookInTheMainTableOfTheOrdersKindAndTheArchive)
{
    Exec("insert into " + Table("TS", "DELLIMITORDER") + " (ID, SERIAL) values (1, 5)");
    Exec("insert into " + Table("TS", "LIMITORDER") + " (ID, SERIAL) values (2, 6)");
    Exec("insert into " + Table("ARCTS", "DELLIMITORDER") + " (ID, SERIAL) values (3, 7)");
    // Serial 5 only in the main removed-order table: a live order is
    // written, a removed one is present.  6 and 7 are present.
    auto* live5 = Order<TLimOrder>(10, 5);
    auto* removed5 = Order<TDelLimOrder>(11, 5);
    auto* live6 = Order<TLimOrder>(12, 6);
    auto* live7 = Order<TLimOrder>(13, 7);
    // Id 0 is skipped without being counted. Serial 8 is stored nowhere, so otherwise the order
    // would have been loaded.
    auto* zeroId = Order<TLimOrder>(0, 8);
    auto* periodic = Order<TBLimOrder>(14, 9);
    auto* repo = Order<TRepoOrder>(15, 10); // another pass's kind
    // The same order twice: written once, then present.
    const TDbPassCount c =
        Exporter().OrderPass(0, {live5, removed5, live6, live7, zeroId, periodic, repo, live5});
    // Of the eight entries live5 is loaded; removed5, live6, live7 and the second live5 are
    // present, which makes 4. The zero id, the periodic order and the repo order appear in no
    // count.
    EXPECT_EQ(c.Loaded, 1);
    EXPECT_EQ(c.Present, 4);
    EXPECT_EQ(c.Failed, 0);
    // The live order 10 was written to the archive's removed-order table, which takes live and
    // removed limit orders alike.
    EXPECT_EQ(Value("select ID from " + Table("ARCTS", "DELLIMITORDER") + " where SERIAL=5").toInt(), 10);
}

TEST_P(DbExport, AFailingRowIsRolledBackAloneAndCounted)
{
    // SQLite wants the schema on the index name, PostgreSQL on the table name.
    Exec(GetParam() == TDbDriver::SQLite ? "create unique index \"ARCTS\".DEAL_SERIAL on DEAL (SERIAL)"
                                         : "create unique index DEAL_SERIAL on ARCTS.DEAL (SERIAL)");
    auto* first = Deal<TDeal>(1);
    auto* clash = Deal<TDeal>(2);
    // Both deals now have serial 501 but different ids. Present stays 0 below, so it is the unique
    // index that stops the second one, not the existence check.
    clash->Serial = first->Serial;
    auto* huge = Deal<TDeal>(3);
    // 1e300 times 1e9 exceeds the largest double, about 1.8e308, so the volume fits no 64-bit
    // integer.
    huge->FPrice = 1e300;
    huge->Quantity = 1000000000;
    // Comes after both failures to show that they are undone one by one. In PostgreSQL an error
    // blocks the open transaction until a rollback, so without one this row would fail too.
    auto* after = Deal<TDeal>(4);
    const TDbPassCount c = Exporter().DealPass(0, {first, clash, huge, after});
    EXPECT_EQ(c.Loaded, 2);
    EXPECT_EQ(c.Present, 0);
    EXPECT_EQ(c.Failed, 2);
    EXPECT_EQ(Count(Table("ARCTS", "DEAL")), 2);
    EXPECT_EQ(Value("select max(ID) from " + Table("ARCTS", "DEAL")).toInt(), 4);
    // The failed rows show in the summary line.
    EXPECT_EQ(codepage::Cp1251ToUtf8(DealSummary({c, {}, {}})),
              "В ARCTS загружено 2 сделок! В БД уже было 0 сделок! failed: 2\n"
              "0 прямых сделок! В БД уже было 0 сделок!\n"
              "0 репо-сделок! В БД уже было 0 сделок!");
}

// 12.5 * 3 is 37.5 and is stored as 37, not rounded to 38. 1e6 * 3000 is 3000000000, beyond the
// 2147483647 a signed 32-bit value can hold.
TEST_P(DbExport, DealVolumeIsPriceTimesQuantityTruncatedIn64Bits)
{
    auto* small = Deal<TDeal>(1);
    small->FPrice = 12.5;
    small->Quantity = 3;
    auto* large = Deal<TDeal>(2);
    large->FPrice = 1e6;
    large->Quantity = 3000;
    Exporter().DealPass(0, {small, large});
    EXPECT_EQ(Value("select VOLUME from " + Table("ARCTS", "DEAL") + " where ID=1").toLongLong(), 37);
    EXPECT_EQ(Value("select VOLUME from " + Table("ARCTS", "DEAL") + " where ID=2").toLongLong(), 3000000000LL);
}

TEST_P(DbExport, EachDealKindGoesOnlyToItsOwnTableAndASecondRunFindsEverything)
{
    Deal<TDeal>(1);
    Deal<TDirDeal>(2);
    Deal<TRepoDeal>(3);
    auto* market = Order<TTrdOrder>(5, 50);
    orders->Add(market); // market orders are fed from the groups
    RunProcedure();
    // Takes the order out of the group without deleting it: the fixture still owns it and the
    // second run adds it again. It must also be out before TearDown, which frees the records ahead
    // of the groups.
    orders->RemoveAt(orders->IndexOf(market), false);
    EXPECT_EQ(Value("select ID from " + Table("ARCTS", "DEAL")).toInt(), 1);
    EXPECT_EQ(Count(Table("ARCTS", "DEAL")), 1);
    EXPECT_EQ(Value("select ID from " + Table("ARCTS", "DIRECTDEAL")).toInt(), 2);
    EXPECT_EQ(Value("select ID from " + Table("ARCTS", "REPODEAL")).toInt(), 3);
    EXPECT_EQ(Value("select ID from " + Table("ARCTS", "DELTRADEORDER")).toInt(), 5);
    // Leaves only the second run's boxes, so they are again at indexes 0 and 1.
    boxes.Texts.clear();
    orders->Add(market);
    RunProcedure();
    orders->RemoveAt(orders->IndexOf(market), false);
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(codepage::Cp1251ToUtf8(boxes.Texts[0]),
              "В ARCTS загружено 0 лимитированных заявок! В БД уже было 0 заявок!\n"
              "0 репо-заявок! В БД уже было 0 заявок!\n"
              "0 прямых заявок! В БД уже было 0 заявок!\n"
              "0 рыночных заявок! В БД уже было 1 заявок!");
    EXPECT_EQ(codepage::Cp1251ToUtf8(boxes.Texts[1]),
              "В ARCTS загружено 0 сделок! В БД уже было 1 сделок!\n"
              "0 прямых сделок! В БД уже было 1 сделок!\n"
              "0 репо-сделок! В БД уже было 1 сделок!");
}

TEST_P(DbExport, AMissingMainTableFailsEveryRowButThePassGoesOn)
{
    // Only the main table goes; the archive's stays. The check for an existing deal then fails for
    // each row, which must count as failed, neither as present nor as new, and must not end the
    // pass with an exception.
    Exec("drop table " + Table("TS", "DEAL"));
    Deal<TDeal>(1);
    Deal<TDeal>(2);
    const TDbPassCount c = Exporter().DealPass(0, DealList());
    EXPECT_EQ(c.Loaded, 0);
    EXPECT_EQ(c.Present, 0);
    EXPECT_EQ(c.Failed, 2);
}

// The columns read back, written out by hand from the records' values.
TEST_P(DbExport, ColumnsReadBackMatchTheRecords)
{
    auto* o = Order<TDelLimOrder>(21, 3000000000u); // an unsigned serial beyond 2^31
    o->UserID = 7;
    o->ExtraText = W1251("комм");
    o->TrdAccID = 31;
    o->Direction = 0;
    o->FPrice = 101.25;
    o->Quantity = 4000000000u;
    o->RestQuantity = 12;
    o->FStatus = 9;
    // Times are packed as hour, minute, second: 10 * 65536 + 5 * 256 + 1 = 656641. Dates pack
    // year, month, day the same way, which gives 132776706 for the next line.
    o->RegTime = 10 << 16 | 5 << 8 | 1;
    o->RegDate = 2026 << 16 | 3 << 8 | 2;
    o->Fiz = -3;
    o->AverPrice = 1.5;
    o->Razdel = 1;
    o->MM = 1;
    o->Period = 0;
    o->FRemovedTime = 11 << 16;
    o->RemovedByID = 8;
    auto* live = Order<TLimOrder>(22, 23);
    auto* d = Deal<TRepoDeal>(5);
    d->Direction = 1;
    d->FPrice = 99.5;
    d->Quantity = 10;
    d->UserNick = "trader1";
    d->ClosePrice = 100.75;
    d->IsCloseFlag = 0;
    d->CanChangeFlag = 1;
    d->KredCnt = 4000000000u;
    d->Frankfurt = 0;
    TDbExport e = Exporter();
    // The repeated order is found in the archive the second time, so three entries load two rows.
    EXPECT_EQ(e.OrderPass(0, {o, live, o}).Loaded, 2);
    EXPECT_EQ(e.DealPass(2, {d}).Loaded, 1);

    QSqlQuery q(conn->Db());
    ASSERT_TRUE(q.exec(QString::fromStdString("select * from " + Table("ARCTS", "DELLIMITORDER") + " order by ID")));
    ASSERT_TRUE(q.next());
    // Tries the lower-case name first, as PostgreSQL folds unquoted names, then the name as
    // written. It reads the row q stands on, so it follows each q.next() and serves the repo deal
    // query below too.
    auto col = [&](const char* name) { return q.record().value(QString(name).toLower()).isValid()
                                                  ? q.record().value(QString(name).toLower())
                                                  : q.record().value(name); };
    EXPECT_EQ(col("ID").toInt(), 21);
    EXPECT_EQ(col("OWNID").toInt(), 9001);
    // 3000000000 - 4294967296 = -1294967296. The volumes, by contrast, keep 4000000000 as a
    // positive number.
    EXPECT_EQ(col("SERIAL").toLongLong(), -1294967296LL); // the bit pattern of 3000000000
    EXPECT_EQ(col("IDUSER").toInt(), 7);
    EXPECT_EQ(col("COMMENTFIX").toString(), QString::fromUtf8("комм"));
    EXPECT_EQ(col("IDTRDACC").toInt(), 31);
    // A flag of 0 is stored as an empty text that is not null, and a flag of 1 as the single
    // character with code 1. Columns without the fix-up read back as null for 0, as PERIOD1 does
    // below.
    EXPECT_EQ(col("DIRECT").toString(), QString("")); // flag 0 after the fix-ups
    EXPECT_FALSE(col("DIRECT").isNull());
    EXPECT_DOUBLE_EQ(col("PRICE").toDouble(), 101.25);
    EXPECT_EQ(col("VOLUME").toLongLong(), 4000000000LL);
    EXPECT_EQ(col("VOLREST").toLongLong(), 12);
    EXPECT_EQ(col("STATUS").toInt(), 9);
    EXPECT_EQ(col("TIME").toInt(), 656641);
    EXPECT_EQ(col("DATE0").toInt(), 132776706);
    EXPECT_EQ(col("FIZID").toInt(), -3);
    EXPECT_DOUBLE_EQ(col("ACCINT").toDouble(), 1.5);
    EXPECT_EQ(col("RAZDEL").toString(), QString("\x01"));
    EXPECT_EQ(col("MARKETMAKER").toString(), QString("\x01"));
    EXPECT_TRUE(col("PERIOD1").isNull()); // no fix-up for PERIOD1
    EXPECT_EQ(col("DELTIME").toInt(), 720896);
    // The order got a removal time but no removal date, and the unset date is written as 0, not as
    // null.
    EXPECT_EQ(col("DELDATE").toInt(), 0);
    EXPECT_EQ(col("IDMODUSER").toInt(), 8);
    ASSERT_TRUE(q.next()); // the live order: no removal columns
    EXPECT_EQ(col("ID").toInt(), 22);
    EXPECT_TRUE(col("DELTIME").isNull());
    EXPECT_TRUE(col("IDMODUSER").isNull());
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(q.exec(QString::fromStdString("select * from " + Table("ARCTS", "REPODEAL"))));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(col("ID").toInt(), 5);
    EXPECT_EQ(col("SERIAL").toInt(), 505);
    EXPECT_EQ(col("ORDID").toInt(), 0);
    EXPECT_EQ(col("USERID").toInt(), 0);
    EXPECT_EQ(col("IDPAIR").toInt(), 0);
    EXPECT_EQ(col("DIRECT").toString(), QString("\x01"));
    // 99.5 * 10 = 995: the volume is worked out from price and quantity for repo deals too.
    EXPECT_EQ(col("VOLUME").toLongLong(), 995);
    EXPECT_EQ(col("STATUS").toString(), QString("")); // state 0 after the fix-ups
    EXPECT_EQ(col("USERNICK").toString(), QString("trader1"));
    EXPECT_TRUE(col("FRANKFURT").isNull()); // FRANKFURT and SWOP get no fix-up
    EXPECT_TRUE(col("SWOP").isNull());
    EXPECT_DOUBLE_EQ(col("CLOSEPRICE").toDouble(), 100.75);
    EXPECT_EQ(col("ISCLOSE").toString(), QString(""));
    EXPECT_EQ(col("CANCHANGE").toString(), QString("\x01"));
    EXPECT_EQ(col("KREDCNT").toLongLong(), 4000000000LL);
    EXPECT_DOUBLE_EQ(col("K_OBESP").toDouble(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Databases, DbExport, ::testing::Values(TDbDriver::SQLite, TDbDriver::PostgreSQL),
                         Name);

} // namespace

}  // namespace
}  // namespace db_export_test
