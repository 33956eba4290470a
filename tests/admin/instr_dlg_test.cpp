// The instrument parameter dialog over a small market tree (market 1 ->
// sector 2 -> group 3 -> instrument 4), driven as the user drives it: what
// it shows, what it refuses and the requests it sends.
#include "market_tree.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace instr_dlg_test {
namespace {

using namespace market_tree;

namespace {

TInstrDlg& Dlg() { return InstrDlg(); }

// The program makes its dialogs before it builds any option list, so a
// dialog's fields are bound; the tests do the same before the first test of
// the program, whichever file's tests run first.
class TInstrDlgFirst : public ::testing::Environment {
public:
    void SetUp() override { InstrDlg(); }
};
[[maybe_unused]] const auto* const kInstrDlgFirst = ::testing::AddGlobalTestEnvironment(new TInstrDlgFirst);

// Plays the user: while the dialog is up runs the next step; closes message
// boxes, keeping their texts; answers the requests sent.
class TPlayer {
public:
    explicit TPlayer(std::vector<std::function<void()>> steps) : FSteps(std::move(steps))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            } else if (FBusy) {
            } else if (QApplication::activeModalWidget() == &Dlg() && !FSteps.empty()) {
                // Run outside the timer, so that a box the step opens is closed.
                auto step = FSteps.front();
                FSteps.erase(FSteps.begin());
                FBusy = true;
                QTimer::singleShot(0, [this, step] {
                    step();
                    FBusy = false;
                });
            } else if (QApplication::activeModalWidget() == &Dlg()) {
                // Still open with nothing left to do: the run ends as Cancel.
                Dlg().Button2->click();
            } else if (MakeActList().Count() > 0) {
                MakeActList().Clear();
            }
        });
        FTimer.start(2);
    }
    std::vector<std::string> Boxes; // UTF-8

private:
    std::vector<std::function<void()>> FSteps;
    bool FBusy = false;
    QTimer FTimer;
};

QLineEdit* Edit(const char* name) { return Dlg().Control<QLineEdit>(name); }
std::string Shown(const char* name) { return Edit(name)->text().toStdString(); }
void Type(const char* name, const char* text) { Edit(name)->setText(QString::fromUtf8(text)); }
void Ok() { Dlg().Button1->click(); }
void Cancel() { Dlg().Button2->click(); }
std::string U(int text) { return codepage::Cp1251ToUtf8(Str(text)); }

class InstrDlgTest : public MarketTreeTest {
protected:
    // The dialog of a record.
    int Run(TItem* record, int16_t objType, std::vector<std::function<void()>> steps)
    {
        player = std::make_unique<TPlayer>(std::move(steps));
        return Dlg().ShowModal(record, objType, kNoGridWindow);
    }
    // The dialog of a new record added from the grid window of the group.
    int RunNew(int16_t objType, int64_t windowGID, std::vector<std::function<void()>> steps)
    {
        player = std::make_unique<TPlayer>(std::move(steps));
        return Dlg().ShowModal(nullptr, objType, windowGID);
    }
    std::unique_ptr<TPlayer> player;
};

} // namespace

// A new market needs an open grid window but never takes its group; the
// other levels take the window's group and need one.
TEST_F(InstrDlgTest, NewRecordsTakeTheirGroupFromTheActiveWindow)
{
    struct TCase {
        int16_t ObjType;
        int64_t WindowGid;
        int Result;
        uint32_t Gid; // of the create request
    } const cases[] = {
        {17, kInstruments, 1, kMarkets}, {17, 0, 1, kMarkets},      {17, -1, 3, 0},
        {15, kSectors, 1, kSectors},     {15, 0, 3, 0},             {46, kGroups, 1, kGroups},
        {48, kInstruments, 1, kInstruments},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ObjType) + " in window " + std::to_string(c.WindowGid));
        frames.Sent.clear();
        const int result = RunNew(c.ObjType, c.WindowGid, {[] {
                                   Type("Name", "NEW1");
                                   Type("ExtCode", "CODE1");
                                   Type("KorrSwiftCnt", "1");
                                   Type("KorrSwiftPrc", "1");
                                   // The sector publishes closing and opening dates.
                                   for (const char* day : {"Day", "Day1"})
                                       Type(day, "15");
                                   for (const char* month : {"Month", "Month1"})
                                       Type(month, "06");
                                   for (const char* year : {"Year", "Year1"})
                                       Type(year, "2027");
                                   Dlg().ContrCurr->setCurrentIndex(0);
                                   Ok();
                               }});
        EXPECT_EQ(result, c.Result);
        if (c.Result != 1) {
            EXPECT_TRUE(frames.Sent.empty());
            continue;
        }
        ASSERT_EQ(frames.Sent.size(), 1u);
        // The group, then the object type.
        const Bytes& f = frames.Sent[0];
        const Bytes head = L(c.Gid) + W(uint16_t(c.ObjType));
        EXPECT_NE(std::search(f.begin(), f.end(), head.begin(), head.end()), f.end());
    }
}

