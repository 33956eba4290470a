// The demonstration as the README starts it: every workstation by `bash
// scripts/run.sh` from fresh settings, the first with the local trading
// server over SSL, each later one joining it with a data folder of its own.
// Nothing is written into the settings here: what the users see is what the
// script and the programs set up.  The trader's deal on the confirming
// account reaches the confirming user, who confirms it; the trader sees it
// confirmed; the operator exports the day into the embedded database.
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/drive_steps.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

    // The trader connects ALFA from the instruments window and buys it on the
    // confirming account.
    ASSERT_EQ(trader.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int alfa = WaitRow(trader, kInstruments, {"ALFA"});
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kInstruments, alfa));
    ASSERT_EQ(trader.Ask1("open 4"), "open 4");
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
    ASSERT_EQ(oper.Ask1("menu N15"), "menu N15");
    ASSERT_FALSE(WaitModal(oper, "BDForm").empty());
    ASSERT_NO_FATAL_FAILURE(ClickButton(oper, "Ok"));
    ASSERT_TRUE(oper.WaitLine("box", 60000));
    std::string archive;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "-2"))
        if (entry.path().filename() == "TRADEDB.ARCTS.db")
            archive = entry.path().string();
    ASSERT_FALSE(archive.empty());
    EXPECT_TRUE(oper.Close());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "script-day");
        db.setDatabaseName(QString::fromStdString(archive));
        ASSERT_TRUE(db.open());
        QSqlQuery deals(db);
        ASSERT_TRUE(deals.exec("select count(*) from DEAL"));
        ASSERT_TRUE(deals.next());
        EXPECT_GT(deals.value(0).toInt(), 0);
        QSqlQuery confirmed(db);
        ASSERT_TRUE(confirmed.exec("select count(*) from DEAL where ID = " + QString::fromStdString(deal)));
        ASSERT_TRUE(confirmed.next());
        EXPECT_EQ(confirmed.value(0).toInt(), 1);
        QSqlQuery orders(db);
        ASSERT_TRUE(orders.exec("select count(*) from DELLIMITORDER"));
        ASSERT_TRUE(orders.next());
        EXPECT_GT(orders.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("script-day");
    EXPECT_TRUE(trader.Close());
}

} // namespace
