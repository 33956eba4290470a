// The repo order dialog over the transit world: its computed fields, its
// checks, the confirmation box and the order file.
#include "trading/conf_ord_dlg.h"
#include "trading/repo_dlg.h"
#include "support/when_shown.h"
#include "transit_world.h"

#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "settings/vars.h"
#include "trading/order_dlg_host.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace repo_dlg_test {
namespace {

namespace {

class RepoDlgTest : public TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        Bond->SettleBlock.Make().MarketPrice = 100;
        Bond->Params.VisualPrecision = 4;
        d.TrdAccID = 0;
        d.pInstrument = Bond;
        d.pQuot = nullptr;
        d.DefDirection = 0;
        d.KeepValues = false;
        d.bDirect = false;
        d.TransitID = 0;
        d.DefPrice = 0;
        d.DefQuantity = 0;
    }
    // Fills a plain repo buy of 10 at 10 % closing on the day, with firm
    // OTHER and account ACC1.
    void Fill(int day = 1, int month = 4)
    {
        d.Firm->setCurrentIndex(d.Firm->findText("OTHER"));
        d.TrdAcc->setCurrentIndex(d.TrdAcc->findText("ACC1"));
        d.Quantity->setText("10");
        d.Day->setText(QString::number(day));
        d.Month->setText(QString::number(month));
        d.Year->setText("2026");
        d.RepoTax->setText("10");
        d.RiskLevel->setText("0");
    }
    // Runs the dialog; the step runs once it shows, then OK is pressed
    // until a step of the queue has nothing more to do.
    int Run(std::function<void()> fill, std::function<void()> afterOk = {})
    {
        WhenShown(d, [this, fill, afterOk] {
            fill();
            shownClose = d.ClosePrice->text().toStdString();
            shownReal = d.RealRepoTax->text().toStdString();
            shownTerm = d.RepoInterval->text().toStdString();
            shownVolume = d.VolContr->text().toStdString();
            shownCloseVolume = d.CloseVolume->text().toStdString();
            shownYield = d.Yield->text().toStdString();
            if (afterOk)
                WhenShown(d, afterOk);
            d.Button1->click();
        });
        return d.ShowModal(0);
    }
    TRepoDlg& d = RepoDlg();
    std::string shownClose, shownReal, shownTerm, shownVolume, shownCloseVolume, shownYield;
};

TEST_F(RepoDlgTest, APlainRepoOrderShowsItsTermsAndGoesOut)
{
    ASSERT_EQ(Run([this] { Fill(); }), 1);
    EXPECT_EQ(shownClose, "100.8219");
    EXPECT_EQ(shownReal, "10.000000");
    EXPECT_EQ(shownTerm, "30");
    EXPECT_EQ(shownVolume, "1 000.00");
    EXPECT_EQ(shownCloseVolume, "1 008.22");
    EXPECT_EQ(shownYield, "9.9998 %");
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 10) << "a create request";
    EXPECT_TRUE(transitBoxes.Texts.empty());
    // The order sent holds the form's fields and the lists' choices.
    const TRepoOrder& sent = *d.pRepoOrder;
    EXPECT_EQ(sent.Direction, 0);
    EXPECT_DOUBLE_EQ(double(sent.FPrice), 100.0);
    EXPECT_EQ(sent.Quantity, 10u);
    EXPECT_DOUBLE_EQ(double(sent.ClosePrice), 100.8219);
    EXPECT_EQ(sent.CloseDate, Packed(2026, 4, 1));
    EXPECT_DOUBLE_EQ(double(sent.RepoTax), 10.0);
    EXPECT_DOUBLE_EQ(double(sent.VolContr), 1000.0);
    EXPECT_DOUBLE_EQ(double(sent.CloseVolume), 1008.22);
    EXPECT_EQ(sent.TrdAccID, 41u);
    EXPECT_EQ(sent.CounterpartyFirmID, 33u);
    EXPECT_EQ(sent.InstrID, Bond->ID());
}

