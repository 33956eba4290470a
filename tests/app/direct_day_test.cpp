// Direct trading in the real workstation program, headless, against the
// demonstration market: a direct offer of another firm answered with a
// deal, a two-sided order placed from a market-maker obligation and
// changed, the firm's direct quotes edited, and an outside program's answer
// to a direct offer through the trading API library.
#include "exchange/outside.h"
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "support/drive_steps.h"
#include "tradeapi/Vornalis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace direct_day_test {
namespace {

namespace {

// Packs a date as year, month and day, with the year above bit 16, the month above bit 8 and the
// day in the low byte: 2026, 3, 2 is 2 March 2026. The shifts bind tighter than the ors, so no
// brackets are needed.
constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
// Window type numbers. The commands below repeat them as literals ("open 15", "open 29", "edit
// 30"), so a changed number must be changed there too.
constexpr int kInstruments = 4, kOrders = 15, kObligations = 29, kPeriodic = 30;


// A number as the grid shows it: a blank every three digits.
std::string Spaced(uint32_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits still to come are a multiple of three: 6000001 gets one
        // at i = 1 (six left) and at i = 4 (three left), giving "6 000 001". The i > 0 test keeps
        // 100 from starting with a blank.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}


class DirectDay : public ::testing::Test {
protected:
    // Writes the settings before the program starts, with the instrument's id listed under the
    // user's selected ones, then holds the test until the first load is reported; window commands
    // sent sooner could find no rows.
    void Start(uint32_t connected)
    {
        client.WriteIni("[demo]\r\nUpdateTime=1\r\n[demo_Selected]\r\n" + std::to_string(connected) + "=1\r\n");
        ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    // The :: is needed: inside the class the plain name finds this two-argument member, not the
    // shared function.
    int WaitRow(int type, const std::string& text) { return ::WaitRow(client, type, {text}); }
    // The shared steps of support/drive_steps.h, on this test's workstation.
    void Current(int type, int row) { MakeCurrent(client, type, row); }
    bool Modal(const std::string& name) { return !WaitModal(client, name).empty(); }
    void Set(const std::string& name, const std::string& value) { SetControl(client, name, value); }
    // The market's requests with the outcome, waited for.
    std::vector<FakeMarket::Request> Seen(const std::string& outcome, size_t count = 1)
    {
        std::vector<FakeMarket::Request> found;
        WaitFor([&] {
            // Each poll starts afresh, or requests found by an earlier poll would be counted
            // again.
            found.clear();
            for (const auto& r : demo.Market.Requests())
                if (r.Outcome == outcome)
                    found.push_back(r);
            return found.size() >= count;
        });
        // The result of the wait is not reported: after a timeout the list is just shorter than
        // count, and it can also be longer, so callers assert the size themselves.
        return found;
    }

    // The order matters: client takes its folder from dir, so dir must be built first. Destruction
    // runs backwards, so the workstation goes before the market session and the folder it uses.
    QTemporaryDir dir;
    TDemoSession demo{kTradeDate};
    TClientProcess client{dir.path().toStdString()};
};

TEST_F(DirectDay, AnOfferIsAnsweredWithADeal)
{
    const auto alfa = demo.Market.Instruments()[0];
    Start(alfa.Id);
    ASSERT_EQ(client.Ask1("menu MIOrders"), "menu MIOrders");
    Current(kOrders, WaitRow(kOrders, std::to_string(FakeMarket::FirstOfferNumber)));
    ASSERT_EQ(client.Ask1("open 15"), "open 15");
    ASSERT_TRUE(Modal("DirSatDlg"));
    Set("MyDirection", "0");
    Set("MyPrice", "125.50");
    Set("MyQuantity", "100");
    Set("TrdAcc", "DEMO-01");
    ASSERT_EQ(client.Ask1("click Удовлетворить"), "click Удовлетворить");
    const auto answered = Seen("answered");
    ASSERT_EQ(answered.size(), 1u) << ::testing::PrintToString(client.Lines());
    EXPECT_EQ(answered[0].Deals.size(), 1u);
    EXPECT_EQ(FakeInt(answered[0].Values, 25), 6000001) << "the offer answered";
    // Polled, since the market may have recorded the answer before the dialog has closed.
    EXPECT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }));
    EXPECT_TRUE(client.Close());
}

TEST_F(DirectDay, ATwoSidedOrderFromAnObligationIsPlacedAndChanged)
{
    const auto alfa = demo.Market.Instruments()[0];
    Start(alfa.Id);
    ASSERT_EQ(client.Ask1("menu N51"), "menu N51");
    Current(kObligations, WaitRow(kObligations, alfa.Name));
    ASSERT_EQ(client.Ask1("open 29"), "open 29");
    ASSERT_TRUE(Modal("BOrderDlg"));
    // No quantity is typed, so the 1000 checked below has to come from what the dialog took from
    // the obligation.
    Set("Price", "130");
    Set("BPrice", "125");
    Set("TrdAcc", "DEMO-01");
    Set("BTrdAcc", "DEMO-01");
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    // OK in the order dialog leads to a second, confirming dialog; the test answers both before it
    // waits for the request.
    ASSERT_TRUE(Modal("ConfBOrderDlg"));
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    const auto placed = Seen("two-sided placed");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(FakeInt(placed[0].Values, 9), 1000) << "the obligation's minimum quantity";
    EXPECT_DOUBLE_EQ(FakeDouble(placed[0].Values, 8), 130);
    EXPECT_DOUBLE_EQ(FakeDouble(placed[0].Values, 35), 125);
    EXPECT_EQ(FakeInt(placed[0].Values, 28), 1) << "the market-maker duty";

    ASSERT_EQ(client.Ask1("menu N19"), "menu N19");
    // This grid shows the number in groups of three, so the plain digits would not match.
    Current(kPeriodic, WaitRow(kPeriodic, Spaced(placed[0].NewId)));
    ASSERT_EQ(client.Ask1("edit 30"), "edit 30");
    ASSERT_TRUE(Modal("BOrderDlg"));
    Set("Price", "131");
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    ASSERT_TRUE(Modal("ConfBOrderDlg"));
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    const auto changed = Seen("changed");
    ASSERT_EQ(changed.size(), 1u);
    // The change must carry the number the market gave the placed order, which tells it from a
    // second new order.
    EXPECT_EQ(changed[0].Id, placed[0].NewId);
    EXPECT_DOUBLE_EQ(FakeDouble(changed[0].Values, 8), 131);
    EXPECT_TRUE(client.Close());
}

TEST_F(DirectDay, EditedQuotesSendOneRequestPerChangedRow)
{
    const auto alfa = demo.Market.Instruments()[0];
    Start(alfa.Id);
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    Current(kInstruments, WaitRow(kInstruments, alfa.Name));
    ASSERT_EQ(client.Ask1("menu MIDirQuot"), "menu MIDirQuot");
    ASSERT_TRUE(Modal("DirQuotDlg"));
    // Counted once the dialog is open, so that requests made on the way here do not enter the
    // comparison below.
    const size_t before = demo.Market.Requests().size();
    // ALFA's row: a new note; the other rows stay as they were.
    ASSERT_EQ(client.Ask1("cell 1 5 changed"), "cell");
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    const auto changed = Seen("changed");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].ObjType, 73);
    // This is the note typed into the cell; the same word passed to Seen is the market's outcome.
    EXPECT_EQ(FakeText(changed[0].Values, 7), "changed");
    EXPECT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }));
    EXPECT_EQ(demo.Market.Requests().size(), before + 1) << "exactly one request";
    EXPECT_TRUE(client.Close());
}