TEST_F(InstrDlgTest, ANewInstrumentStartsFromItsSectorsParameters)
{
    sector->Params.Lot = 25;
    std::string lot, step, hours;
    EXPECT_EQ(RunNew(48, kInstruments, {[&] {
                  lot = Shown("Lot");
                  step = Shown("PriceStep");
                  hours = Shown("Hours");
                  Cancel();
              }}),
              2);
    EXPECT_EQ(lot, "25");
    EXPECT_EQ(step, "0.5000");
    EXPECT_EQ(hours, "") << "an unset completion time stays unset";
    EXPECT_TRUE(frames.Sent.empty()) << "Cancel sends nothing";
}

TEST_F(InstrDlgTest, OkWithoutChangesSendsNothing)
{
    for (TItem* record : std::initializer_list<TItem*>{market, sector, group, instr}) {
        SCOPED_TRACE(record->ObjType());
        frames.Sent.clear();
        EXPECT_EQ(Run(record, 0, {[] { Ok(); }}), 1);
        EXPECT_TRUE(frames.Sent.empty());
        EXPECT_TRUE(player->Boxes.empty()) << player->Boxes.front();
    }
}

// A changed field goes alone: the change request's mask names it.
TEST_F(InstrDlgTest, AChangedFieldIsAllTheChangeRequestCarries)
{
    EXPECT_EQ(Run(instr, 0, {[] {
                  Type("FullNameRus", "Bond one");
                  Ok();
              }}),
              1);
    ASSERT_EQ(frames.Sent.size(), 1u);
    const Bytes want = L(4) + Bytes{0x04, 0x00, 0x40, 0x80} + T("Bond one");
    const Bytes& f = frames.Sent[0];
    EXPECT_EQ(Bytes(f.end() - long(want.size()), f.end()), want);
}