TEST_F(RepoDlgTest, AnOrderViewShowsTheOrderItsAccountAndItsFirm)
{
    auto* order = static_cast<TRepoOrder*>(TItemReg::NewItem(TRepoOrder::kObjType, 71, Bond->OrderGroup));
    Bond->OrderGroup->Add(order);
    order->Direction = 1;
    order->FPrice = 100;
    order->Quantity = 12;
    order->CloseDate = Packed(2026, 4, 1);
    order->RepoTax = 10;
    order->TrdAccID = 41;
    order->CounterpartyFirmID = 33;
    TTradingOrderDlgHost host(Dlg());
    host.SetRepoDlg(&d);
    SetOrderEvents(&host);
    d.CanChange->setChecked(true); // left by a deal that allowed a new collateral
    QString title, account, firm, quantity, day, year;
    int direction = -2;
    bool okShown = true;
    WhenShown(d, [&] {
        title = d.windowTitle();
        okShown = d.Button1->isVisible();
        account = d.TrdAcc->currentText();
        firm = d.Firm->currentText();
        quantity = d.Quantity->text();
        day = d.Day->text();
        year = d.Year->text();
        direction = d.Direction->ItemIndex();
        d.Button2->click();
    });
    order->EditDlg();
    SetOrderEvents(nullptr);
    EXPECT_EQ(title, codepage::FromCp1251(Str(435)));
    EXPECT_FALSE(okShown) << "an order is only looked at";
    EXPECT_EQ(account, "ACC1");
    EXPECT_EQ(firm, "OTHER");
    EXPECT_EQ(quantity.remove(' '), "12");
    EXPECT_EQ(day, "1");
    EXPECT_EQ(year, "2026");
    EXPECT_EQ(direction, 1);
    EXPECT_TRUE(frames.Frames.empty());
    Bond->OrderGroup->Remove(order->ID(), true);
}

// Enter Order opens the repo dialog with no direction chosen, whatever the
// dialog showed last; the plain repo command keeps that direction.
TEST_F(RepoDlgTest, EnterOrderChoosesNoDirectionAndTheRepoCommandKeepsTheLast)
{
    TTradingOrderDlgHost host(Dlg());
    host.SetRepoDlg(&d);
    const struct {
        int direction;
        int shown;
    } cases[] = {{1, 1}, {-1, -1}, {0, 0}, {kLastDirection, 0}, {-1, -1}, {kLastDirection, -1}};
    for (const auto& c : cases) {
        int shown = -3;
        WhenShown(d, [&] {
            shown = d.Direction->ItemIndex();
            d.Button2->click();
        });
        host.RepoOrderWanted(Bond, nullptr, c.direction, false, 0, 0);
        EXPECT_EQ(shown, c.shown) << c.direction;
    }
}

TEST_F(RepoDlgTest, ACloseOnTheTradingDayIsRefused)
{
    // The close price accrues one day, the term shows 1, the yield none;
    // OK is refused with the date text and the dialog shows again.
    ASSERT_EQ(Run([this] { Fill(2, 3); }, [this] { d.Button2->click(); }), 2);
    EXPECT_EQ(shownTerm, "1");
    EXPECT_EQ(shownClose, "100.0274");
    EXPECT_EQ(shownYield, "");
    EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{Str(720)});
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(RepoDlgTest, ConfirmationFirstThenTheOrderFile)
{
    QTemporaryDir dir;
    Folders().OrderFilesFolder = QDir(dir.path()).filePath("").toStdString() + "/";
    Options().ConfOrd = true;
    Options().ORD = true;
    TConfOrdDlg& box = TConfOrdDlg::Instance();
    box.OKBtn->setEnabled(false); // as the order dialog leaves it for a hard limit
    bool okOffered = false;
    size_t filesAtBox = 99;
    QString price;
    ASSERT_EQ(Run([&] {
                  Fill();
                  WhenShown(box, [&] {
                      okOffered = box.OKBtn->isEnabled() && box.t_error->toPlainText().isEmpty();
                      filesAtBox = QDir(dir.path()).entryList(QDir::Files).size();
                      price = box.l_price->text();
                      box.OKBtn->click();
                  });
              }),
              1);
    EXPECT_TRUE(okOffered);
    EXPECT_EQ(filesAtBox, 0u) << "the box comes before the file";
    EXPECT_EQ(price, codepage::FromCp1251(Str(327)) + ": 100.0000");
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(dir.path()).filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 212);
    EXPECT_EQ(uint8_t(bytes[52]), 2) << "kind 2";
    EXPECT_EQ(uint8_t(bytes[53]), 1) << "buy";
    EXPECT_EQ(bytes.mid(108, 6), QByteArray("OTHER\0", 6)) << "the firm's nick";
    EXPECT_EQ(bytes.mid(132, 4), QByteArray("\x01\x04\xEA\x07", 4)) << "close 1.4.2026";
    EXPECT_TRUE(frames.Frames.empty()) << "saved, not sent";
    Options().ConfOrd = false;
    Options().ORD = false;
}

