// The administration of participants in the real workstation program,
// headless, against the demonstration market: the operator makes an
// organisation, its firm, a money, a trade and a position account and
// changes each once (the trade account and its position in a later
// session); a trader of the demonstration firm sees the accounts, and the
// server refuses the trader's change of a limit with its message.
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "support/drive_steps.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace admin_accounts_test {
namespace {

namespace {

// Year from bit 16 up, then month and day in a byte each: 2 March 2026.
constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
// Window type numbers as the drive commands take them: "new 11" asks for a new organisation,
// "current 7 0" selects the first trade account.
constexpr int kCash = 6, kTrd = 7, kPos = 8, kFirms = 10, kOrgans = 11;

// One market and three client programs, each with its own data folder. What one client made can
// therefore reach another only through the market, which is what the later sessions check. The
// helpers with ASSERT macros return void because those macros demand it.
class AdminAccounts : public ::testing::Test {
protected:
    void Start(TClientProcess& client, const char* user)
    {
        const auto alfa = demo.Market.Instruments()[0];
        // The settings must be in place before the program starts. The market's first instrument
        // is marked as selected for this user; the user's name also serves as the password.
        client.WriteIni(std::string("[") + user + "]\r\nUpdateTime=1\r\n[" + user + "_Selected]\r\n" +
                        std::to_string(alfa.Id) + "=1\r\n");
        ASSERT_TRUE(client.Start(demo.Port(), user, user));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    // The row that shows the text in a cell, waited for; -1 when none came.
    static int WaitRow(TClientProcess& client, int type, const std::string& text)
    {
        // The leading colons matter: without them the name would find this member again instead of
        // the shared helper.
        return ::WaitRow(client, type, {text});
    }
    static void Menu(TClientProcess& client, const std::string& name)
    {
        // The drive answers a command it carried out by repeating it, so any other answer is a
        // failure.
        ASSERT_EQ(client.Ask1("menu " + name), "menu " + name);
    }
    static void Current(TClientProcess& client, int type, int row)
    {
        // WaitRow's -1 ends here, with the rows the window did show in the message.
        ASSERT_GE(row, 0) << "window type " << type << " " << ::testing::PrintToString(Rows(client, type));
        const std::string c = "current " + std::to_string(type) + " " + std::to_string(row);
        ASSERT_EQ(client.Ask1(c), c);
    }
    // Runs the command ("new", "edit", "open") on the window and waits for
    // the dialog.
    static void Open(TClientProcess& client, const std::string& command, int type, const std::string& dialog)
    {
        const std::string c = command + " " + std::to_string(type);
        ASSERT_EQ(client.Ask1(c), c);
        // Only the start of the answer is compared, since more text follows the dialog's name. The
        // space after the name keeps a longer name with the same beginning from matching.
        ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal " + dialog + " ", 0) == 0; }))
            << client.Ask1("modal");
    }
    static void Set(TClientProcess& client, const std::string& name, const std::string& value)
    {
        // Unlike the other commands, this one is answered without its value: "set Name Gamma
        // Invest" gives "set Name".
        ASSERT_EQ(client.Ask1("set " + name + " " + value), "set " + name);
    }
    static void Ok(TClientProcess& client)
    {
        ASSERT_EQ(client.Ask1("click OK"), "click OK");
        // Waits until no modal window is left, so a dialog that refuses its entries, or a box that
        // stays, fails here.
        ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; })) << client.Ask1("modal");
    }
    static void Grab(TClientProcess& client, const char* file)
    {
        // Pictures are taken only when the variable names a folder for them; otherwise the step
        // does nothing.
        if (const char* shots = std::getenv("VELT_SHOTS")) {
            EXPECT_EQ(client.Ask1("grab " + std::string(shots) + "/" + file), "grabbed");
        }
    }
    // The market's requests of the object type with the outcome, waited for.
    std::vector<FakeMarket::Request> Seen(uint16_t type, const std::string& outcome, size_t count = 1)
    {
        // The market's list covers all three clients since the start of the test, so a size of 1
        // also shows that no such request came earlier. When the wait runs out, what was found so
        // far is returned, perhaps nothing; callers must check the size before they index.
        std::vector<FakeMarket::Request> found;
        WaitFor([&] {
            // Each poll reads the whole list again, so without this the same request would be
            // counted once per poll.
            found.clear();
            for (const auto& r : demo.Market.Requests())
                if (r.ObjType == type && r.Outcome == outcome)
                    found.push_back(r);
            return found.size() >= count;
        });
        return found;
    }

