// The demonstration as the README starts it: every workstation by `bash
// scripts/run.sh` from fresh settings, the first with the local trading
// server over SSL, each later one joining it with a data folder of its own.
// Nothing is written into the settings here: what the users see is what the
// script and the programs set up.  The trader's deal on the confirming
// account reaches the confirming user, who confirms it; the trader sees it
// confirmed; the operator exports the day into the embedded database, and
// then, given the profile of a PostgreSQL database that the back office made
// (the one thing written into the settings), into that database: both hold
// the same rows.
#include "app/pg_export_target.h"
#include "exchange/db_connection.h"
#include "exchange/db_tables.h"
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/drive_steps.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QRect>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace demo_script_day_test {
namespace {

namespace {

constexpr int kInstruments = 4, kDeals = 14;

uint16_t FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A workstation started by the script; VELT_DEMO_DATA and the port place
// the demonstration in the test's folder.
class TScriptClient : public TClientProcess {
public:
    TScriptClient(const std::string& root, const std::string& data, uint16_t port) : TClientProcess(root)
    {
        const std::string client = VELT_CLIENT_PATH;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Run));
        env.insert("VELT_RUN_BUILT", "1");
        env.insert("BUILD_DIR", QString::fromStdString(client.substr(0, client.rfind("/app/"))));
        env.insert("VELT_DEMO_DATA", QString::fromStdString(data));
        env.insert("VELT_DEMO_PORT", QString::number(port));
        Process.setProcessEnvironment(env);
    }
    bool StartAs(const std::string& user)
    {
        QProcessEnvironment env = Process.processEnvironment();
        env.insert("VELT_TEST_DRIVE", QString::fromStdString(user + ":" + user));
        Process.setProcessEnvironment(env);
        Process.start("bash", {VELT_SOURCE_DIR "/scripts/run.sh"});
        return Process.waitForStarted() && WaitLine("first load done", 120000);
    }
};

// The values of a column of a table, each once.
std::set<int64_t> Values(QSqlDatabase& db, const std::string& table, const char* column)
{
    std::set<int64_t> values;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QString("select %1 from %2").arg(column, QString::fromStdString(table))))
        << table << ": " << q.lastError().text().toStdString();
    while (q.next())
        values.insert(q.value(0).toLongLong());
    return values;
}

// The operator exports the day through the main menu's command.
void Export(TClientProcess& oper)
{
    ASSERT_EQ(oper.Ask1("menu N15"), "menu N15");
    ASSERT_FALSE(WaitModal(oper, "BDForm").empty());
    ASSERT_NO_FATAL_FAILURE(ClickButton(oper, "Ok"));
    ASSERT_TRUE(oper.WaitLine("box", 60000));
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DemoScriptDay, TheConfirmingUserConfirmsTheTradersDealAndTheOperatorExportsTheDay)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString(), data = root + "/demo-data";
    const uint16_t port = FreePort();
    TScriptClient trader(root + "/trader", data, port);
    ASSERT_TRUE(trader.StartAs("demo")) << trader.Process.readAllStandardError().toStdString();
    TScriptClient conf(root + "/conf", data, port);
    ASSERT_TRUE(conf.StartAs("conf")) << conf.Process.readAllStandardError().toStdString();

    // The confirming user's deals window shows the deal of the day that waits
    // for it, without connecting anything by hand.
    ASSERT_EQ(conf.Ask1("menu MIDeals"), "menu MIDeals");
    ASSERT_GE(WaitRow(conf, kDeals, {"DEMO-CONF", "Waits for Confirm"}), 0) << ::testing::PrintToString(
        Rows(conf, kDeals));

    // The trader, whose settings connect ALFA, buys it from the instruments
    // window on the confirming account.
    ASSERT_EQ(trader.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int alfa = WaitRow(trader, kInstruments, {"ALFA"});
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kInstruments, alfa));
    ASSERT_NO_FATAL_FAILURE(PlaceBuy(trader, "200.00", 4, {}, "DEMO-CONF"));

    // It reaches the confirming user, made after his login; he confirms it.
    int row = -1;
    ASSERT_TRUE(WaitFor([&] { return (row = RowWith(Rows(conf, kDeals), {"ALFA", "DEMO-CONF", "Waits for Confirm"})) >= 0; },
                        60000))
        << ::testing::PrintToString(Rows(conf, kDeals));
    const std::string deal = Rows(conf, kDeals)[size_t(row)][2];
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(conf, kDeals, row));
    ASSERT_EQ(conf.Ask1("command 14 1"), "command 14 1");
    ASSERT_FALSE(WaitModal(conf, "ConfirmDlg").empty());
    ASSERT_NO_FATAL_FAILURE(ClickButton(conf, "OK"));

    // The trader sees it confirmed.
    ASSERT_EQ(trader.Ask1("menu MIDeals"), "menu MIDeals");
    EXPECT_GE(WaitRow(trader, kDeals, {deal, "DEMO-CONF", "Done"}), 0) << ::testing::PrintToString(
        Rows(trader, kDeals));

    // The second workstation's settings stay when it ends: what its user
    // had connected is there for the next run.
    EXPECT_TRUE(conf.Close());
    const std::string kept = ReadAll(data + "-2/Ardenvo/VELT.ini");
    EXPECT_NE(kept.find("[conf_Selected]"), std::string::npos) << kept;

    // The operator, in the folder the confirming user left, exports the day.
    TScriptClient oper(root + "/oper", data, port);
    ASSERT_TRUE(oper.StartAs("oper")) << oper.Process.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(Export(oper));
    std::string archive;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "-2"))
        if (entry.path().filename() == "TRADEDB.ARCTS.db")
            archive = entry.path().string();
    ASSERT_FALSE(archive.empty());
    EXPECT_TRUE(oper.Close());
    std::set<int64_t> deals, orders;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "script-day");
        db.setDatabaseName(QString::fromStdString(archive));
        ASSERT_TRUE(db.open());
        // The archive file is the main database here: its tables stand bare.
        deals = Values(db, "DEAL", "ID");
        orders = Values(db, "DELLIMITORDER", "SERIAL");
        db.close();
    }
    QSqlDatabase::removeDatabase("script-day");
    EXPECT_EQ(deals.count(std::stoll(deal)), 1u);
    EXPECT_FALSE(orders.empty());

    // The same day into PostgreSQL, whose schemas and tables the back office
    // makes, from the operator's next run with its profile.
    if (!TPgCluster::Installed()) {
        EXPECT_TRUE(trader.Close());
        GTEST_SKIP() << "PostgreSQL is not installed (scripts/install-deps.sh installs it): "
                        "the export to PostgreSQL is not tried";
    }
    TPgCluster cluster;
    ASSERT_TRUE(cluster.Started()) << "the throwaway PostgreSQL cluster did not start";
    {
        QSqlDatabase db = OpenCluster(cluster, "script-day-pg");
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        ASSERT_TRUE(MakeExportSchemas(db));
        AddExportProfile(data + "-2/Ardenvo/VELT.ini", cluster);
        TScriptClient operPg(root + "/oper-pg", data, port);
        ASSERT_TRUE(operPg.StartAs("oper")) << operPg.Process.readAllStandardError().toStdString();
        ASSERT_NO_FATAL_FAILURE(Export(operPg));
        EXPECT_TRUE(operPg.Close());
        const std::string archiveSchema = SchemaPrefix(TDbDriver::PostgreSQL, "ARCTS") + ".";
        EXPECT_EQ(Values(db, archiveSchema + "DEAL", "ID"), deals);
        EXPECT_EQ(Values(db, archiveSchema + "DELLIMITORDER", "SERIAL"), orders);
        db.close();
    }
    QSqlDatabase::removeDatabase("script-day-pg");
    EXPECT_TRUE(trader.Close());
}

