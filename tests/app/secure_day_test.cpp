// A secure trading day end to end: the real workstation program, headless,
// against the demonstration market served on the SSL road as `bash
// scripts/run.sh` serves it.  The trader logs in with his key on a token
// and trades (a limit order filled, a deal that waits for confirmation, a
// repo order), has the exchange's signature on his deal report and on his
// repo deal's report checked, and
// downloads the day's document and countersigns it, which the exchange checks
// under his certificate; an outside program trades through the trading API library;
// the firm's investor sends a transit order whose signature the exchange checks;
// the confirming user confirms the waiting deal; the operator creates a user
// and an instrument and exports the day's orders and deals to SQLite and to
// PostgreSQL, where the rows are read back.
#include "app/pg_export_target.h"
#include "exchange/db_connection.h"
#include "exchange/db_tables.h"
#include "support/demo_trading_server.h"
#include "support/drive_steps.h"
#include "support/outside_sell.h"
#include "support/softhsm_token.h"
#include "support/token_keys.h"
#include "tradeapi/Vornalis.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace secure_day_test {
namespace {

namespace {

constexpr int kGroups = 3, kInstruments = 4, kUsers = 9, kDeals = 14;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The first file under the folder with the name; empty when none.
std::string FoundFile(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().filename() == name)
            return e.path().string();
    return {};
}

// Whether the system log of a day under the folder has a line with both texts.
bool Logged(const std::string& folder, const std::string& text, const std::string& also)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".tsl")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos && line.find(also) != std::string::npos)
                return true;
    }
    return false;
}

// The rows of a table that hold the record ID; -1 when it cannot be read.
long long RowsWithId(QSqlDatabase db, const std::string& table, uint32_t id)
{
    QSqlQuery q(db);
    const std::string sql = "select count(*) from " + table + " where ID = " + std::to_string(id);
    if (!q.exec(QString::fromStdString(sql)) || !q.next()) {
        ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
        return -1;
    }
    return q.value(0).toLongLong();
}

class SecureDay : public ::testing::Test {
protected:
    SecureDay()
    {
        DemoServerOptions options;
        options.SslFolder = root + "/pki";
        demo = std::make_unique<DemoTradingServer>(options);
    }

    // Logs the user on over TLS: the trader with the keys of the token,
    // the others with their key files of the demonstration key folder.
    void LogOn(TClientProcess& client, const std::string& nick, const std::string& more = {})
    {
        std::ofstream(client.Ini, std::ios::binary | std::ios::app)
            << "[System]\r\nSSLSession=1\r\nUser=" << nick << "\r\n"
            << (nick == "demo" ? "KeysStore=1\r\n" : "KeysStore=0\r\nKeysFolder=" + demo->Pki()->KeyFolder + "\r\n")
            << "[" << nick << "]\r\nUpdateTime=1\r\n" << more;
        ASSERT_TRUE(client.Start(demo->Port(), nick, nick));
        ASSERT_TRUE(client.WaitLine("first load done", 120000))
            << nick << "\n" << client.Process.readAllStandardError().toStdString() << Story(client);
        // The session ran over TLS.
        EXPECT_NE(FileText(client.Data + "/Ardenvo/Protocol/" + nick + ".sess").find("Cipher is TLS"),
                  std::string::npos)
            << nick;
    }

    // The market's requests with the outcome once `count` have come.
    std::vector<FakeMarket::Request> Seen(const std::string& outcome, size_t count = 1)
    {
        std::vector<FakeMarket::Request> found;
        WaitFor(
            [&] {
                found.clear();
                for (const auto& r : demo->Market().Requests())
                    if (r.Outcome == outcome)
                        found.push_back(r);
                return found.size() >= count;
            },
            60000);
        return found;
    }

    // What explains a failure: the client's last lines and what the market
    // made of each request.
    std::string Story(TClientProcess& client)
    {
        const std::vector<std::string> lines = client.Lines();
        std::string story = "client:\n";
        for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
            story += "  " + lines[i] + "\n";
        story += "market:\n";
        for (const auto& r : demo->Market().Requests())
            story += "  " + std::to_string(r.ObjType) + " " + r.Outcome + "\n";
        return story;
    }

