// Administration of users in the real workstation program against the
// demonstration market: the operator makes a trader, sets his initial
// password and gives him rights on the market; the trader is made to change
// that password at his first login and then sees the market; messages go
// from one user to another, and only the server's own message about a
// changed password ends the program.
#include "platform/codepage.h"
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace user_admin_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kMarkets = 1, kInstruments = 4, kUsers = 9;

// Waits for a row of the window holding the text; -1 none came.
int RowWith(TClientProcess& client, int type, const std::string& text)
{
    int found = -1;
    WaitFor([&] { return (found = ::RowWith(Rows(client, type), text)) >= 0; });
    return found;
}

class UserAdmin : public ::testing::Test {
protected:
    void Start(TClientProcess& client, const std::string& user, const std::string& password)
    {
        client.WriteIni("[" + user + "]\r\nUpdateTime=1\r\nLanguageRus=0\r\n");
        ASSERT_TRUE(client.Start(demo.Port(), user, password));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    static std::string Modal(TClientProcess& client, const std::string& name)
    {
        std::string line;
        WaitFor([&] { return (line = client.Ask1("modal")).rfind("modal " + name + " ", 0) == 0; });
        return line;
    }
    static void Set(TClientProcess& client, const std::string& name, const std::string& value)
    {
        ASSERT_EQ(client.Ask1("set " + name + " " + value), "set " + name);
    }
    static void Click(TClientProcess& client, const std::string& button)
    {
        ASSERT_EQ(client.Ask1("click " + button), "click " + button);
    }
    // The market's requests with the outcome, waited for.
    FakeMarket::Request Seen(const std::string& outcome)
    {
        FakeMarket::Request found;
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& r : demo.Market.Requests())
                if (r.Outcome == outcome)
                    return (found = r), true;
            return false;
        })) << outcome;
        return found;
    }
    static bool Ended(TClientProcess& client)
    {
        return client.Process.waitForFinished(20000) && client.Process.exitCode() == 0;
    }

    QTemporaryDir operDir, traderDir;
    TDemoSession demo{kTradeDate};
    TClientProcess oper{operDir.path().toStdString()};
    TClientProcess trader{traderDir.path().toStdString()};
};

} // namespace

