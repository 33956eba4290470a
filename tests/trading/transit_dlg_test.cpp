// The transit dialog driven through its widgets: the lists, the key before a
// direction, the validation steps, the price warnings, the auto-repo
// collateral and the create request it sends.
#include "trading/transit_dlg.h"
#include "transit_world.h"

#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/market/sector.h"
#include "records/orders/transit.h"
#include "records/quote/quot.h"
#include "records/valuation/mprice.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <set>

namespace transit_dlg_test {
namespace {

namespace {

std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }
// The items in the order of their group, which the test does not fix.
std::set<std::string> Items(const QComboBox* box)
{
    std::set<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.insert(box->itemText(i).toStdString());
    return items;
}
std::string Percent(int text, const char* value)
{
    std::string s = Str(text);
    return s.replace(s.find("%s"), 2, value);
}
void Choose(TTransitDlg& d, int direction)
{
    d.Direction->findChildren<QRadioButton*>().at(direction)->click();
}

// A complete entry: a sale of 1 000 at 99.5 to BROKER from ACC2.
void Fill(TTransitDlg& d)
{
    Choose(d, 1);
    d.Firm->setCurrentIndex(d.Firm->findText("BROKER"));
    d.TrdAcc->setCurrentIndex(d.TrdAcc->findText("ACC2"));
    d.Price->setText("99.5");
    d.Volume->setText("1000");
}

} // namespace

TEST_F(TransitTest, ListsTheOrganisationsFirmsAndTheMarketsAccounts)
{
    Open(-1);
    TTransitDlg& d = Form();
    EXPECT_EQ(Items(d.Firm), (std::set<std::string>{"OWN", "BROKER"}));
    EXPECT_EQ(d.Firm->currentIndex(), 0) << "the first listed firm";
    EXPECT_EQ(Items(d.TrdAcc), (std::set<std::string>{"ACC1", "ACC2"}));
    EXPECT_EQ(d.TrdAcc->currentIndex(), -1) << "two accounts and none used before";
    EXPECT_EQ(d.windowTitle().toStdString(), codepage::Cp1251ToUtf8(Str(561)));

    // The account of the transit sent last is chosen again; root sees every
    // firm.
    ASSERT_TRUE(Accept(-1, Fill));
    Session().CurUserType = 1;
    Open(-1);
    EXPECT_EQ(d.TrdAcc->currentText(), "ACC2");
    EXPECT_EQ(Items(d.Firm), (std::set<std::string>{"OWN", "BROKER", "PERSON", "OTHER"}));
}

// A quote-book line gives the other side, its price and its quantity.
TEST_F(TransitTest, AQuoteLinePrefillsTheEntry)
{
    auto* quotes = new TItemGroup(313, 13, Bond);
    Bond->AddChildGroup(quotes);
    Bond->QuoteGroup = quotes;
    auto* bids = Add<TQuot>(TQuot::kObjType, 1, quotes);
    bids->QPrice = 99.5;
    bids->BuyQty = 1500;
    auto* offers = Add<TQuot>(TQuot::kObjType, 2, quotes);
    offers->QPrice = 101;
    offers->SellQty = 20;
    TTransitDlg& d = Form();
    const struct {
        TItem* line;
        int direction;
        const char *price, *quantity;
    } cases[] = {{bids, 1, "99.5", "1 500"}, {offers, 0, "101", "20"}}; // the price entered: plain
    for (const auto& c : cases) {
        d.Open(Bond, c.line, -1);
        d.Setup();
        EXPECT_EQ(d.Direction->ItemIndex(), c.direction);
        EXPECT_EQ(d.Price->text().toStdString(), c.price);
        EXPECT_EQ(d.Volume->text(), c.quantity);
    }
    // A line gone since the command: no prefill.
    d.Open(Bond, offers, -1);
    quotes->Remove(2, true);
    d.Setup();
    EXPECT_EQ(d.Direction->ItemIndex(), -1);
    EXPECT_TRUE(d.Price->text().isEmpty());
}

TEST_F(TransitTest, AKeyInThePriceBeforeADirectionIsLost)
{
    Open(-1);
    TTransitDlg& d = Form();
    QTest::keyClicks(d.Price, "5");
    EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{Str(719)});
    EXPECT_TRUE(d.Price->text().isEmpty());