    // The signed report of the trader's deal, asked for from the deals
    // window: the exchange sends it as the file of the name, and its
    // signature is checked with the certificate the exchange serves for
    // its signer.
    void SignedReport(const std::string& deal, const std::string& file)
    {
        ASSERT_EQ(trader.Ask1("menu MIDeals"), "menu MIDeals");
        ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kDeals, WaitRow(trader, kDeals, {deal})));
        ASSERT_EQ(trader.Ask1("command 14 3"), "command 14 3");
        ASSERT_FALSE(WaitModal(trader, "ReportPreview").empty()) << Story(trader);
        EXPECT_TRUE(WaitFor([&] { return Logged(trader.Data, "Check ts sign of document", file + ": TRUE."); }, 10000))
            << ::testing::PrintToString(demo->ExchangeFiles()->Events());
        ASSERT_EQ(trader.Ask1("dismiss"), "dismiss");
        ASSERT_TRUE(WaitFor([&] { return trader.Ask1("modal") == "modal none"; }, 10000));
    }

    // The operator's database export with the dialog's defaults (schemas TS
    // and ARCTS, alias TRADEDB); the boxes of the two summaries are
    // answered by the drive.
    void Export(TClientProcess& oper)
    {
        ASSERT_EQ(oper.Ask1("menu N15"), "menu N15");
        ASSERT_FALSE(WaitModal(oper, "BDForm").empty());
        ClickButton(oper, "Ok");
        ASSERT_TRUE(oper.WaitLine("box ", 120000)) << Story(oper);
        ASSERT_TRUE(oper.WaitLine("box ", 120000)) << Story(oper);
    }

    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::unique_ptr<DemoTradingServer> demo;
    TClientProcess trader{root + "/demo"}, conf{root + "/conf"}, oper{root + "/oper"}, inv{root + "/inv"};
};

} // namespace

