// The operator's emergency stop (F9) in the real workstation program against
// the demonstration market: an operator who holds a right whose byte is 1 is
// asked once, then every instrument of his list is paused at the market and
// every user gets the message; without such a right nothing is asked and
// nothing is sent.
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace pause_all_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr uint16_t kInstrumentType = 48;

class PauseAll : public ::testing::Test {
protected:
    void Start(TClientProcess& client, const std::string& user)
    {
        client.WriteIni("[" + user + "]\r\nUpdateTime=1\r\nLanguageRus=0\r\n");
        ASSERT_TRUE(client.Start(demo.Port(), user, user));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    // The instruments the market saw changed, by ID.
    std::set<uint32_t> Paused()
    {
        std::set<uint32_t> ids;
        for (const auto& r : demo.Market.Requests())
            if (r.ObjType == kInstrumentType && r.Outcome == "changed")
                ids.insert(r.Id);
        return ids;
    }
    int Sent(const std::string& outcome)
    {
        int n = 0;
        for (const auto& r : demo.Market.Requests())
            n += r.Outcome == outcome;
        return n;
    }

    QTemporaryDir operDir, traderDir;
    TDemoSession demo{kTradeDate};
    TClientProcess oper{operDir.path().toStdString()};
    TClientProcess trader{traderDir.path().toStdString()};
};

} // namespace

TEST_F(PauseAll, AnOperatorWithTheRightPausesEveryInstrumentAndTellsEveryone)
{
    // A right on each market he sees, the first with the byte that allows it.
    demo.Market.GiveMarketRight("oper", FakeMarket::MarketId, 1);
    demo.Market.GiveMarketRight("oper", FakeMarket::AutoRepoMarketId, 3);
    Start(trader, "demo");
    Start(oper, "oper");
    ASSERT_EQ(oper.Ask1("menu MIInstrs"), "menu MIInstrs");
    size_t listed = 0;
    WaitFor([&] { return (listed = Rows(oper, 4).size()) >= demo.Market.Instruments().size(); });

    // The question is answered with its default, Yes.
    ASSERT_EQ(oper.Ask1("menu MIPauseAll"), "menu MIPauseAll");
    ASSERT_TRUE(oper.WaitLine("box Pause all sessions?"));
    ASSERT_TRUE(WaitFor([&] { return Paused().size() >= listed && Sent("message sent") == 1; }))
        << Paused().size() << " of " << listed;
    for (const auto& r : demo.Market.Requests())
        if (r.ObjType == kInstrumentType) {
            EXPECT_EQ(r.Outcome, "changed") << r.Id;
        }

    // The trader is told, in the modal message the operator sent.
    std::string modal;
    EXPECT_TRUE(WaitFor([&] { return (modal = trader.Ask1("modal")).rfind("modal MsgDlg ", 0) == 0; })) << modal;
    EXPECT_NE(trader.Ask1("text Text").find("Sorry, because of technical troubles all trade sessions are paused."),
              std::string::npos);
}

TEST_F(PauseAll, AnOperatorWithoutTheRightIsNotAskedAndSendsNothing)
{
    demo.Market.GiveMarketRight("oper", FakeMarket::MarketId, 2);
    Start(oper, "oper");
    ASSERT_EQ(oper.Ask1("menu MIPauseAll"), "menu MIPauseAll");
    // The menu command has run once the next command is answered; the first
    // desk's book may still be loading.
    EXPECT_TRUE(WaitFor([&] { return oper.Ask1("modal") == "modal none"; }));
    EXPECT_TRUE(Paused().empty());
    EXPECT_EQ(Sent("message sent"), 0);
    EXPECT_EQ(oper.Count("box "), 0);
}

}  // namespace
}  // namespace pause_all_test
