// The market's administration in the real workstation program, headless,
// against the demonstration market: the operator creates an instrument in
// a group's instruments window, changes its parameters and imports its
// coupon dates from a file; a trader then sees the instrument as changed.
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "support/drive_steps.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace market_admin_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kGroups = 3, kInstruments = 4;
// Field positions of the instrument record.
constexpr int kFullNameRus = 8, kFullNameEng = 9, kName = 10, kExtCode = 11, kContrCurr = 80,
              kLot = 82, kCuponTax = 42, kPayCnt = 43, kDates = 67;



class MarketAdmin : public ::testing::Test {
protected:
    void Start(TClientProcess& c, const std::string& nick)
    {
        c.WriteIni("[" + nick + "]\r\nUpdateTime=1\r\n");
        ASSERT_TRUE(c.Start(demo.Port(), nick, nick == "oper" ? "oper" : "demo"));
        ASSERT_TRUE(c.WaitLine("first load done")) << c.Process.readAllStandardError().toStdString();
    }
    // The shared steps of support/drive_steps.h; all but the first on the
    // operator's workstation.
    int WaitRow(TClientProcess& c, int type, const std::string& text) { return ::WaitRow(c, type, {text}); }
    void Current(int type, int row) { MakeCurrent(oper, type, row); }
    bool Modal(const std::string& name) { return !WaitModal(oper, name).empty(); }
    void Set(const std::string& name, const std::string& value) { SetControl(oper, name, value); }
    void Click(const std::string& button) { ClickButton(oper, button); }
    // The market's requests with the outcome, waited for.
    std::vector<FakeMarket::Request> Seen(const std::string& outcome, size_t count = 1)
    {
        std::vector<FakeMarket::Request> found;
        WaitFor([&] {
            found.clear();
            for (const auto& r : demo.Market.Requests())
                if (r.Outcome == outcome)
                    found.push_back(r);
            return found.size() >= count;
        });
        return found;
    }

    QTemporaryDir dir, traderDir;
    TDemoSession demo{kTradeDate};
    TClientProcess oper{dir.path().toStdString()};
    TClientProcess trader{traderDir.path().toStdString()};
};

} // namespace

TEST_F(MarketAdmin, TheOperatorCreatesAndChangesAnInstrument)
{
    Start(oper, "oper");
    ASSERT_EQ(oper.Ask1("menu MIGroups"), "menu MIGroups");
    Current(kGroups, WaitRow(oper, kGroups, "BND"));
    ASSERT_EQ(oper.Ask1("open 3"), "open 3");
    WaitRow(oper, kInstruments, "BND27");

    // A new instrument in the bond group's window.
    ASSERT_EQ(oper.Ask1("new 4"), "new 4");
    ASSERT_TRUE(Modal("InstrDlg"));
    Set("Name", "BND31");
    Set("ExtCode", "DM1031");
    Set("FullNameRus", "Treasury bond 2031");
    Set("FullNameEng", "Treasury bond 2031");
    Set("KorrSwiftCnt", "1");
    Set("KorrSwiftPrc", "1");
    Set("ContrCurr", "RUB");
    Click("OK");
    const auto created = Seen("created");
    ASSERT_EQ(created.size(), 1u) << ::testing::PrintToString(oper.Lines());
    EXPECT_EQ(created[0].ObjType, 48);
    EXPECT_EQ(FakeText(created[0].Values, kName), "BND31");
    EXPECT_EQ(FakeText(created[0].Values, kExtCode), "DM1031");
    EXPECT_EQ(FakeInt(created[0].Values, kContrCurr), int64_t(FakeMarket::MarketCurrencyId));

    // Its parameters changed: the request carries the changed fields alone.
    Current(kInstruments, WaitRow(oper, kInstruments, "BND31"));
    ASSERT_EQ(oper.Ask1("edit 4"), "edit 4");
    ASSERT_TRUE(Modal("InstrDlg"));
    Set("FullNameRus", "Treasury bond 2031, 7%");
    Set("FullNameEng", "Treasury bond 2031, 7%");
    Set("Lot", "20");
    Click("OK");
    const auto changed = Seen("changed");
    ASSERT_EQ(changed.size(), 1u);
    std::set<int> fields;
    for (const auto& [position, value] : changed[0].Values)
        fields.insert(position);
    EXPECT_EQ(fields, (std::set<int>{kFullNameRus, kFullNameEng, kLot}));
    EXPECT_EQ(FakeText(changed[0].Values, kFullNameRus), "Treasury bond 2031, 7%");
    EXPECT_EQ(FakeInt(changed[0].Values, kLot), 20);

    // A dates file chosen for it: the coupon dates go out packed, with the
    // rate and the payments a year the file brings.
    const std::string datesFile = dir.filePath("BND31.txt").toStdString();
    std::ofstream(datesFile, std::ios::binary) << "BND31\r\n010124;150124;010724;150724;\r\n7.5;2\r\n";
    Current(kInstruments, WaitRow(oper, kInstruments, "BND31"));
    ASSERT_EQ(oper.Ask1("edit 4"), "edit 4");
    ASSERT_TRUE(Modal("InstrDlg"));
    Click("CuponBox");
    Click("SpeedButton1");
    ASSERT_TRUE(Modal("DatesFileDlg")) << oper.Ask1("modal");
    ASSERT_EQ(oper.Ask1("file " + datesFile), "file");
    ASSERT_TRUE(Modal("InstrDlg")) << oper.Ask1("modal");
    for (const char* date : {"P", "N", "X"}) {
        Set(std::string("Day") + date, "01");
        Set(std::string("Month") + date, "02");
        Set(std::string("Year") + date, "2024");
    }
    Click("OK");
    const auto dated = Seen("changed", 2);
    ASSERT_EQ(dated.size(), 2u) << ::testing::PrintToString(oper.Lines());
    EXPECT_EQ(FakeText(dated[1].Values, kDates), "11OF1O17OF7O");
    EXPECT_DOUBLE_EQ(FakeDouble(dated[1].Values, kCuponTax), 7.5);
    EXPECT_DOUBLE_EQ(FakeDouble(dated[1].Values, kPayCnt), 2);

    EXPECT_TRUE(oper.Close());

    // A trader sees the new instrument with its changed name.
    Start(trader, "demo");
    ASSERT_EQ(trader.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int row = WaitRow(trader, kInstruments, "BND31");
    ASSERT_GE(row, 0) << ::testing::PrintToString(Rows(trader, kInstruments));
    EXPECT_GE(RowWith(Rows(trader, kInstruments), "Treasury bond 2031, 7%"), 0)
        << ::testing::PrintToString(Rows(trader, kInstruments));
    EXPECT_TRUE(trader.Close());
}

}  // namespace
}  // namespace market_admin_test
