// The answer to a repo offer: the terms entered again must equal the
// offer's before the answer goes out.
#include "trading/repo_dlg.h"
#include "trading/repo_sat_dlg.h"
#include "support/when_shown.h"
#include "transit_world.h"

#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "records/orders/order.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace repo_sat_dlg_test {
namespace {

namespace {

// Puts a fresh offer on the bond before each test and hands it to one dialog shared by the tests.
// A test queues its step with WhenShown, then calls ShowModal, which returns once a button in the
// step closes the dialog.
class RepoSatTest : public TransitTest {
protected:
    static TRepoSatDlg& Sat()
    {
        // Built on first use over the repo order dialog and kept for the whole run, so field texts
        // and choices survive from one test to the next. Answer therefore writes each term again.
        static TRepoSatDlg* dlg = new TRepoSatDlg(RepoDlg());
        return *dlg;
    }
    void SetUp() override
    {
        TransitTest::SetUp();
        Bond->SettleBlock.Make().MarketPrice = 100;
        Bond->Params.VisualPrecision = 4;
        // 70 is the offer's ID, which the answer must carry back; Number 7 below is a separate
        // field.
        offer = static_cast<TRepoOrder*>(TItemReg::NewItem(TRepoOrder::kObjType, 70, Bond->OrderGroup));
        offer->InstrID = Bond->ID();
        offer->Number = 7;
        offer->Direction = 1; // the other firm sells
        offer->FPrice = 100;
        offer->Quantity = 10;
        // The close price of these terms: 100 + 100 x 10 x 30 / 36500 = 100.8219, with 30 days
        // from 2 March to 1 April. The dialog computes the same figure from the terms typed, so
        // changing one term here means changing this price too.
        offer->ClosePrice = 100.8219;
        offer->CloseDate = Packed(2026, 4, 1);
        offer->RepoTax = 10;
        offer->SenderFirmID = 33;
        Bond->OrderGroup->Add(offer);
        // Set for each test, since SetUp makes a new offer while the dialog still holds the
        // previous one.
        Sat().pOrder = offer;
    }
    // Enters the terms; the change may spoil one of them.
    void Answer(TRepoSatDlg& d, std::function<void(TRepoSatDlg&)> change = {})
    {
        // The opposite of the offer's direction 1; an equal direction is refused with text 719.
        d.MyDirection->SetItemIndex(0);
        d.TrdAcc->setCurrentIndex(d.TrdAcc->findText("ACC1"));
        d.MyQuantity->setText("10");
        // The rate first: the date edits recompute the prices with it.
        d.RepoTaxSat->setText("10");
        d.Day->setText("1");
        d.Month->setText("4");
        d.Year->setText("2026");
        // The change runs after this last term, so nothing in Answer overwrites what it spoiled.
        d.RiskLevelSat->setText("0");
        if (change)
            change(d);
    }
    TRepoOrder* offer = nullptr;
};

TEST_F(RepoSatTest, MatchingTermsSendTheAnswer)
{
    TRepoSatDlg& d = Sat();
    QString close, firm;
    // Queued before ShowModal because that call does not return until the dialog closes. The
    // locals captured by reference outlive it.
    WhenShown(d, [&] {
        Answer(d);
        close = d.MyClosePrice->text();
        firm = d.Firm->text();
        d.Button1->click();
    });
    ASSERT_EQ(d.ShowModal(), 1);
    EXPECT_EQ(close, "100.8219");
    EXPECT_EQ(firm, "OTHER");
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 10) << "the answer is a new repo order";
    EXPECT_TRUE(transitBoxes.Texts.empty());
    // The answer mirrors the offer, on the user's account.
    const auto& answer = *static_cast<TRepoOrder*>(TItemReg::FindProto(TRepoOrder::kObjType));
    EXPECT_EQ(answer.Direction, 0);
    EXPECT_DOUBLE_EQ(double(answer.FPrice), 100.0);
    EXPECT_EQ(answer.Quantity, 10u);
    EXPECT_DOUBLE_EQ(double(answer.ClosePrice), 100.8219);
    EXPECT_EQ(answer.CloseDate, Packed(2026, 4, 1));
    EXPECT_DOUBLE_EQ(double(answer.RepoTax), 10.0);
    // The offer's ID, not its Number.
    EXPECT_EQ(answer.AnsweredOrderID, 70u);
    // The firm that sent the offer becomes the counterparty of the answer.
    EXPECT_EQ(answer.CounterpartyFirmID, 33u);
    EXPECT_EQ(answer.TrdAccID, 41u);
    // 10 at a price of 100.
    EXPECT_DOUBLE_EQ(double(answer.VolContr), 1000.0);
    EXPECT_EQ(answer.AutoRepoInstrID, 0u);
}

// Entering an answer field makes a typed number plain; entering the rate
// recomputes the prices from it.
TEST_F(RepoSatTest, AnswerFieldsArePlainOnEntry)
{
    TRepoSatDlg& d = Sat();
    bool active = false;
    QString quantity, zero, rate, close, risk;
    WhenShown(d, [&] {
        d.activateWindow();
        // Focus changes take effect only in an active window, so the steps wait for it. The result
        // is asserted after ShowModal, because an ASSERT here would leave the lambda before
        // Button2 closes the dialog.
        active = QTest::qWaitForWindowActive(&d);
        Answer(d);
        d.MyQuantity->setText("1 000");
        d.MyQuantity->setFocus();
        quantity = d.MyQuantity->text();
        // The field already has the focus, so the focus goes to the risk level and back to make
        // the entry handling see this 0.
        d.MyQuantity->setText("0");
        d.RiskLevelSat->setFocus();
        d.MyQuantity->setFocus();
        zero = d.MyQuantity->text();
        d.RiskLevelSat->setFocus();
        // Typed into the focused field, then left and entered again: the space and the trailing
        // zero go, giving 10.5.
        d.RiskLevelSat->setText("1 0.50");
        d.RepoTaxSat->setFocus();
        d.RiskLevelSat->setFocus();
        risk = d.RiskLevelSat->text();
        {
            // With the signals held back the new text reaches no handler, so the price read below
            // can only come from entering the field. The block ends before setFocus, when signals
            // work again.
            const QSignalBlocker quiet(d.RepoTaxSat);
            d.RepoTaxSat->setText("20.000");
        }
        d.RepoTaxSat->setFocus();
        rate = d.RepoTaxSat->text();
        close = d.MyClosePrice->text();
        d.Button2->click();
    });
    EXPECT_EQ(d.ShowModal(), 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(quantity, "1000");
    EXPECT_EQ(zero, "");
    EXPECT_EQ(risk, "10.5");
    EXPECT_EQ(rate, "20");
    EXPECT_EQ(close, "101.6438") << "100 at 20 % over 30 days";
}

// Typing the rate leaves the answer's prices as they are; leaving the field
// reprices them.
TEST_F(RepoSatTest, TheRateRepricesWhenLeftNotWhileTyped)
{
    TRepoSatDlg& d = Sat();
    bool active = false;
    QString before, typed, left;
    WhenShown(d, [&] {
        d.activateWindow();
        active = QTest::qWaitForWindowActive(&d);
        Answer(d);
        d.RepoTaxSat->setFocus();
        before = d.MyClosePrice->text();
        // Selecting the old rate makes the keys replace it; otherwise 20 would be inserted into
        // the text already there.
        d.RepoTaxSat->selectAll();
        QTest::keyClicks(d.RepoTaxSat, "20");
        typed = d.MyClosePrice->text();
        // Moving the focus away ends the edit, and that is what reprices.
        d.RiskLevelSat->setFocus();
        left = d.MyClosePrice->text();
        d.Button2->click();
    });
    EXPECT_EQ(d.ShowModal(), 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(before, "100.8219");
    EXPECT_EQ(typed, before) << "typing reprices nothing";
    EXPECT_EQ(left, "101.6438") << "100 at 20 % over 30 days";
}

// Meet pressed straight after typing the rate checks the prices of the rate
// typed: leaving the field for the button reprices them too.
TEST_F(RepoSatTest, MeetRightAfterTypingTheRateChecksTheRateTyped)
{
    TRepoSatDlg& d = Sat();
    bool active = false;
    WhenShown(d, [&] {
        d.activateWindow();
        active = QTest::qWaitForWindowActive(&d);
        Answer(d);
        d.RepoTaxSat->setFocus();
        d.RepoTaxSat->selectAll();
        QTest::keyClicks(d.RepoTaxSat, "11");
        // Queued before the click: the refused answer shows the dialog again, and this step then
        // closes it with Button2.
        WhenShown(d, [&d] { d.Button2->click(); });
        // A real mouse press moves the focus to the button and so leaves the rate field first.
        // Calling click() would not move the focus.
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(d.ShowModal(), 2);
    ASSERT_TRUE(active);
    // At 11 % the close price is 100 + 100 x 11 x 30 / 36500 = 100.9041, not the offer's 100.8219.
    EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{Str(722)}) << "the close price of 11 %";
    EXPECT_TRUE(frames.Frames.empty());
}

// Each case spoils one term of a matching answer. The single text expected shows that the checks
// stop at the first fault.
TEST_F(RepoSatTest, TermsThatDifferAreRefused)
{
    TRepoSatDlg& d = Sat();
    const struct {
        const char* what;
        std::function<void(TRepoSatDlg&)> change;
        int text;
    } cases[] = {
        {"no direction", [](TRepoSatDlg& s) { s.MyDirection->SetItemIndex(-1); }, 699},
        {"the same direction", [](TRepoSatDlg& s) { s.MyDirection->SetItemIndex(1); }, 719},
        {"another rate",
         [](TRepoSatDlg& s) {
             s.RepoTaxSat->setText("11");
             // setText does not emit editingFinished, so it is emitted by hand to reprice at 11 %.
             emit s.RepoTaxSat->editingFinished(); // left
         },
         722},
        {"another quantity", [](TRepoSatDlg& s) { s.MyQuantity->setText("11"); }, 728},
        {"a quantity with a comma", [](TRepoSatDlg& s) { s.MyQuantity->setText("1,0"); }, 728},
        {"no account", [](TRepoSatDlg& s) { s.TrdAcc->setCurrentIndex(-1); }, 713},
    };
    for (const auto& c : cases) {
        transitBoxes.Texts.clear();
        WhenShown(d, [&] {
            Answer(d, c.change);
            // Runs at the second showing, after the refusal, so that ShowModal ends with 2.
            WhenShown(d, [&d] { d.Button2->click(); });
            d.Button1->click();
        });
        EXPECT_EQ(d.ShowModal(), 2) << c.what;
        EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{Str(c.text)}) << c.what;
    }
    EXPECT_TRUE(frames.Frames.empty());
    // Reject needs no checks; the caller declines the offer.
    WhenShown(d, [&d] { d.Button4->click(); });
    // 5 is the result of Button4. The terms were not entered for this showing, and the last case's
    // missing account does not matter.
    EXPECT_EQ(d.ShowModal(), 5);
    EXPECT_TRUE(frames.Frames.empty());
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder).
TEST_F(RepoSatTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    TRepoSatDlg& d = Sat();
    WhenShown(d, [&] {
        Answer(d);
        d.grab().save(QString::fromLocal8Bit(folder) + "/repo_answer_dlg.png");
        d.Button2->click();
    });
    d.ShowModal();
}

} // namespace

}  // namespace
}  // namespace repo_sat_dlg_test
