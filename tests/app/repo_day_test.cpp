// Repo trading in the real workstation program, headless, against the
// demonstration market: a repo order taken by the partner firm into a repo
// deal and an obligation, whose close terms are then changed; the partner's
// repo offer answered; the partner's prolongation proposal met and the
// obligation prolonged; an auto-repo buy that pledges a bond valued by the
// market's valuation parameters, matched into a deal shown in deal mode; an
// outside program's repo order through the trading API library answered
// with its status.
#include "exchange/outside.h"
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "support/drive_steps.h"
#include "tradeapi/Vornalis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

namespace repo_day_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kInstruments = 4, kDeals = 14, kOrders = 15, kRepoInfos = 22, kValuations = 25;


std::string Day(uint32_t packed) { return std::to_string(packed & 0xFF); }
std::string Month(uint32_t packed) { return std::to_string(packed >> 8 & 0xFF); }
std::string Year(uint32_t packed) { return std::to_string(packed >> 16); }

class RepoDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.WriteIni("[demo]\r\nUpdateTime=1\r\n[demo_Selected]\r\n" +
                        std::to_string(FakeMarket::RepoInstrumentId) + "=1\r\n" +
                        std::to_string(FakeMarket::AutoRepoInstrumentId) + "=1\r\n");
        ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    int WaitRow(int type, std::initializer_list<std::string> texts) { return ::WaitRow(client, type, texts); }
    // The shared steps of support/drive_steps.h, on this test's workstation.
    void Current(int type, int row) { MakeCurrent(client, type, row); }
    bool Modal(const std::string& name) { return !WaitModal(client, name).empty(); }
    void Set(const std::string& name, const std::string& value) { SetControl(client, name, value); }
    // Typed into the field, which is then left: its enter and leave
    // handlers run as well.
    void Type(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(client.Ask1("type " + name + " " + value), "type " + name);
    }
    void Click(const std::string& button) { ClickButton(client, button); }
    // What a control of the modal window shows.
    std::string Shown(const std::string& name)
    {
        const std::string answer = client.Ask1("text " + name);
        const std::string head = "text " + name + " ";
        return answer.rfind(head, 0) == 0 ? answer.substr(head.size()) : "(" + answer + ")";
    }
    std::vector<FakeMarket::Request> Seen(const std::string& outcome)
    {
        std::vector<FakeMarket::Request> found;
        WaitFor([&] {
            found.clear();
            for (const auto& r : demo.Market.Requests())
                if (r.Outcome == outcome)
                    found.push_back(r);
            return !found.empty();
        });
        return found;
    }

    // What explains a failure: the client's last lines and what the market
    // made of each request (a printed list would stop at 32 lines).
    std::string Story()
    {
        const std::vector<std::string> lines = client.Lines();
        std::string story = "client:\n";
        for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
            story += "  " + lines[i] + "\n";
        story += "market:\n";
        for (const auto& r : demo.Market.Requests())
            story += "  " + std::to_string(r.ObjType) + " " + r.Outcome + "\n";
        return story;
    }

    QTemporaryDir dir;
    TDemoSession demo{kTradeDate};
    TClientProcess client{dir.path().toStdString()};
};

TEST_F(RepoDay, ARepoOrderBecomesADealAndAnObligationWhoseTermsChange)
{
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    Current(kInstruments, WaitRow(kInstruments, {"RBND27"}));
    ASSERT_EQ(client.Ask1("command 4 3"), "command 4 3");
    ASSERT_TRUE(Modal("RepoDlg"));
    const uint32_t close = demo.Market.RepoDate(30);
    Set("Firm", "PARTNER");
    Set("TrdAcc", "DEMO-01");
    Set("Direction", "1");
    Set("Quantity", "300");
    Set("Day", Day(close));
    Set("Month", Month(close));
    Set("Year", Year(close));
    Set("RepoTax", "10");
    Set("RiskLevel", "0");
    Click("OK");
    ConfirmOrder(client);
    const auto matched = Seen("matched");
    ASSERT_EQ(matched.size(), 1u) << Story();
    EXPECT_EQ(matched[0].ObjType, 77);
    EXPECT_EQ(matched[0].Deals.size(), 1u);
    EXPECT_EQ(FakeInt(matched[0].Values, 24), FakeMarket::PartnerFirmId) << "the counterparty";
    EXPECT_EQ(FakeInt(matched[0].Values, 27), close);
    EXPECT_DOUBLE_EQ(FakeDouble(matched[0].Values, 8), 100) << "the market price opens it";
    EXPECT_DOUBLE_EQ(FakeDouble(matched[0].Values, 26), FakeMarket::RepoClose(100, 10, 30));

    // The obligation of the deal: its close price changed.
    ASSERT_EQ(client.Ask1("menu MIRepoInfo"), "menu MIRepoInfo");
    Current(kRepoInfos, WaitRow(kRepoInfos, {"RBND27", "300"}));
    ASSERT_EQ(client.Ask1("edit 22"), "edit 22");
    ASSERT_TRUE(Modal("RepoInfoDlg"));
    Set("ClosePrice", "101.25");
    Click("OK");
    const auto changed = Seen("changed");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].ObjType, 80);
    EXPECT_DOUBLE_EQ(FakeDouble(changed[0].Values, 6), 101.25);
    EXPECT_EQ(changed[0].Values.count(9), 0u) << "the unchanged date is not sent";
    EXPECT_TRUE(client.Close());
}

