// The positions import in the workstation against the demonstration market:
// the operator loads a positions file through the main menu's command, the
// market receives one change per differing position and one creation per
// missing one, and the window follows the market's answers.
#include "support/kept_boxes.h"
#include "demo_workstation.h"

#include "admin/admin_dialogs.h"

#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/values/fix.h"
#include "exchange/ui/exchange_commands.h"
#include "exchange/ui/xml_pos_form.h"
#include "platform/codepage.h"
#include "ui/main/main_form.h"
#include "ui/main/main_menus.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace xml_pos_demo_test {
namespace {

namespace {

constexpr uint16_t kPosAcc = 25;

TEST(DemoXmlPos, TheOperatorLoadsAFileAndTheMarketChangesAndCreatesThePositions)
{
    TDemoWorkstation::Setup setup;
    setup.Nick = setup.Password = "oper";
    setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
    // The market opens positions in the first 20 instruments only: the 21st
    // has none on the trade account.
    setup.Market.Instruments = 21;
    // The administration dialogs, as the program makes them once the record
    // classes are registered.
    RegisterDemoRecords();
    TAdminDialogs adminDialogs(nullptr);
    TDemoWorkstation w(setup);
    TMainForm& form = w.Form();
    ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
    ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }));

    const auto instruments = w.Market().Instruments();
    const std::string changed = instruments[0].Name, same = instruments[1].Name, missing = instruments[20].Name;
    // The file names the incoming positions: those the day opened with.
    const auto position = [&](uint32_t account, uint32_t instrument) {
        return FloatToSpacedStr(w.Market().Opening(account, instrument), 2);
    };
    const std::string changedWas = position(FakeMarket::TradeAccountId, instruments[0].Id);
    const std::string sameValue = position(FakeMarket::TradeAccountId, instruments[1].Id);
    const std::string sameQty =
        std::to_string(int64_t(w.Market().Opening(FakeMarket::TradeAccountId, instruments[1].Id)));
    const std::string moneyWas = position(FakeMarket::ConfirmAccountId, 0);
    QTemporaryDir dir;
    const QString path = dir.path() + "/positions.xml";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\"?>\n<Root>\n"
                    " <Account><Code>DEMO-01</Code>\n"
                    "  <Instrument><Name>" + changed + "</Name><InPosition>1500</InPosition></Instrument>\n"
                    "  <Instrument><Name>" + same + "</Name><InPosition>" + sameQty + "</InPosition></Instrument>\n"
                    "  <Instrument><Name>" + missing + "</Name><InPosition>250.5</InPosition></Instrument>\n"
                    "  <Instrument><Name>NOPE</Name><InPosition>1</InPosition></Instrument>\n"
                    " </Account>\n"
                    " <Account><Code>DEMO-CONF</Code>\n"
                    "  <Instrument><Name>KZT</Name><InPosition>12345.5</InPosition></Instrument>\n"
                    " </Account>\n</Root>\n")
                       .c_str());
    }

    TKeptBoxes boxes;
    TUserDialogs* was = SetUserDialogs(&boxes);
    QAction* command = form.Menus->Item("N21");
    ASSERT_NE(command, nullptr);
    const auto seen = [&](const std::string& outcome) {
        std::vector<FakeMarket::Request> found;
        for (const auto& r : w.Market().Requests())
            if (r.ObjType == kPosAcc && r.Outcome == outcome)
                found.push_back(r);
        return found;
    };
    std::vector<std::vector<std::string>> loaded, answered;
    const auto rows = [](TfXMLPos& x) {
        std::vector<std::vector<std::string>> r;
        for (const TXmlPosRow& row : x.Model.Rows)
            r.push_back({row.Status, row.Code, row.Name, row.InPos, row.NewInPos});
        return r;
    };
    bool commandOff = false, finished = false, emptiedByBrokenFile = false;
    QTimer::singleShot(0, &form, [&] {
        TfXMLPos* x = form.Exchange->XMLPos();
        if (!x) {
            ADD_FAILURE() << "the import window is not shown";
            return;
        }
        commandOff = !command->isEnabled();
        x->LoadFile(path);
        loaded = rows(*x);
        x->bbLoad->click();
        finished = w.Run([&] {
            return !x->Loading() && seen("changed").size() >= 2 && seen("created").size() >= 1 &&
                   std::all_of(x->Model.Rows.begin(), x->Model.Rows.end(),
                               [](const TXmlPosRow& r) { return r.Status == "L"; });
        });
        answered = rows(*x);
        // VELT_SHOTS names a folder for a picture of the window with its rows.
        if (const char* shots = std::getenv("VELT_SHOTS"))
            x->grab().save(QString(shots) + "/xml_pos_loaded.png");
        EXPECT_EQ(x->StatusBar1->currentMessage(), QString::fromUtf8("Загрузка позиций завершена"));
        // A file that does not parse empties the grid the first one filled.
        QFile broken(dir.path() + "/broken.xml");
        broken.open(QIODevice::WriteOnly);
        broken.write("<Root><Account></Acount></Root>");
        broken.close();
        x->LoadFile(broken.fileName());
        emptiedByBrokenFile = x->Model.Rows.empty() && x->sgPos->rowCount() == 1 && !x->bbLoad->isEnabled();
        x->bbCancel->click();
    });
    command->trigger();
    SetUserDialogs(was);

    EXPECT_TRUE(commandOff);
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(form.Exchange->XMLPos(), nullptr);
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"Инструмент NOPE не найден",
                                                     "Не удалось загрузить файл " + dir.path().toStdString() +
                                                         "/broken.xml"}));
    EXPECT_TRUE(emptiedByBrokenFile);
    const std::vector<std::vector<std::string>> fromFile = {
        {"D", "DEMO-01", changed, changedWas, "1 500.00"},
        {"L", "DEMO-01", same, sameValue, sameValue},
        {"N", "DEMO-01", missing, "0", "250.50"},
        {"D", "DEMO-CONF", "KZT", moneyWas, "12 345.50"}};
    EXPECT_EQ(loaded, fromFile);
    ASSERT_TRUE(finished) << ::testing::PrintToString(answered);

    // One request per row that differs; the unchanged row sends nothing.
    const auto changes = seen("changed");
    const auto creations = seen("created");
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_EQ(creations.size(), 1u);
    const auto all = w.Market().Requests();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const FakeMarket::Request& r) { return r.ObjType == kPosAcc; }),
              3);
    EXPECT_EQ(changes[0].Values.size(), 1u);
    EXPECT_DOUBLE_EQ(FakeDouble(changes[0].Values, 3), 1500);
    EXPECT_DOUBLE_EQ(FakeDouble(changes[1].Values, 3), 12345.5);
    EXPECT_EQ(FakeText(creations[0].Values, 2), instruments[20].Code);
    EXPECT_DOUBLE_EQ(FakeDouble(creations[0].Values, 3), 250.5);
    EXPECT_EQ(w.Market().Opening(FakeMarket::TradeAccountId, instruments[0].Id), 1500);
    // The day's buy of 10 stays on top of the new incoming position.
    EXPECT_EQ(w.Market().Position(FakeMarket::TradeAccountId, instruments[0].Id), 1510);

    // The market's answers came back into the rows: each now shows the
    // position it asked for, the created one bound to the new account.
    const std::vector<std::vector<std::string>> after = {
        {"L", "DEMO-01", changed, "1 500.00", "1 500.00"},
        fromFile[1],
        {"L", "DEMO-01", missing, "250.50", "250.50"},
        {"L", "DEMO-CONF", "KZT", "12 345.50", "12 345.50"}};
    EXPECT_EQ(answered, after);
}

} // namespace

}  // namespace
}  // namespace xml_pos_demo_test