    Choose(d, 0);
    QTest::keyClicks(d.Price, "5");
    EXPECT_EQ(d.Price->text(), "5");
    EXPECT_EQ(transitBoxes.Texts.size(), 1u);
}

TEST_F(TransitTest, TheFirstFaultIsShownAndNothingIsSent)
{
    Bond->Params.SaveOrderForNextTrade = 1; // the expiry date is shown
    TTransitDlg& d = Form();
    const struct {
        const char* what;
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {"no firm", [&] { d.Firm->setCurrentIndex(-1); }, W("Не выбрана фирма")},
        {"no direction", [&] { d.Direction->SetItemIndex(-1); }, Str(699)},
        {"a minus sign", [&] { d.Price->setText("-99.5"); }, Str(722)},
        {"more decimals than shown", [&] { d.Price->setText("99.505"); }, Str(722)},
        {"no price", [&] { d.Price->setText("0"); }, Str(716)},
        {"no account", [&] { d.TrdAcc->setCurrentIndex(-1); }, Str(713)},
        {"a part of the expiry date", [&] { d.ExpDay->setText("5"); d.ExpYear->setText("2024"); },
         W("Введите дату истечения")},
        {"expiry the day before", [&] { d.ExpDay->setText("1"); d.ExpMonth->setText("3"); d.ExpYear->setText("26"); },
         Str(720)},
        {"a bad expiry date", [&] { d.ExpDay->setText("31"); d.ExpMonth->setText("4"); d.ExpYear->setText("2026"); },
         Str(720)},
        {"a letter in the quantity", [&] { d.Volume->setText("1O00"); }, Str(728)},
        {"no quantity", [&] { d.Volume->setText("0"); }, Str(717)},
    };
    for (const auto& c : cases) {
        transitBoxes.Texts.clear();
        EXPECT_FALSE(Accept(-1, [&](TTransitDlg&) {
            Fill(d);
            c.change();
        })) << c.what;
        EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{c.message}) << c.what;
    }
    EXPECT_TRUE(frames.Frames.empty());

    // An empty expiry date and one on the trading day pass.
    EXPECT_TRUE(Accept(-1, Fill));
    EXPECT_TRUE(Accept(-1, [](TTransitDlg& d) {
        Fill(d);
        d.ExpDay->setText("2");
        d.ExpMonth->setText("3");
        d.ExpYear->setText("26");
    }));
    EXPECT_EQ(d.ExpYear->text(), "2026");
    EXPECT_EQ(frames.Frames.size(), 2u);
}