    // Every request the market saw, for a failure's message.
    std::string Outcomes() const
    {
        std::string all;
        for (const auto& r : demo.Market.Requests())
            all += std::to_string(r.Op) + " " + std::to_string(r.ObjType) + " " + std::to_string(r.Gid) + ": " +
                   r.Outcome + "\n";
        return all;
    }

    // The order of these members matters: the clients take their folder's path when they are
    // built, and being declared last they are destroyed first, before the market and the folders
    // they use.
    QTemporaryDir dir, againDir, traderDir;
    TDemoSession demo{kTradeDate};
    TClientProcess oper{dir.path().toStdString()};
    TClientProcess again{againDir.path().toStdString()};
    TClientProcess trader{traderDir.path().toStdString()};
};

TEST_F(AdminAccounts, TheOperatorMakesAParticipantAndATraderMayNotChangeItsLimits)
{
    Start(oper, "oper");
    TClientProcess& c = oper;

    Menu(c, "MIOrgans");
    // Waiting for a row the market had from the start shows that the window is filled before the
    // command is given.
    ASSERT_GE(WaitRow(c, kOrgans, "Demo Broker JSC"), 0);
    Open(c, "new", kOrgans, "OrganDlg");
    Set(c, "Name", "Gamma Invest");
    Set(c, "BankAcc", "RG-77");
    Set(c, "DepoAcc", "DG-77");
    Set(c, "Brok2", "GI");
    Ok(c);
    // The dialog's closing does not prove that the market has handled the request, so its record
    // is waited for. The types used in this test are 44 for organisations, 34 for firms, 21 for
    // money, 23 for trade and 25 for position accounts.
    const auto organ = Seen(44, "created");
    ASSERT_EQ(organ.size(), 1u);
    EXPECT_EQ(FakeText(organ[0].Values, 2), "Gamma Invest");
    EXPECT_EQ(FakeInt(organ[0].Values, 8), 0) << "no custodian firm";
    Current(c, kOrgans, WaitRow(c, kOrgans, "Gamma Invest"));
    Open(c, "edit", kOrgans, "OrganDlg");
    Set(c, "Address", "9 New Street");
    Ok(c);
    ASSERT_EQ(Seen(44, "changed").size(), 1u);
    EXPECT_EQ(FakeText(Seen(44, "changed")[0].Values, 3), "9 New Street");

    Menu(c, "MIFirms");
    ASSERT_GE(WaitRow(c, kFirms, "DEMO"), 0);
    Open(c, "new", kFirms, "FirmDlg");
    Set(c, "Organ", "Gamma Invest");
    Set(c, "NickName", "GAMMA");
    Set(c, "LongCode", "GAMMA-INV");
    Grab(c, "firm_dialog.png");
    Ok(c);
    const auto firm = Seen(34, "created");
    ASSERT_EQ(firm.size(), 1u);
    // The dialog was given the organisation's name; the request must carry the ID the market gave
    // it on creation.
    EXPECT_EQ(FakeInt(firm[0].Values, 3), int64_t(organ[0].NewId));
    EXPECT_EQ(FakeInt(firm[0].Values, 6), 0) << "a clearing firm itself";
    Current(c, kFirms, WaitRow(c, kFirms, "GAMMA"));
    Open(c, "edit", kFirms, "FirmDlg");
    Set(c, "Fizik", "1");
    Ok(c);
    ASSERT_EQ(Seen(34, "changed").size(), 1u);

    Menu(c, "MICashAcc");
    Open(c, "new", kCash, "CashAccDlg");
    Set(c, "Firm", "GAMMA");
    Set(c, "MarktType", "Фондовый рынок");
    Set(c, "InPos", "1000000");
    Ok(c);
    const auto cash = Seen(21, "created");
    ASSERT_EQ(cash.size(), 1u) << Outcomes();
    // Nobody typed this text into the dialog: it is the bank account RG-77 of the firm's
    // organisation, between underscores.
    EXPECT_EQ(FakeText(cash[0].Values, 3), "_RG-77_");
    EXPECT_EQ(FakeInt(cash[0].Values, 17), 1);
    Current(c, kCash, WaitRow(c, kCash, "_RG-77_"));
    Open(c, "edit", kCash, "CashAccDlg");
    Set(c, "UseBuyLimit", "1");
    Set(c, "BuyLimit", "250000");
    Ok(c);
    ASSERT_EQ(Seen(21, "changed").size(), 1u);
    EXPECT_DOUBLE_EQ(FakeDouble(Seen(21, "changed")[0].Values, 7), 250000);

    Menu(c, "N14");
    ASSERT_GE(WaitRow(c, kTrd, "DEMO-01"), 0);
    Open(c, "new", kTrd, "TrdAccDlg");
    Set(c, "MarktType", "Фондовый рынок");
    Set(c, "Organ", "Gamma Invest");
    Set(c, "HOLDTYPE", "Банк");
    Set(c, "ACCKIND", "Брокерский");
    Grab(c, "trade_account_dialog.png");
    Ok(c);
    const auto trd = Seen(23, "created");
    ASSERT_EQ(trd.size(), 1u);
    EXPECT_EQ(FakeText(trd[0].Values, 4), "DG-77") << "a stock market account: the depo account";
    EXPECT_EQ(FakeInt(trd[0].Values, 10), 2);
    EXPECT_EQ(FakeInt(trd[0].Values, 11), 3);
    EXPECT_GE(WaitRow(c, kTrd, "DG-77"), 0) << "the new account shows in the open window";
    EXPECT_TRUE(c.Close());

    // The next day's session: the trade account is changed and gets its
    // first position.
    Start(again, "oper");
    Menu(again, "N14");
    // The number is used again after the edit, so the changed account has to keep its row.
    const int account = WaitRow(again, kTrd, "DG-77");
    Current(again, kTrd, account);
    Open(again, "edit", kTrd, "TrdAccDlg");
    Set(again, "ReqConfirm", "1");
    Ok(again);
    ASSERT_EQ(Seen(23, "changed").size(), 1u);
    Current(again, kTrd, account);
    // 7 and 8 are kTrd and kPos: opening the trade account brings up the window of its positions.
    ASSERT_EQ(again.Ask1("open 7"), "open 7");
    // Open() sends its command once, but this window may not be there yet, so "new 8" is repeated
    // until it is accepted.
    ASSERT_TRUE(WaitFor([&] { return again.Ask1("new 8") == "new 8"; }));
    ASSERT_TRUE(WaitFor([&] { return again.Ask1("modal").rfind("modal PosAccDlg ", 0) == 0; }))
        << again.Ask1("modal");
    Set(again, "Instrument", "ALFA");
    Set(again, "InPos", "500");
    Ok(again);
    const auto pos = Seen(25, "created");
    ASSERT_EQ(pos.size(), 1u) << Outcomes();
    // The instrument was picked as ALFA, the request names it by its code, and the window's row is
    // found below by its name.
    EXPECT_EQ(FakeText(pos[0].Values, 2), demo.Market.Instruments()[0].Code);
    EXPECT_DOUBLE_EQ(FakeDouble(pos[0].Values, 3), 500);
    Current(again, kPos, WaitRow(again, kPos, demo.Market.Instruments()[0].Name));
    Open(again, "edit", kPos, "PosAccDlg");
    Set(again, "InPos", "600");
    Ok(again);
    ASSERT_EQ(Seen(25, "changed").size(), 1u);
    EXPECT_DOUBLE_EQ(FakeDouble(Seen(25, "changed")[0].Values, 3), 600);
    EXPECT_TRUE(again.Close());

    // A trader of the demonstration firm sees the new accounts; the server
    // keeps the money account's limits to the exchange's staff.
    Start(trader, "demo");
    Menu(trader, "N14");
    EXPECT_GE(WaitRow(trader, kTrd, "DG-77"), 0);
    Menu(trader, "MICashAcc");
    Current(trader, kCash, WaitRow(trader, kCash, "_RG-77_"));
    Open(trader, "edit", kCash, "CashAccDlg");
    Set(trader, "l_surmlim", "1");
    Set(trader, "SurmLim", "5");
    // Not through Ok(), which would wait for every modal window to go; here the server's refusal
    // is what counts.
    ASSERT_EQ(trader.Ask1("click OK"), "click OK");
    const auto refused = Seen(21, "refused: the user may not change it");
    ASSERT_EQ(refused.size(), 1u);
    // The refusal is checked at both ends: the code the market recorded, and the message the
    // trader's program shows for it.
    EXPECT_EQ(refused[0].Code, FakeMarket::CannotChange);
    EXPECT_TRUE(trader.WaitLine("box Вы не можете изменять такие объекты.")) << ::testing::PrintToString(trader.Lines());
    EXPECT_TRUE(trader.Close());
}

} // namespace

}  // namespace
}  // namespace admin_accounts_test