// The trader comes to the desk the script keeps for him, on a screen of
// 1280 by 720: the instruments, ALFA's quote book (connected, so it fills),
// the orders, DEMO's market-maker obligations and the deals, none over
// another, and the book on top, so that the actions menu's buy and sell act
// on ALFA at once.
TEST(DemoScriptDay, TheTraderStartsAtHisDeskWithALFAsBookOnTop)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::ofstream(root + "/screen.json") << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280,
        "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    TScriptClient trader(root + "/trader", root + "/demo-data", FreePort());
    QProcessEnvironment env = trader.Process.processEnvironment();
    env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + root + "/screen.json"));
    trader.Process.setProcessEnvironment(env);
    ASSERT_TRUE(trader.StartAs("demo")) << trader.Process.readAllStandardError().toStdString();

    struct Shown {
        int type;
        unsigned rows;
        QRect frame;
        std::string line;
    };
    std::vector<Shown> shown;
    QRect desk;
    std::string top;
    const auto look = [&] {
        shown.clear();
        for (const std::string& line : trader.Ask("windows", "windows end", "")) {
            int type = 0, x = 0, y = 0, w = 0, h = 0;
            unsigned gid = 0, rows = 0;
            if (std::sscanf(line.c_str(), "window %d %u %u %d %d %d %d", &type, &gid, &rows, &x, &y, &w, &h) == 7)
                shown.push_back({type, rows, QRect(x, y, w, h), line});
            else if (std::sscanf(line.c_str(), "desk %d %d", &w, &h) == 2)
                desk = QRect(0, 0, w, h);
            else if (line.rfind("top ", 0) == 0)
                top = line.substr(4);
        }
        std::multiset<int> types;
        for (const Shown& s : shown)
            types.insert(s.type);
        const auto book = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.type == 13; });
        return types == std::multiset<int>{4, 13, 14, 15, 29} && book->rows > 0;
    };
    ASSERT_TRUE(WaitFor(look, 60000)) << ::testing::PrintToString(trader.Ask("windows", "windows end", ""));
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].type == 13)
            EXPECT_EQ(shown[i].line.substr(shown[i].line.size() - 6), ": ALFA") << shown[i].line;
        EXPECT_TRUE(desk.contains(shown[i].frame)) << shown[i].line;
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].frame.intersects(shown[j].frame)) << shown[i].line << " and " << shown[j].line;
    }
    EXPECT_EQ(top.rfind("13 ", 0), 0u) << top;
    std::istringstream menus(trader.Ask1("menus"));
    const std::set<std::string> items{std::istream_iterator<std::string>(menus), {}};
    for (const char* item : {"MActions", "MIBuy", "MISell"})
        EXPECT_EQ(items.count(item), 1u) << item;
    EXPECT_TRUE(trader.Close());
}

} // namespace

}  // namespace
}  // namespace demo_script_day_test