// The checks bring up the page of the refused field and keep the dialog
// open; the entry that passes goes out.  A sector's forced completion time
// is on its orders page.
TEST_F(InstrDlgTest, RefusedEntriesShowTheirPage)
{
    struct TCase {
        const char *Hours, *Minutes; // refused
        int Message;
        const char* Focus;
    } const cases[] = {
        {"24", "00", 735, "Hours"},
        {"23", "60", 737, "Minutes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Focus);
        frames.Sent.clear();
        QString page, focus;
        EXPECT_EQ(Run(sector, 0, {[&] {
                          Type("Hours", c.Hours);
                          Type("Minutes", c.Minutes);
                          Ok();
                      },
                      [&] {
                          page = Dlg().PageControl1->currentWidget()->objectName();
                          focus = Dlg().focusWidget() ? Dlg().focusWidget()->objectName() : "";
                          Type("Hours", "23");
                          Type("Minutes", "59");
                          Ok();
                      }}),
                  1);
        ASSERT_EQ(player->Boxes.size(), 1u);
        EXPECT_EQ(player->Boxes[0], U(c.Message));
        EXPECT_EQ(page.toStdString(), "Orders");
        EXPECT_EQ(focus.toStdString(), c.Focus);
        EXPECT_EQ(frames.Sent.size(), 1u) << "23:59 passes";
    }
}

// A text a field's option cannot read brings up the field's page with the
// focus on it and keeps the dialog open; nothing goes until it reads.
TEST_F(InstrDlgTest, AFieldThatDoesNotReadShowsItsPageAndTakesTheFocus)
{
    QString page, focus;
    std::string day;
    EXPECT_EQ(Run(instr, 0, {[&] {
                      day = Shown("DaySes");
                      Dlg().PageControl1->setCurrentIndex(instr_dlg::Basic);
                      Type("DaySes", "1x");
                      Ok();
                  },
                  [&] {
                      page = Dlg().PageControl1->currentWidget()->objectName();
                      focus = Dlg().focusWidget() ? Dlg().focusWidget()->objectName() : "";
                      EXPECT_TRUE(frames.Sent.empty());
                      Type("DaySes", day.c_str());
                      Ok();
                  }}),
              1);
    ASSERT_EQ(player->Boxes.size(), 1u);
    EXPECT_EQ(player->Boxes[0], "'1x' is not a valid integer value");
    EXPECT_EQ(page.toStdString(), "Additional");
    EXPECT_EQ(focus.toStdString(), "DaySes");
    EXPECT_TRUE(frames.Sent.empty()) << "the date as it was: nothing changed";
}

// An instrument's fixing step shows its price in the dialog's
// average-price edit, which the dialog offers for it.
TEST_F(InstrDlgTest, AFixingStepShowsItsPriceInTheAveragePriceEdit)
{
    ASSERT_EQ(AverPriceEvents(), &Dlg());
    std::string shown;
    EXPECT_EQ(Run(instr, 0, {[&] {
                  AverPriceEvents()->AverPriceStepped("99.50");
                  shown = Shown("AverPrice");
                  Cancel();
              }}),
              2);
    EXPECT_EQ(shown, "99.50");
}

TEST_F(InstrDlgTest, TheSameCurrencyInBothListsNeedsNoConversion)
{
    std::string contr;
    int conversion = -1;
    EXPECT_EQ(Run(instr, 0, {[&] {
                  contr = Dlg().ContrCurr->currentText().toStdString();
                  Dlg().Control<TRadioGroup>("CrossGroup")->SetItemIndex(2);
                  Dlg().CrossCurr->setCurrentIndex(1);
                  Dlg().ContrCurr->setCurrentIndex(1);
                  conversion = Dlg().Control<TRadioGroup>("CrossGroup")->ItemIndex();
                  Cancel();
              }}),
              2);
    EXPECT_EQ(contr, "RUB");
    EXPECT_EQ(conversion, 0);
}

TEST_F(InstrDlgTest, FuturesLimitsInTheTradingCurrency)
{
    market->Futures = 1;
    instr->SettleBlock.Make().SettlePrice = 100;
    instr->SettleBlock.Make().LimUp = 10;
    instr->SettleBlock.Make().LimDown = 5;
    std::string up, down;
    bool futuresPage = false;
    EXPECT_EQ(Run(instr, 0, {[&] {
                  up = Shown("cLimUp");
                  down = Shown("cLimDown");
                  futuresPage = Dlg().PageControl1->isTabVisible(instr_dlg::Futures);
                  Cancel();
              }}),
              2);
    EXPECT_TRUE(futuresPage);
    EXPECT_EQ(up, "110.00");
    EXPECT_EQ(down, "95.00");
}

// A dates file is taken only for the instrument it names; what it brings
// goes out packed.
TEST_F(InstrDlgTest, DatesFile)
{
    std::string dates, tax, count;
    bool wrong = true;
    EXPECT_EQ(Run(instr, 0, {[&] {
                  Dlg().Control<QCheckBox>("CuponBox")->setChecked(true);
                  wrong = Dlg().ImportDates("BOND2\r\n010124;150124;\r\n7.5;2\r\n");
                  dates = Shown("Dates");
                  const bool taken = Dlg().ImportDates("BOND1\r\n010124;150124;010724;150724;\r\n7.5;2\r\n");
                  EXPECT_TRUE(taken);
                  tax = Shown("CuponTax");
                  count = Shown("PayCnt");
                  for (const char* d : {"DayP", "DayN", "DayX"})
                      Type(d, "01");
                  for (const char* m : {"MonthP", "MonthN", "MonthX"})
                      Type(m, "02");
                  for (const char* y : {"YearP", "YearN", "YearX"})
                      Type(y, "2024");
                  Ok();
              }}),
              1);
    EXPECT_FALSE(wrong);
    EXPECT_EQ(dates, "") << "another instrument's file changes nothing";
    EXPECT_EQ(tax, "7.5");
    EXPECT_EQ(count, "2");
    ASSERT_GE(player->Boxes.size(), 1u);
    EXPECT_EQ(player->Boxes[0], "Wrong instrument");
    ASSERT_EQ(frames.Sent.size(), 1u);
    const Bytes packed = T("11OF1O17OF7O");
    const Bytes& f = frames.Sent[0];
    EXPECT_NE(std::search(f.begin(), f.end(), packed.begin(), packed.end()), f.end()) << "the packed dates";
}

// Who is neither the root user nor an operator sees every page after the
// first disabled; what the dialog still lets such a user send goes to the
// server, which decides who may change the tree.
TEST_F(InstrDlgTest, OnlyTheExchangesStaffChangeTheTree)
{
    Session().CurUserType = 3;
    bool limitsEnabled = true, fullNameEnabled = true;
    EXPECT_EQ(Run(sector, 0, {[&] {
                  limitsEnabled = Edit("BuyLim")->isEnabled();
                  fullNameEnabled = Edit("FullNameRus")->isEnabled();
                  Ok();
              }}),
              1);
    EXPECT_FALSE(limitsEnabled);
    EXPECT_FALSE(fullNameEnabled);
    EXPECT_TRUE(frames.Sent.empty());

    bool nameEnabled = false;
    EXPECT_EQ(RunNew(46, kGroups, {[&] {
                  nameEnabled = Edit("Name")->isEnabled();
                  Type("Name", "GRP9");
                  Ok();
              }}),
              1);
    EXPECT_TRUE(nameEnabled);
    EXPECT_EQ(frames.Sent.size(), 1u) << "the create request";
    EXPECT_TRUE(player->Boxes.empty());
}

// The two captions of the orders page that the text table gives follow the
// interface's language.
TEST_F(InstrDlgTest, TheOrdersPageCaptionsComeFromTheTextTable)
{
    const uint8_t was = TextSettings().LanguageRus;
    for (const uint8_t rus : {uint8_t(0), uint8_t(1)}) {
        TextSettings().LanguageRus = rus;
        QString random, direct;
        EXPECT_EQ(Run(sector, 0, {[&] {
                      random = Dlg().Control<QLabel>("Label56")->text();
                      direct = Dlg().Control<QCheckBox>("newrules")->text();
                      Cancel();
                  }}),
                  2);
        EXPECT_EQ(random.toStdString(), U(655));
        EXPECT_EQ(direct.toStdString(), U(654));
    }
    TextSettings().LanguageRus = was;
}

TEST_F(InstrDlgTest, TheIpoNameTakesTypedDigitsOnly)
{
    QString typed;
    EXPECT_EQ(Run(instr, 0, {[&] {
                  QLineEdit* edit = Edit("IPOName");
                  edit->clear();
                  for (QChar c : QString("12a3")) {
                      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                      QApplication::sendEvent(edit, &press);
                  }
                  typed = edit->text();
                  Cancel();
              }}),
              2);
    EXPECT_EQ(typed.toStdString(), "123");
}

// The dialog fits the screen in both languages (the form's own texts stay
// Russian in both); the pictures for the documentation are the Russian
// ones: VELT_INSTR_SCREENSHOTS names their folder.
// The check boxes and choices say what the record's fields mean.
TEST_F(InstrDlgTest, ControlsSayWhatTheirFieldsMean)
{
    const std::pair<const char*, const char*> boxes[] = {
        {"ChkObj", "Проверка объекта авторепо для покупателя репо"},
        {"Depoex", "Отправлять файлы вручную"},
        {"StopStock", "Приостановка торгов и выдача предупреждения"},
        {"CuponBox", "Купонная бумага"},
        {"Obrat", "Обратное ранжирование"},
        {"WaitForBuyConfirm", "Приобретенное кол-во недоступно до расчетов по сделке"},
        {"SelfDealEnabled", "Разрешены сделки с одним счетом"},
    };
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(Dlg().Control<QCheckBox>(name)->text().toStdString(), text) << name;
    const std::pair<const char*, std::vector<std::string>> choices[] = {
        {"SecurityChar", {"Государственные ЦБ", "Негосударственные ЦБ"}},
        {"ClearingWay", {"Расчеты немедленно", "Расчеты после торгов"}},
        {"OrderDeny", {"Все разрешены", "Запрещены на продажу", "Запрещены на покупку", "Все запрещены"}},
    };
    for (const auto& [name, items] : choices) {
        std::vector<std::string> shown;
        for (QAbstractButton* b : Dlg().Control<TRadioGroup>(name)->Buttons()->buttons())
            shown.push_back(b->text().toStdString());
        EXPECT_EQ(shown, items) << name;
    }
}

// The dialog fits a 1024 x 768 screen on its pages in both languages; with
// VELT_INSTR_SCREENSHOTS naming a folder its Russian pages are saved there.
TEST_F(InstrDlgTest, TheDialogFitsTheScreenInBothLanguages)
{
    const char* folder = std::getenv("VELT_INSTR_SCREENSHOTS");
    SetText(*instr, 8, "Treasury bond 2027");
    instr->Params.CuponBox = 1;
    const uint8_t was = TextSettings().LanguageRus;
    int looked = 0;
    for (const uint8_t rus : {uint8_t(0), uint8_t(1)}) {
        TextSettings().LanguageRus = rus;
        const auto look = [&](int page, const char* picture) {
            ++looked;
            Dlg().PageControl1->setCurrentIndex(page);
            Dlg().adjustSize();
            EXPECT_LE(Dlg().width(), 1024) << picture << " " << int(rus);
            EXPECT_LE(Dlg().height(), 768) << picture << " " << int(rus);
            if (rus && folder)
                Dlg().grab().save(QString(folder) + "/" + picture);
        };
        EXPECT_EQ(Run(instr, 0, {[&] {
                      look(instr_dlg::Basic, "instr_dlg_basic.png");
                      look(instr_dlg::Currencies, "instr_dlg_currencies.png");
                      Cancel();
                  }}),
                  2);
    }
    EXPECT_EQ(looked, 4) << "the dialog did not open every time";
    TextSettings().LanguageRus = was;
}

}  // namespace
}  // namespace instr_dlg_test