TEST_F(DirectDay, AnOutsideProgramAnswersAnOfferThroughTheLibrary)
{
    const auto bond = demo.Market.Instruments()[3];
    Start(bond.Id);
    const int32_t offer = int32_t(FakeMarket::FirstOfferNumber + 1);
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", client.Data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", client.Run.c_str(), 1);
            return body();
        });
    };
    const auto put = [&](const char* account) {
        // Zeroed first, because the memcpy below leaves out the terminator: the zeros end the
        // account text.
        TDllSatisfy s{};
        s.key = offer;
        s.direction = 1; // buy
        // Last is in hundredths, so 12550 would become 125.5; the cast comes first to keep the
        // division from dropping the fraction.
        s.price = double(bond.Last) / 100;
        s.quantity = 100;
        std::memcpy(s.trdAcc, account, std::strlen(account));
        // Both callers ignore this result and judge by the status asked for afterwards.
        return outside([&] { return std::vector<int32_t>{putSatisfyOrder(s)}; });
    };
    // An account code in another case is no account.
    put("demo-01");
    // Declared outside the lambda so that a failed wait prints the last status read.
    std::vector<int32_t> status;
    EXPECT_TRUE(WaitFor([&] {
        status = outside([&] { return std::vector<int32_t>{getSatisfyOrderStatus(offer)}; });
        return status == std::vector<int32_t>{1700};
    })) << ::testing::PrintToString(status);
    // Sent after 1700 has been seen: both attempts share the offer's key, so the later 0 can then
    // be told from the first attempt's status.
    put("DEMO-01");
    const auto answered = Seen("answered");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(FakeInt(answered[0].Values, 6), FakeMarket::TradeAccountId);
    EXPECT_TRUE(WaitFor([&] {
        status = outside([&] { return std::vector<int32_t>{getSatisfyOrderStatus(offer)}; });
        return status == std::vector<int32_t>{0};
    })) << ::testing::PrintToString(status);
    EXPECT_TRUE(client.Close());
}

} // namespace

}  // namespace
}  // namespace direct_day_test