TEST_F(RepoDlgTest, NothingIsSentWithoutASession)
{
    Session().IsLoggedOn = false;
    ASSERT_EQ(Run([this] { Fill(); }), 2);
    EXPECT_TRUE(frames.Frames.empty());
    ASSERT_EQ(transitBoxes.Texts.size(), 1u) << "the user is told";
    Session().IsLoggedOn = true;
}

// Entering a field makes a typed number plain (a quantity's "0" empty, a
// rate's new value recomputed); leaving any number field with a text that is
// none gives the one price text; with no date yet the effective rate shows
// the rate's own fault.
TEST_F(RepoDlgTest, FieldsArePlainOnEntryAndEveryBadNumberGivesThePriceText)
{
    bool active = false;
    QString noDate, quantity, zero, rate, close, risk;
    bool quantitySelected = false;
    WhenShown(d, [&] {
        noDate = d.RealRepoTax->text();
        d.activateWindow();
        active = QTest::qWaitForWindowActive(&d);
        Fill();
        d.Quantity->setText("1 000");
        d.Quantity->setFocus();
        quantity = d.Quantity->text();
        quantitySelected = d.Quantity->selectedText() == quantity;
        d.Quantity->setText("0");
        d.RepoTax->setFocus();
        d.Quantity->setFocus();
        zero = d.Quantity->text();
        d.Quantity->setText("10");
        {
            const QSignalBlocker quiet(d.RepoTax);
            d.RepoTax->setText("20.000");
        }
        d.RepoTax->setFocus();
        rate = d.RepoTax->text();
        close = d.ClosePrice->text();
        d.RiskLevel->setFocus();
        d.RiskLevel->setText("1 0.50");
        d.RepoTax->setFocus();
        d.RiskLevel->setFocus();
        risk = d.RiskLevel->text();
        for (QLineEdit* e : {d.RiskLevel, d.RepoTax}) {
            e->setFocus();
            e->setText("x");
            d.Quantity->setFocus(); // leaves it
            e->setText("1");
        }
        d.Button2->click();
    });
    EXPECT_EQ(d.ShowModal(0), 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(noDate, "Wrong tax");
    EXPECT_EQ(quantity, "1000");
    EXPECT_TRUE(quantitySelected);
    EXPECT_EQ(zero, "");
    EXPECT_EQ(rate, "20");
    EXPECT_EQ(close, "101.6438") << "100 at 20 % over 30 days";
    EXPECT_EQ(risk, "10.5");
    EXPECT_EQ(transitBoxes.Texts, (std::vector<std::string>{Str(722), Str(722)}));
}

// On an auto-repo market a quantity change values the collateral whether
// or not the collateral box shows, with the quantity factor (the stored
// correction over its divisor); the rate leaves its field as a price text.
TEST_F(RepoDlgTest, AnAutoRepoQuantityValuesTheCollateralWithTheQuantityFactor)
{
    MakeAutoRepo(7);
    Bond->Params.Atom = 1000;
    Bond->Params.SwiftDiv = 10;
    d.DefDirection = 1;
    bool active = false, boxHidden = false;
    QString noCollateral, chosenCount, count, volume, rate;
    WhenShown(d, [&] {
        d.activateWindow();
        active = QTest::qWaitForWindowActive(&d);
        boxHidden = !d.ZalogBox->isVisibleTo(&d);
        d.Quantity->setText("100");
        noCollateral = d.VolContr->text();
        d.Nins->setCurrentIndex(0);
        chosenCount = d.ZalogCnt->text();
        d.Quantity->setText("200");
        count = d.ZalogCnt->text();
        volume = d.VolContr->text();
        d.OpenPrice->setFocus();
        d.OpenPrice->setText("10.5");
        d.Quantity->setFocus(); // leaves the rate
        rate = d.OpenPrice->text();
        d.Button2->click();
    });
    EXPECT_EQ(d.ShowModal(0), 2);
    ASSERT_TRUE(active);
    EXPECT_TRUE(boxHidden) << "a sell";
    EXPECT_EQ(noCollateral, "10 000.00") << "100 x 1000 / 10";
    EXPECT_EQ(chosenCount, "101") << "10 000 on units of 99.5";
    EXPECT_EQ(count, "202") << "20 000 on units of 99.5";
    EXPECT_EQ(volume, "20 099.00");
    EXPECT_EQ(rate, "10.5000");
    EXPECT_TRUE(transitBoxes.Texts.empty());
}

// The closing leg of a plain repo is valued as its opening one, with the
// quantity factor.
TEST_F(RepoDlgTest, ThePlainRepoClosesAtTheScaleItOpens)
{
    Bond->Params.SwiftDiv = 10;
    ASSERT_EQ(Run([this] { Fill(); }), 1);
    EXPECT_EQ(shownVolume, "100.00");
    EXPECT_EQ(shownCloseVolume, "100.82");
}

// The confirmed fields keep their direction colour under the highlight, and
// Qt reads every style sheet the box puts on them.
TEST_F(RepoDlgTest, TheConfirmationHighlightKeepsTheDirectionColour)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings.push_back(m);
    });
    Options().ConfOrd = true;
    TConfOrdDlg& box = TConfOrdDlg::Instance();
    bool bold = false;
    QColor colour;
    QColor background;
    const int result = Run([&] {
        Fill();
        WhenShown(box, [&] {
            d.OpenPrice->ensurePolished();
            bold = d.OpenPrice->font().bold() && d.Quantity->font().bold();
            colour = d.OpenPrice->palette().color(QPalette::Text);
            background = d.Quantity->palette().color(QPalette::Base);
            box.OKBtn->click();
        });
    });
    Options().ConfOrd = false;
    qInstallMessageHandler(before);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(warnings.filter("Could not parse stylesheet").isEmpty()) << warnings.join("\n").toStdString();
    EXPECT_TRUE(bold);
    EXPECT_EQ(colour, QColor(0, 128, 0)) << "a buy";
    EXPECT_EQ(background, QColor(0xff, 0xff, 0xe1));
    EXPECT_FALSE(d.OpenPrice->font().bold()) << "regular again after the box";
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder):
// the dialog, then the dialog behind its confirmation box.
TEST_F(RepoDlgTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    const QString dir = QString::fromLocal8Bit(folder);
    WhenShown(d, [this, dir] {
        Fill();
        d.grab().save(dir + "/repo_order_dlg.png");
        d.Button2->click();
    });
    d.ShowModal(0);

    Options().ConfOrd = true;
    TConfOrdDlg& box = TConfOrdDlg::Instance();
    Run([&] {
        Fill();
        WhenShown(box, [&] {
            const QPixmap form = d.grab(), question = box.grab();
            QPixmap both(form.width() + question.width() + 8, std::max(form.height(), question.height()));
            both.fill(Qt::white);
            QPainter paint(&both);
            paint.drawPixmap(0, 0, form);
            paint.drawPixmap(form.width() + 8, 0, question);
            paint.end();
            both.save(dir + "/repo_order_confirmation.png");
            box.OKBtn->click();
        });
    });
    Options().ConfOrd = false;
}

} // namespace

}  // namespace
}  // namespace repo_dlg_test