TEST_F(TransitTest, TheCreateRequestCarriesTheEntry)
{
    TTransitDlg& d = Form();
    // What an earlier entry left in edits this instrument hides.
    for (QLineEdit* e : {d.ExpDay, d.ExpMonth, d.ExpYear, d.Day, d.Month, d.Year, d.ZalogCnt})
        e->setText("7");
    ASSERT_TRUE(Accept(-1, [](TTransitDlg& d) {
        Fill(d);
        d.Volume->setText("1 000"); // as the quantity is shown after leaving it
        EXPECT_EQ(d.VolContr->text(), "99 500.00");
    }));
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 10);
    // Filed under the transit orders' group 10.
    EXPECT_EQ(Bytes(frames.Frames[0].begin() + 14, frames.Frames[0].begin() + 18), (Bytes{10, 0, 0, 0}));
    const Bytes want = {
        0x02, 82, 0x00,                                       // object type
        0x00, 9, 0, 0, 0,                                     // instrument
        0x01, 0x01,                                           // sell
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x58, 0x40, // price 99.5
        0x00, 0xE8, 0x03, 0x00, 0x00,                         // quantity 1000
        0x03, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x4A, 0xF8, 0x40, // volume 99 500
        0x00, 42, 0, 0, 0,                                    // account ACC2
        0x00, 31, 0, 0, 0,                                    // firm BROKER
        0x00, 0, 0, 0, 0,                                     // no collateral
        0x00, 0, 0, 0, 0,                                     // no collateral count
        0x00, 0, 0, 0, 0,                                     // no close date
        0x18, '0', '2', '.', '0', '3', '.', '2', '0', '2', '6', // signature time, as the program
        ' ', '1', '0', ':', '3', '0', ':', '0', '5', 0x00,      // stamps it,
        0x09, 'd', 'e', 'm', 'o', 0x00,                         // the user's nick,
        0x05, 0x00, 0x05, 0x00,                                 // no name, no firm,
        0x05, 0x00, 0x05, 0x00, 0x05, 0x00, 0x05, 0x00,       // and its four parts: empty, no signer
        0x00, 0, 0, 0, 0,                                     // no expiry date
    };
    EXPECT_EQ(frames.Record(0), want);
    EXPECT_TRUE(transitBoxes.Texts.empty());
}

// The warnings compare with the best prices of the instrument and with its
// previous weighted average; Cancel keeps the entry.
TEST_F(TransitTest, PriceWarnings)
{
    auto* sector = dynamic_cast<TSector*>(Bond->Sector());
    ASSERT_NE(sector, nullptr);
    TTransitDlg& d = Form();
    const struct {
        const char* what;
        int direction;
        const char* price;
        double bestBuy, bestSell, ownLimit, sectorLimit, average, averageLimit;
        std::vector<std::string> texts;
    } cases[] = {
        {"buy far from the best bid", 0, "106", 100, 0, 5, 9, 0, 0, {Str(832) + Percent(833, "5")}},
        {"the sector's limit", 0, "106", 100, 0, 0, 5.5, 0, 0, {Str(832) + Percent(833, "5.5")}},
        {"sell far from the best offer", 1, "90", 0, 100, 5, 0, 0, 0, {Str(832) + Percent(834, "5")}},
        {"within the limit", 0, "104", 100, 0, 5, 0, 0, 0, {}},
        {"no best price", 0, "106", 0, 100, 5, 0, 0, 0, {}},
        {"far from the average", 1, "106", 0, 0, 0, 0, 100, 3, {Str(831) + Percent(830, "3")}},
    };
    for (const auto& c : cases) {
        Bond->BestBuy = c.bestBuy;
        Bond->BestSell = c.bestSell;
        Bond->Params.BuyLim = Bond->Params.SellLim = c.ownLimit;
        sector->Params.BuyLim = sector->Params.SellLim = c.sectorLimit;
        // The commission fields the warning once read must not matter.
        Bond->Params.CmsnAddFixed = Bond->Params.CmsnAddBrPerc = 1;
        Bond->AverPrice = c.average;
        Bond->SettleBlock.Make().Percent = c.averageLimit;
        for (int answer : {2, 1}) {
            transitBoxes.Texts.clear();
            transitBoxes.Captions.clear();
            transitBoxes.Answers = {answer};
            const size_t before = frames.Frames.size();
            const bool accepted = Accept(-1, [&](TTransitDlg&) {
                Fill(d);
                Choose(d, c.direction);
                d.Price->setText(c.price);
            });
            EXPECT_EQ(transitBoxes.Texts, c.texts) << c.what;
            EXPECT_EQ(accepted, c.texts.empty() || answer == 1) << c.what;
            EXPECT_EQ(frames.Frames.size(), before + (accepted ? 1 : 0)) << c.what;
            if (!c.texts.empty()) {
                EXPECT_EQ(transitBoxes.Captions.front(), Str(827)) << c.what;
            }
        }
    }
}