TEST_F(RepoDay, AnOfferIsAnsweredAndAProlongationIsMet)
{
    ASSERT_EQ(client.Ask1("menu MIOrders"), "menu MIOrders");
    Current(kOrders, WaitRow(kOrders, {std::to_string(FakeMarket::RepoOfferNumber)}));
    ASSERT_EQ(client.Ask1("open 15"), "open 15");
    ASSERT_TRUE(Modal("RepoSatDlg"));
    const uint32_t close = demo.Market.RepoDate(30);
    Set("MyDirection", "0");
    Set("MyQuantity", "100");
    Set("Day", Day(close));
    Set("Month", Month(close));
    Set("Year", Year(close));
    // The rate reprices the answer only as its field is left.
    Type("RepoTaxSat", "10");
    Set("RiskLevelSat", "0");
    Set("TrdAcc", "DEMO-01");
    Click("Удовлетворить");
    const auto answered = Seen("answered");
    ASSERT_EQ(answered.size(), 1u) << Story();
    EXPECT_EQ(FakeInt(answered[0].Values, 25), FakeMarket::RepoOfferNumber) << "the offer answered";
    EXPECT_EQ(answered[0].Deals.size(), 1u);

    // The partner proposed to close 30 days later at 101.5; the buyer's
    // same proposal prolongs the obligation.
    const uint32_t later = demo.Market.RepoDate(40);
    ASSERT_EQ(client.Ask1("menu MIRepoInfo"), "menu MIRepoInfo");
    Current(kRepoInfos, WaitRow(kRepoInfos, {"RBND27", "200"}));
    ASSERT_EQ(client.Ask1("command 22 7"), "command 22 7");
    ASSERT_TRUE(Modal("ProlongDlg"));
    Set("DayB", Day(later));
    Set("MonthB", Month(later));
    Set("YearB", Year(later));
    Set("ClosePriceB", "101.5");
    Click("OK");
    const auto prolonged = Seen("prolonged");
    ASSERT_EQ(prolonged.size(), 1u) << Story();
    EXPECT_EQ(prolonged[0].Id, FakeMarket::ProlongedObligationId);
    EXPECT_EQ(FakeInt(prolonged[0].Values, 33), later);
    EXPECT_DOUBLE_EQ(FakeDouble(prolonged[0].Values, 34), 101.5);
    EXPECT_TRUE(client.Close());
}