TEST_F(UserAdmin, ANewTraderChangesHisInitialPasswordSeesHisMarketAndGetsMessages)
{
    Start(oper, "oper", "oper");

    // The operator makes the trader.
    ASSERT_EQ(oper.Ask1("menu MIUsers"), "menu MIUsers");
    ASSERT_GE(RowWith(oper, kUsers, "oper"), 0);
    ASSERT_EQ(oper.Ask1("new 9"), "new 9");
    ASSERT_FALSE(Modal(oper, "UserDlg").empty());
    Set(oper, "NickName", "newtrader");
    Set(oper, "Firm", "DEMO");
    Set(oper, "UserName", "New Trader");
    Click(oper, "OK");
    const FakeMarket::Request made = Seen("user created");
    EXPECT_EQ(made.ObjType, 7);
    EXPECT_EQ(FakeText(made.Values, 3), "newtrader");
    EXPECT_EQ(FakeInt(made.Values, 19), FakeMarket::TraderFirmId);

    // Sets his initial password.
    const int row = RowWith(oper, kUsers, "newtrader");
    ASSERT_GE(row, 0);
    ASSERT_EQ(oper.Ask1("current 9 " + std::to_string(row)), "current 9 " + std::to_string(row));
    ASSERT_EQ(oper.Ask1("command 9 9"), "command 9 9");
    EXPECT_NE(Modal(oper, "SetPwdDlg").find("New password for User newtrader"), std::string::npos);
    Set(oper, "Enter", "First1pw");
    Set(oper, "Confirm", "First1pw");
    Click(oper, "OK");
    Seen("password set");

    // Gives him the market: visible, enabled, managing and transit orders.
    ASSERT_EQ(oper.Ask1("menu MIMarkets"), "menu MIMarkets");
    const int market = RowWith(oper, kMarkets, "STOCK");
    ASSERT_GE(market, 0);
    ASSERT_EQ(oper.Ask1("current 1 " + std::to_string(market)), "current 1 " + std::to_string(market));
    ASSERT_EQ(oper.Ask1("command 1 5"), "command 1 5");
    ASSERT_FALSE(Modal(oper, "RtSelectDlg").empty());
    Set(oper, "RtOwnerType", "1");
    Set(oper, "List", "newtrader");
    Click(oper, "OK");
    ASSERT_FALSE(Modal(oper, "RightDlg").empty());
    Set(oper, "View", "1");
    Set(oper, "Modify", "1");
    Set(oper, "Bit5", "1");
    Set(oper, "Bit7", "1");
    Click(oper, "OK");
    const FakeMarket::Request right = Seen("right created");
    EXPECT_EQ(right.Gid, 3000 + made.NewId) << "the trader's group of rights";
    EXPECT_EQ(FakeInt(right.Values, 2), 0x6500);
    EXPECT_EQ(FakeInt(right.Values, 3), FakeMarket::MarketId);
    EXPECT_EQ(FakeInt(right.Values, 4), 1);

    // His first login asks for a new password, then ends the program.
    trader.WriteIni("[newtrader]\r\nUpdateTime=1\r\nLanguageRus=0\r\n");
    ASSERT_TRUE(trader.Start(demo.Port(), "newtrader", "First1pw"));
    ASSERT_TRUE(trader.WaitLine("box "));
    EXPECT_NE(Modal(trader, "SetPwdDlg").find("New password for User newtrader"), std::string::npos);
    Set(trader, "Old", "First1pw");
    Set(trader, "Enter", "Own2pass");
    Set(trader, "Confirm", "Own2pass");
    Click(trader, "OK");
    Seen("own password set");
    EXPECT_TRUE(Ended(trader));

    // With his own password he works, and sees the market his right shows.
    Start(trader, "newtrader", "Own2pass");
    // Nothing modal is left open by the first load.
    EXPECT_TRUE(WaitFor([&] { return trader.Ask1("modal") == "modal none"; }));
    ASSERT_EQ(trader.Ask1("menu MIInstrs"), "menu MIInstrs");
    EXPECT_GE(RowWith(trader, kInstruments, demo.Market.Instruments()[0].Name), 0);
    // and nothing of the automatic repo market, where he has no right.
    EXPECT_EQ(::RowWith(Rows(trader, kInstruments), "AREPO7"), -1);

    // A message from the operator reaches him, with a reply offered.
    ASSERT_EQ(oper.Ask1("menu MISend"), "menu MISend");
    ASSERT_FALSE(Modal(oper, "MsgDlg").empty());
    Set(oper, "NickName", "newtrader");
    Set(oper, "Text", "Hello from the operator");
    Click(oper, "OK");
    Seen("message sent");
    EXPECT_NE(Modal(trader, "MsgDlg").find("[Reply]"), std::string::npos);
    Click(trader, "OK");
    EXPECT_TRUE(WaitFor([&] { return trader.Ask1("modal") == "modal none"; }));
    Seen("message read");

    // The password-change notice from a user does not end the program; the
    // server's does.
    const std::string notice = W1251("Текущая сессия: TCP закрыта");
    demo.Market.SendMessage("oper", "newtrader", notice);
    ASSERT_FALSE(Modal(trader, "MsgDlg").empty());
    Click(trader, "OK");
    EXPECT_TRUE(WaitFor([&] { return trader.Ask1("modal") == "modal none"; }));
    EXPECT_EQ(trader.Process.state(), QProcess::Running);
    demo.Market.SendMessage("system", "newtrader", notice);
    EXPECT_EQ(Modal(trader, "MsgDlg").find("[Reply]"), std::string::npos);
    Click(trader, "OK");
    EXPECT_TRUE(Ended(trader));
    EXPECT_TRUE(oper.Close());
}

}  // namespace
}  // namespace user_admin_test