TEST_F(TransitTest, AnAutoRepoBuyValuesItsCollateral)
{
    MakeAutoRepo(5);
    TTransitDlg& d = Form();
    Open(0);
    ASSERT_TRUE(d.ZalogBox->isVisibleTo(&d));
    EXPECT_EQ(d.width(), 622);
    // Monday 2 March plus 5 days is a Saturday: the close date is Monday.
    EXPECT_EQ(d.Day->text() + "." + d.Month->text() + "." + d.Year->text(), "9.3.2026");
    EXPECT_FALSE(d.Day->isEnabled());
    ASSERT_EQ(d.Nins->count(), 1);
    EXPECT_TRUE(d.Nins->itemText(0).startsWith("COLL       DTM ")) << d.Nins->itemText(0).toStdString();
    EXPECT_EQ(d.MarketPrice->text(), "Wrong instrument") << "no row chosen yet";

    auto* row = dynamic_cast<TMtable*>(TItemGroup::Find(21)->Item(0));
    ASSERT_EQ(row->InstrName(), "COLL");
    ASSERT_NE(Coll->FindMprice(), nullptr);
    EXPECT_EQ(Coll->CalcMprice(Packed(2026, 3, 9), 5, false), 99.5);
    d.Nins->setCurrentIndex(0);
    EXPECT_EQ(d.MarketPrice->text(), "99.5000");
    EXPECT_EQ(d.ZalogCnt->text(), "0");
    EXPECT_EQ(d.VolContr->text(), "0") << "no quantity, no volume";
    d.Price->setText("10"); // the repo rate
    d.Volume->setText("1000000");
    EXPECT_EQ(d.ZalogCnt->text(), "10 051");
    EXPECT_EQ(d.VolContr->text(), "1 000 074.50");
    // 7 days at 10 %: 99.5 + 99.5 * 10 * 7 / 36500 = 99.6908 a unit.
    EXPECT_EQ(d.VolContrClose->text(), "1 001 992.23");
    // The quantity factor is the correction over its divisor: ten times the
    // quantity lends the same amount.
    Bond->Params.SwiftDiv = 10;
    d.Volume->setText("10000000");
    EXPECT_EQ(d.ZalogCnt->text(), "10 051");
    d.Volume->setText("1000000");
    EXPECT_EQ(d.ZalogCnt->text(), "1 006");
    Bond->Params.SwiftDiv = 0;

    // The valuation table rebuilt since the set-up refuses once.
    const auto enter = [](TTransitDlg& d) {
        d.Nins->setCurrentIndex(0);
        d.Price->setText("10");
        d.Volume->setText("1000000");
        d.Firm->setCurrentIndex(1);
        d.TrdAcc->setCurrentIndex(0);
    };
    EXPECT_FALSE(Accept(0, [&](TTransitDlg& d) {
        enter(d);
        row->SetChangedMark(true);
    }));
    EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{W("Таблица оценочных цен изменилась. Повторите ввод заявки.")});
    EXPECT_TRUE(frames.Frames.empty());

    ASSERT_TRUE(Accept(0, enter));
    auto* proto = dynamic_cast<TTransit*>(TItemReg::FindProto(TTransit::kObjType));
    EXPECT_EQ(proto->AutoRepoInstrID, 12u);
    EXPECT_EQ(proto->ZalogCnt, 10051u);
    EXPECT_EQ(proto->CloseDate, Packed(2026, 3, 9));
    EXPECT_DOUBLE_EQ(proto->VolContr, 1000074.5);
    EXPECT_EQ(proto->Quantity, 1000000u);

    // A sale names no collateral.
    Open(1);
    EXPECT_FALSE(d.ZalogBox->isVisibleTo(&d));
    EXPECT_EQ(d.width(), 416);
}

}  // namespace
}  // namespace transit_dlg_test