TEST_F(RepoDay, AnAutoRepoBuyPledgesTheValuedBondAndTheDealShowsTheSameTerms)
{
    // The valuation table is built once the first load is over; the
    // collateral list is read from it.
    ASSERT_EQ(client.Ask1("menu N6"), "menu N6");
    WaitRow(kValuations, {"PLG28"});
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    Current(kInstruments, WaitRow(kInstruments, {"AREPO7"}));
    ASSERT_EQ(client.Ask1("command 4 3"), "command 4 3");
    ASSERT_TRUE(Modal("RepoDlg"));
    // The close date is the auto-repo term from the trading day: 7 days.
    const uint32_t close = demo.Market.RepoDate(7);
    EXPECT_EQ(Shown("Day") + "." + Shown("Month") + "." + Shown("Year"),
              Day(close) + "." + Month(close) + "." + Year(close));
    Set("TrdAcc", "DEMO-01");
    Set("Direction", "0");
    Set("Quantity", "50");
    Set("OpenPrice", "10");
    Set("Nins", "PLG28");
    // 50 x Atom 1000 lent on the bond at (100.5 + 1.5) less 2 % = 99.96: 501
    // bonds cover 50 000; they close 7 days on at 10 %: 100.1517 each.
    const double unit = 99.96;
    const int count = 501;
    const double closeUnit = std::round((unit + unit * 10 * 7 / 36500) * 10000) / 10000;
    EXPECT_EQ(Shown("MarketPrice"), "99.9600");
    EXPECT_EQ(Shown("ZalogCnt"), "501");
    EXPECT_EQ(Shown("VolContr"), "50 079.96");
    EXPECT_EQ(Shown("CloseVolume"), "50 176.00");
    EXPECT_EQ(Shown("Yield"), "10.0000 %");
    Click("OK");
    ConfirmOrder(client);
    const auto matched = Seen("matched");
    ASSERT_EQ(matched.size(), 1u) << Story();
    const FakeValues& sent = matched[0].Values;
    EXPECT_EQ(FakeInt(sent, 7), 0) << "a buy";
    EXPECT_DOUBLE_EQ(FakeDouble(sent, 8), 10) << "the rate";
    EXPECT_EQ(FakeInt(sent, 9), 50);
    EXPECT_EQ(FakeInt(sent, 27), close);
    EXPECT_EQ(FakeInt(sent, 29), FakeMarket::CollateralInstrumentId);
    EXPECT_EQ(FakeInt(sent, 30), count);
    EXPECT_NEAR(FakeDouble(sent, 17), unit * count, 0.005);
    EXPECT_NEAR(FakeDouble(sent, 35), closeUnit * count, 0.005);
    ASSERT_EQ(matched[0].Deals.size(), 1u);

    // The deal in deal mode: the same collateral, count and volumes.
    ASSERT_EQ(client.Ask1("menu MIDeals"), "menu MIDeals");
    Current(kDeals, WaitRow(kDeals, {std::to_string(matched[0].Deals[0])}));
    ASSERT_EQ(client.Ask1("edit 14"), "edit 14");
    ASSERT_TRUE(Modal("RepoDlg"));
    EXPECT_EQ(Shown("ZalogCnt"), "501");
    EXPECT_EQ(Shown("VolContr"), "50 079.96");
    EXPECT_EQ(Shown("CloseVolume"), "50 176.00");
    EXPECT_EQ(Shown("Nins").rfind("PLG28", 0), 0u) << Shown("Nins");
    Click("Отмена");
    EXPECT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }));
    EXPECT_TRUE(client.Close());
}

TEST_F(RepoDay, AnOutsideProgramsRepoOrderIsAnsweredWithItsStatus)
{
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", client.Data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", client.Run.c_str(), 1);
            return body();
        });
    };
    const uint32_t close = demo.Market.RepoDate(30);
    const auto put = [&](int32_t key, const char* firm) {
        TDllOrder o{};
        o.instrId = int32_t(FakeMarket::RepoInstrumentId);
        std::memcpy(o.instrName, "RBND27", 6);
        o.ownOrderNum = key;
        o.kind = 2;
        o.direction = 2; // sell
        o.quantity = 50;
        std::memcpy(o.trdAcc, "DEMO-01", 7);
        std::memcpy(o.firm, firm, std::strlen(firm));
        o.closeDate = int32_t(close);
        o.repoRate = 10;
        return outside([&] { return std::vector<int32_t>{putOrder(o)}; });
    };
    const auto status = [&](int32_t key, int32_t wanted) {
        std::vector<int32_t> seen;
        const bool got = WaitFor([&] {
            seen = outside([&] { return std::vector<int32_t>{getOrderStatus(key)}; });
            return seen == std::vector<int32_t>{wanted};
        });
        return got ? testing::AssertionSuccess() : testing::AssertionFailure() << ::testing::PrintToString(seen);
    };
    put(501, "NOBODY");
    EXPECT_TRUE(status(501, 1717)) << "an unknown counterparty";
    put(502, "PARTNER");
    const auto matched = Seen("matched");
    ASSERT_EQ(matched.size(), 1u) << Story();
    EXPECT_EQ(FakeInt(matched[0].Values, 15), 502) << "the program's key";
    EXPECT_EQ(FakeInt(matched[0].Values, 9), 50);
    EXPECT_TRUE(client.Close());
}

} // namespace

}  // namespace
}  // namespace repo_day_test