TEST_F(SecureDay, TradersOutsideProgramConfirmerAndOperatorOverTls)
{
    // The trader's key and the exchange's CA certificate are on the token
    // alone: no key file of his is left on the disk.
    SoftHsmToken token;
    const std::string keys = root + "/token-keys/";
    std::filesystem::create_directories(keys + "ca");
    std::filesystem::copy_file(demo->Pki()->KeyFolder + "demo.p8", keys + "demo.p8");
    std::filesystem::copy_file(demo->Pki()->KeyFolder + "ca/" + DemoPki::CaName, keys + "ca/" + DemoPki::CaName);
    const std::vector<std::string> boxes =
        StoreKeysOnToken(IDLL_LIBRARY_PATH, keys, "demo", DemoPki::CaName, "1234", "demo");
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes[0] == "User IKey password has been changed" || boxes[0] == "Был изменен пользовательский пароль IKey")
        << boxes[0];
    std::filesystem::remove_all(keys);
    TPgCluster cluster;

    const FakeMarket::Instrument alfa = demo->Market().Instruments()[0];
    ASSERT_NO_FATAL_FAILURE(LogOn(trader, "demo",
                                  "[demo_Selected]\r\n" + std::to_string(alfa.Id) + "=1\r\n"
                                      + std::to_string(FakeMarket::RepoInstrumentId) + "=1\r\n"));
    EXPECT_EQ(trader.Count("logon user=demo type=3"), 1);
    ASSERT_NO_FATAL_FAILURE(LogOn(conf, "conf", "[conf_Selected]\r\n" + std::to_string(alfa.Id) + "=1\r\n"));

    // A limit buy at the best sell price is filled at once.
    ASSERT_EQ(trader.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int alfaRow = WaitRow(trader, kInstruments, {alfa.Name});
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kInstruments, alfaRow));
    ASSERT_NO_FATAL_FAILURE(PlaceBuy(trader, Price(demo->Market().BestSell(alfa.Id)), 5));
    const auto filled = Seen("filled");
    ASSERT_EQ(filled.size(), 1u) << Story(trader);
    EXPECT_EQ(filled[0].ObjType, 53);
    EXPECT_EQ(filled[0].UserId, FakeMarket::TraderId);
    ASSERT_EQ(filled[0].Deals.size(), 1u);

    // The signed report of the filled deal.
    const std::string filledDeal = std::to_string(filled[0].Deals[0]);
    ASSERT_NO_FATAL_FAILURE(SignedReport(filledDeal, "deal_report"));
    EXPECT_EQ(demo->ExchangeFiles()->Events(),
              (std::vector<std::string>{"deal report " + filledDeal, "certificate ts"}));

    // A buy on the confirming account: its deal waits, and the confirming
    // user, working meanwhile, confirms it.
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kInstruments, alfaRow));
    ASSERT_NO_FATAL_FAILURE(PlaceBuy(trader, Price(demo->Market().BestSell(alfa.Id)), 4, {}, "DEMO-CONF"));
    const auto waiting = Seen("filled", 2);
    ASSERT_EQ(waiting.size(), 2u) << Story(trader);
    ASSERT_EQ(waiting[1].Deals.size(), 1u);
    const std::string waitingDeal = std::to_string(waiting[1].Deals[0]);
    ASSERT_EQ(conf.Ask1("menu MIDeals"), "menu MIDeals");
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(conf, kDeals, WaitRow(conf, kDeals, {waitingDeal})));
    ASSERT_EQ(conf.Ask1("command 14 1"), "command 14 1");
    ASSERT_FALSE(WaitModal(conf, "ConfirmDlg").empty());
    ClickButton(conf, "OK");
    const auto confirmed = Seen("confirmed");
    ASSERT_EQ(confirmed.size(), 1u) << Story(conf);
    EXPECT_EQ(confirmed[0].UserId, FakeMarket::ConfirmerId);
    EXPECT_EQ(confirmed[0].Id, waiting[1].Deals[0]);
    EXPECT_TRUE(conf.Close());

    // A repo order the partner firm takes into a deal.
    const int repoRow = WaitRow(trader, kInstruments, {"RBND27"});
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(trader, kInstruments, repoRow));
    ASSERT_EQ(trader.Ask1("command 4 3"), "command 4 3");
    ASSERT_FALSE(WaitModal(trader, "RepoDlg").empty());
    const uint32_t close = demo->Market().RepoDate(30);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Firm", "PARTNER"},
             {"TrdAcc", "DEMO-01"},
             {"Direction", "1"},
             {"Quantity", "300"},
             {"Day", std::to_string(close & 0xFF)},
             {"Month", std::to_string(close >> 8 & 0xFF)},
             {"Year", std::to_string(close >> 16)},
             {"RepoTax", "10"},
             {"RiskLevel", "0"}})
        ASSERT_NO_FATAL_FAILURE(SetControl(trader, name, value));
    ClickButton(trader, "OK");
    ConfirmOrder(trader);
    const auto matched = Seen("matched");
    ASSERT_EQ(matched.size(), 1u) << Story(trader);
    EXPECT_EQ(matched[0].ObjType, 77);
    ASSERT_EQ(matched[0].Deals.size(), 1u);

    // The repo deal's signed report comes in the repo report's layout, which
    // the workstation prints with its own figures of the deal.
    const std::string repoDeal = std::to_string(matched[0].Deals[0]);
    ASSERT_NO_FATAL_FAILURE(SignedReport(repoDeal, "deal_report_repo"));
    const auto reported = demo->ExchangeFiles()->Events();
    EXPECT_NE(std::find(reported.begin(), reported.end(), "repo deal report " + repoDeal), reported.end())
        << ::testing::PrintToString(reported);
    EXPECT_FALSE(FoundFile(trader.Data, "_repo_sort").empty()) << "the repo report's form took it";

    // An outside program of the trader sells at the best buy through the
    // trading API library of his workstation.
    const double bid = double(demo->Market().BestBuy(alfa.Id)) / 100;
    EXPECT_EQ(SellFromOutside(trader, alfa.Id, bid, 2, 701), 0);
    const auto sold = Seen("filled", 3);
    ASSERT_EQ(sold.size(), 3u) << Story(trader);
    EXPECT_EQ(FakeInt(sold[2].Values, FakeOrderField::Direction), 1);
    EXPECT_EQ(FakeInt(sold[2].Values, 15), 701) << "the request's key";
    ASSERT_EQ(sold[2].Deals.size(), 1u);
    const int32_t soldDeal = int32_t(sold[2].Deals[0]);
    std::vector<int32_t> seen;
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = OutsideOf(trader, [&] {
                TDllDeal d{};
                getDealById(&d, soldDeal);
                return std::vector<int32_t>{getOrderStatus(701), d.serial, d.direction, d.quantity};
            });
            return seen.size() == 4 && seen[1] == soldDeal;
        },
        60000));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, soldDeal, 2, 2}));

    // The day's document: fetched from the server, its exchange signature
    // checked when it is viewed, and countersigned; the exchange checks the
    // countersignature under the trader's certificate.
    const std::string document = demo->ExchangeFiles()->DocumentName();
    ASSERT_EQ(trader.Ask1("menu N16"), "menu N16");
    ASSERT_FALSE(WaitModal(trader, "FServerFilesPDF").empty());
    ASSERT_TRUE(WaitFor([&] { return trader.Ask1("set ListBoxFilesNames " + document) == "set ListBoxFilesNames"; }));
    ClickButton(trader, "BitBtnGet");
    // The received document opens the window of the documents on the disk.
    ASSERT_FALSE(WaitModal(trader, "FIncomingDocPDF").empty()) << Story(trader);
    ASSERT_TRUE(WaitFor([&] { return !FoundFile(trader.Data, "sign_1_" + document).empty(); }, 30000));
    SetControl(trader, "ListBoxFilesNames", document);
    ClickButton(trader, "BitBtnView");
    // The offer to countersign is answered Yes, its default.
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto events = demo->ExchangeFiles()->Events();
            return std::find(events.begin(), events.end(), "countersigned " + document + " by demo: valid")
                   != events.end();
        },
        60000))
        << ::testing::PrintToString(demo->ExchangeFiles()->Events()) << Story(trader);
    EXPECT_TRUE(Logged(trader.Data, "check_sign_long: ts sign of document", ": TRUE."));
    EXPECT_FALSE(FoundFile(trader.Data, "sign_2_" + document).empty());
    ASSERT_EQ(trader.Ask1("dismiss"), "dismiss");
    EXPECT_TRUE(trader.Close());

    // The firm's investor signs a transit order to it with his key; the
    // exchange takes it only once the signature verifies for him.
    ASSERT_NO_FATAL_FAILURE(LogOn(inv, "inv", "[inv_Selected]\r\n" + std::to_string(alfa.Id) + "=1\r\n"));
    ASSERT_EQ(inv.Ask1("menu MIInstrs"), "menu MIInstrs");
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(inv, kInstruments, WaitRow(inv, kInstruments, {alfa.Name})));
    ASSERT_EQ(inv.Ask1("command 4 4"), "command 4 4");
    ASSERT_FALSE(WaitModal(inv, "TransitDlg").empty()) << Story(inv);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Direction", "0"},
             {"Firm", "DEMO"},
             {"TrdAcc", "DEMO-01"},
             {"Price", Price(demo->Market().BestSell(alfa.Id))},
             {"Volume", "10"}})
        ASSERT_NO_FATAL_FAILURE(SetControl(inv, name, value));
    ClickButton(inv, "OK");
    ConfirmOrder(inv);
    const auto transit = Seen("transit signed");
    ASSERT_EQ(transit.size(), 1u) << Story(inv) << ::testing::PrintToString(demo->ExchangeFiles()->Events());
    EXPECT_EQ(transit[0].UserId, FakeMarket::InvestorId);
    EXPECT_EQ(FakeText(transit[0].Values, FakeTransitField::SignNick), "inv");
    const auto events = demo->ExchangeFiles()->Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "transit of inv: valid"), events.end());
    EXPECT_TRUE(inv.Close());

    // The operator creates a user and an instrument.
    // He holds the orders and deals of the instrument he has connected.
    ASSERT_NO_FATAL_FAILURE(LogOn(oper, "oper", "[oper_Selected]\r\n" + std::to_string(alfa.Id) + "=1\r\n"));
    ASSERT_EQ(oper.Ask1("menu MIUsers"), "menu MIUsers");
    ASSERT_GE(WaitRow(oper, kUsers, {"oper"}), 0);
    ASSERT_EQ(oper.Ask1("new 9"), "new 9");
    ASSERT_FALSE(WaitModal(oper, "UserDlg").empty());
    SetControl(oper, "NickName", "newtrader");
    SetControl(oper, "Firm", "DEMO");
    SetControl(oper, "UserName", "New Trader");
    ClickButton(oper, "OK");
    const auto user = Seen("user created");
    ASSERT_EQ(user.size(), 1u) << Story(oper);
    EXPECT_EQ(FakeText(user[0].Values, 3), "newtrader");
    EXPECT_GE(WaitRow(oper, kUsers, {"newtrader"}), 0);

    ASSERT_EQ(oper.Ask1("menu MIGroups"), "menu MIGroups");
    ASSERT_NO_FATAL_FAILURE(MakeCurrent(oper, kGroups, WaitRow(oper, kGroups, {"BND"})));
    ASSERT_EQ(oper.Ask1("open 3"), "open 3");
    ASSERT_GE(WaitRow(oper, kInstruments, {"BND27"}), 0);
    ASSERT_EQ(oper.Ask1("new 4"), "new 4");
    ASSERT_FALSE(WaitModal(oper, "InstrDlg").empty());
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Name", "BND31"},
             {"ExtCode", "DM1031"},
             {"FullNameRus", "Treasury bond 2031"},
             {"FullNameEng", "Treasury bond 2031"},
             {"KorrSwiftCnt", "1"},
             {"KorrSwiftPrc", "1"},
             {"ContrCurr", "RUB"}})
        ASSERT_NO_FATAL_FAILURE(SetControl(oper, name, value));
    ClickButton(oper, "OK");
    const auto instrument = Seen("created");
    ASSERT_EQ(instrument.size(), 1u) << Story(oper);
    EXPECT_EQ(instrument[0].ObjType, 48);
    EXPECT_GE(WaitRow(oper, kInstruments, {"BND31"}), 0);

    // The day's orders and deals go to the embedded SQLite database and are
    // read back from its archive schema.
    const uint32_t deal = filled[0].Deals[0], order = filled[0].NewId;
    ASSERT_NO_FATAL_FAILURE(Export(oper));
    EXPECT_TRUE(oper.Close());
    std::string archive;
    for (const auto& e : std::filesystem::recursive_directory_iterator(oper.Data))
        if (e.path().filename() == "TRADEDB.ARCTS.db")
            archive = e.path().string();
    ASSERT_FALSE(archive.empty()) << Story(oper);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "secure-day-sqlite");
        db.setDatabaseName(QString::fromStdString(archive));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // The archive file is the main database here: its tables stand bare.
        EXPECT_EQ(RowsWithId(db, DealTables()[0].Name, deal), 1);
        EXPECT_EQ(RowsWithId(db, OrderTables()[0].Name, order), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("secure-day-sqlite");

    // And to PostgreSQL, whose schemas and tables the back office makes.
    if (!cluster.Started())
        GTEST_SKIP() << "no PostgreSQL cluster could be started: the export to PostgreSQL is not tried";
    {
        QSqlDatabase db = OpenCluster(cluster, "secure-day-pg");
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        ASSERT_TRUE(MakeExportSchemas(db));
        AddExportProfile(oper.Ini, cluster);
        ASSERT_TRUE(oper.Start(demo->Port(), "oper", "oper"));
        ASSERT_TRUE(oper.WaitLine("first load done", 120000)) << Story(oper);
        ASSERT_NO_FATAL_FAILURE(Export(oper));
        EXPECT_TRUE(oper.Close());
        const std::string archiveSchema = SchemaPrefix(TDbDriver::PostgreSQL, "ARCTS") + ".";
        EXPECT_EQ(RowsWithId(db, archiveSchema + DealTables()[0].Name, deal), 1);
        EXPECT_EQ(RowsWithId(db, archiveSchema + OrderTables()[0].Name, order), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("secure-day-pg");
}

}  // namespace
}  // namespace secure_day_test
