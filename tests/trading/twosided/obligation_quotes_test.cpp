// The obligation dialog, the direct quotes editor and the answer to a
// direct offer, driven through their widgets; the requests read back with
// the demonstration server's layouts.
#include "twosided_world.h"

#include "core/texts/texts.h"
#include "records/dirquot/dir_quot.h"
#include "records/ntrade/ntrade.h"
#include "records/orders/order.h"
#include "platform/host_slot.h"
#include "support/when_shown.h"
#include "trading/dir_quot_dlg.h"
#include "trading/dir_sat_dlg.h"
#include "trading/ntrade_dlg.h"
#include "trading/border_dlg.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

namespace obligation_quotes_test {
namespace {

namespace {

// Typed into the edit with the focus, as the user types: the dialog's
// handlers act on the focused edit only.
void Type(QLineEdit* edit, const char* text)
{
    // Qt gives keyboard focus only inside the active window, so without this wait setFocus could
    // miss and the handlers would ignore the keys. Clearing first makes the typed text replace the
    // old one.
    edit->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window(), 5000));
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

// The grid takes ownership of the new item and deletes the one it replaces, so no pointer to an
// earlier cell may be kept across this call.
void SetCell(QTableWidget* grid, int row, int column, const char* text)
{
    grid->setItem(row, column, new QTableWidgetItem(QString::fromUtf8(text)));
}

// ---- obligations ------------------------------------------------------------------------------

class NtradeDlgTest : public TwoSidedWorld {
protected:
    // Members are initialised before SetUp runs, so this call may be the one that builds the
    // shared dialogs. The host is declared before its installer and so is destroyed after it.
    TNtradeDlg& d = Ntrade();
    TTradingNtradeHost host{Ntrade(), BOrder()};
    THostInstall<TObligationEvents> install{SetObligationEvents, &host};
};

// Each nested WhenShown is one more attempt at the same form. The inner step is armed before the
// outer click because that click is refused and the form comes up again: first without a firm,
// then without an instrument, at last with both.
TEST_F(NtradeDlgTest, AnOperatorCreatesAnObligationWithOneKindOfSpread)
{
    Session().CurUserType = 2;
    new TItemGroup(TNtrade::kGID, TNtrade::kWndType, nullptr);
    WhenShown(d, [&] {
        EXPECT_EQ(d.Firm->currentText(), QStringLiteral("FIRMA")) << "the firm of the command";
        for (QLineEdit* e : {d.MinQty, d.MinVol, d.SpredPC, d.SpredYTM, d.Spred})
            EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString() << ": nothing typed yet";
        d.Firm->setCurrentIndex(-1);
        WhenShown(d, [&] {
            d.Firm->setCurrentIndex(0);
            WhenShown(d, [&] {
                d.Instr->setCurrentIndex(d.Instr->findText(QStringLiteral("KZTO")));
                Type(d.MinQty, "500");
                Type(d.SpredPC, "1");
                // Typing the second kind of spread empties the first, so of the typed 1 and 0.5
                // only 0.5 goes out: field 15 reads 0 and field 17 reads 0.5.
                Type(d.Spred, "0.5");
                EXPECT_TRUE(d.SpredPC->text().isEmpty()) << "one kind of minimum spread";
                d.Button1->click();
            });
            d.Button1->click();
        });
        d.Button1->click();
    });
    // No obligation is passed, only firm 11, so the form starts empty with FIRMA chosen. The steps
    // armed above run inside this call.
    host.ObligationWanted(nullptr, 11);
    // No firm is told before no instrument.
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{Str(695), Str(837)}));
    ASSERT_EQ(frames.Frames.size(), 1u);
    const FakeValues v = Created(0);
    EXPECT_EQ(FakeInt(v, 2), 9);
    EXPECT_EQ(FakeInt(v, 3), 11);
    EXPECT_EQ(FakeInt(v, 13), 500);
    EXPECT_DOUBLE_EQ(FakeDouble(v, 15), 0);
    EXPECT_DOUBLE_EQ(FakeDouble(v, 17), 0.5);
}

// The user type stays at the 3 set by the world. The obligation still fills the disabled fields,
// and Button1, which sends a create request for type 2 in the test above, here closes the form
// without one.
TEST_F(NtradeDlgTest, ATraderSeesAnObligationReadOnlyAndSendsNothing)
{
    auto* duties = new TItemGroup(TNtrade::kGID, TNtrade::kWndType, nullptr);
    auto* duty = dynamic_cast<TNtrade*>(TItemReg::NewItem(TNtrade::kObjType, 5, duties));
    duties->Add(duty);
    duty->InstrID = 9;
    duty->FFirmID = 11;
    duty->MinQty = 1000;
    WhenShown(d, [&] {
        EXPECT_FALSE(d.MinQty->isEnabled());
        EXPECT_FALSE(d.Firm->isEnabled());
        EXPECT_EQ(d.MinQty->text(), QStringLiteral("1000"));
        d.Button1->click();
    });
    duty->EditDlg();
    EXPECT_TRUE(frames.Frames.empty());
}

// ---- direct quotes ------------------------------------------------------------------------------

class DirQuotDlgTest : public TwoSidedWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the instruments, the firms and the group
        // of KZTO's quotes used below. BOND gets no quote group there, so 512 is added here, with
        // both the pointer and the ID set.
        TwoSidedWorld::SetUp();
        bondQuotes = new TItemGroup(512, TDirQuot::kWndType, bond);
        bond->AddChildGroup(bondQuotes);
        bond->DirQuotGroup = bondQuotes;
        bond->DirQuotGID = 512;
        // FIRMA's active line of KZTO: buy 10 at 99.5, sell 10 at 100.5.
        line = dynamic_cast<TFirmDirQuot*>(TItemReg::NewItem(TFirmDirQuot::kObjType, 700, quotes));
        quotes->Add(line);
        line->FirmID = 11;
        line->BuyPrice = 99.5;
        line->SellPrice = 100.5;
        line->BuyQty = line->SellQty = 10;
        line->Note = "n";
        line->LineActive = 1;
        firm = TItemGroup::Find(4)->FindItem(11);
        // Both instruments followed (their groups asked for), without the
        // requests the selection would send.
        for (TItem* instrument : {static_cast<TItem*>(bond), static_cast<TItem*>(kzto)})
            instrument->TItem::SetActive(1);
    }
    TDirQuotDlg& d = DirQuot();
    TItemGroup* bondQuotes = nullptr;
    TFirmDirQuot* line = nullptr;
    TItem* firm = nullptr;
};

TEST_F(DirQuotDlgTest, OneRequestPerChangedRow)
{
    WhenShown(d, [&] {
        QTableWidget* g = d.StringGrid1;
        // The sector's instruments by name: BOND, then KZTO.
        EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("KZTO"));
        EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("99.50"));
        SetCell(g, 2, 5, "new note");
        SetCell(g, 1, 1, "99");
        SetCell(g, 1, 2, "10");
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowFirm(firm, sector), 1);
    EXPECT_TRUE(boxes.Texts.empty()) << "a change while trading asks nothing";
    ASSERT_EQ(frames.Frames.size(), 2u);
    EXPECT_EQ(Op(0), 10);
    const FakeValues created = Created(0);
    EXPECT_DOUBLE_EQ(FakeDouble(created, 2), 99);
    EXPECT_EQ(FakeInt(created, 4), 10);
    // Just the buy side of BOND was filled, 10 at 99, so field 5 is 0; one complete side is enough
    // for a line.
    EXPECT_EQ(FakeInt(created, 5), 0);
    EXPECT_EQ(FakeInt(created, 6), 11);
    EXPECT_EQ(Op(1), 11);
    const auto [id, changed] = Changed(1, TFirmDirQuot::kObjType);
    EXPECT_EQ(id, 700u);
    EXPECT_EQ(changed.size(), 1u) << "the note alone";
    EXPECT_EQ(FakeText(changed, 7), "new note");
    EXPECT_EQ(FakeInt(created, 9), 1) << "live";
}

// An instrument the workstation does not follow has no lines it knows of:
// its row shows nothing and takes nothing, and a line left in its group from
// before is neither shown nor deleted.
TEST_F(DirQuotDlgTest, AnInstrumentNotFollowedShowsAndTakesNothing)
{
    kzto->TItem::SetActive(0);
    bool editable = true;
    QString price;
    WhenShown(d, [&] {
        QTableWidget* g = d.StringGrid1;
        ASSERT_EQ(g->item(2, 0)->text(), QStringLiteral("KZTO"));
        price = g->item(2, 1)->text();
        for (int c = 1; c < 6; ++c)
            editable = editable && (g->item(2, c)->flags() & Qt::ItemIsEditable);
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowFirm(firm, sector), 1);
    EXPECT_EQ(price, "");
    EXPECT_FALSE(editable);
    EXPECT_TRUE(frames.Frames.empty()) << "no delete of the line not shown";
}

// A price without a quantity is refused before anything else is asked: at the second showing that
// message is the only one kept. With quantity 5 added, the box Str(747) gets the default answer 1
// and the line goes out with field 9 at 0, where status 3 gives 1.
TEST_F(DirQuotDlgTest, AOneSidedRowSendsNothingAndAClosedSectorGoesOutInactive)
{
    kzto->Status = bond->Status = 1;
    WhenShown(d, [&] {
        SetCell(d.StringGrid1, 1, 1, "99");
        WhenShown(d, [&] {
            EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Buy Price or Quantity not entered"});
            EXPECT_EQ(d.StringGrid1->currentRow(), 1);
            EXPECT_TRUE(frames.Frames.empty());
            SetCell(d.StringGrid1, 1, 2, "5");
            d.Button1->click();
        });
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowFirm(firm, sector), 1);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(FakeInt(Created(0), 9), 0) << "inactive";
    EXPECT_EQ(boxes.Texts.back(), Str(747));
}

// The question comes up although no cell was edited. The queued answer 2 leads back to the form,
// so a step pressing Button2 is armed beforehand; without it nothing would close the form and
// ShowFirm would not return.
TEST_F(DirQuotDlgTest, CancelAtTheQuestionKeepsEveryLine)
{
    kzto->Status = bond->Status = 2; // open, not trading
    boxes.Answers = {2};
    WhenShown(d, [&] {
        WhenShown(d, [&] { d.Button2->click(); });
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowFirm(firm, sector), 2);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(745)});
    EXPECT_TRUE(frames.Frames.empty());
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder).
TEST_F(DirQuotDlgTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    WhenShown(d, [&] {
        SetCell(d.StringGrid1, 1, 1, "99.00");
        SetCell(d.StringGrid1, 1, 2, "10");
        SetCell(d.StringGrid1, 1, 5, "indicative");
        // Saving a pixmap does not create folders, so the named one has to exist already.
        d.grab().save(QString::fromLocal8Bit(folder) + "/direct_quotes_dlg.png");
        d.Button2->click();
    });
    d.ShowFirm(firm, sector);
}

// ---- the answer to a direct offer ---------------------------------------------------------------

class DirSatDlgTest : public TwoSidedWorld {
protected:
    void SetUp() override
    {
        TwoSidedWorld::SetUp();
        // FIRMB's offer 7001 to the user's firm: sell 1 000 KZTO at 100.5.
        offer = dynamic_cast<TDirOrder*>(TItemReg::NewItem(TDirOrder::kObjType, 501, kzto->OrderGroup));
        kzto->OrderGroup->Add(offer);
        offer->Number = 7001;
        offer->Direction = 1;
        offer->FPrice = 100.5;
        offer->Quantity = 1000;
        offer->SenderFirmID = 12;
        offer->CounterpartyFirmID = 11;
        // The dialog is shared and outlives the test, while the offer sits in a group that
        // TearDown deletes, so this pointer is set anew before each test.
        d.pOrder = offer;
    }
    TDirSatDlg& d = DirSat();
    TDirOrder* offer = nullptr;
};

TEST_F(DirSatDlgTest, TheAnswerMirrorsTheOffer)
{
    WhenShown(d, [&] {
        EXPECT_EQ(d.Firm->text(), QStringLiteral("FIRMB"));
        d.MyDirection->SetItemIndex(0);
        Type(d.MyPrice, "100.50");
        Type(d.MyQuantity, "999");
        d.TrdAcc->setCurrentIndex(0);
        WhenShown(d, [&] {
            EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(728)});
            Type(d.MyQuantity, "1 000");
            d.Button1->click();
        });
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowModal(), 1);
    ASSERT_EQ(frames.Frames.size(), 1u);
    const FakeValues v = Created(0);
    EXPECT_EQ(FakeInt(v, 7), 0);
    EXPECT_DOUBLE_EQ(FakeDouble(v, 8), 100.5);
    EXPECT_EQ(FakeInt(v, 9), 1000);
    EXPECT_EQ(FakeInt(v, 6), 41);
    // Field 24 names the offering firm, 12, and field 25 refers to the offer by its record ID 501,
    // not by its Number 7001.
    EXPECT_EQ(FakeInt(v, 24), 12);
    EXPECT_EQ(FakeInt(v, 25), 501);
}

// The offer's fields show their whole texts: a pay date and a price with
// all its decimals fit.
TEST_F(DirSatDlgTest, TheOffersFieldsShowTheirWholeTexts)
{
    // The year sits above bit 16, the month in the next 8 bits and the day in the lowest 8: 2026,
    // 12 and 27 pack to 132779035.
    offer->PayDate = (2026 << 16) | (12 << 8) | 27;
    offer->FPrice = 100000.5;
    std::vector<std::pair<QString, bool>> fits;
    WhenShown(d, [&] {
        for (QLineEdit* e : {d.PayDate, d.Price, d.Quantity, d.Firm}) {
            // The text's advance inside the frame and the text margins.
            const int room = e->width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            // A field 100 pixels wide with a frame of 2 leaves 100 - 4 - 4 = 92 pixels for its
            // text.
            fits.push_back({e->text(), e->fontMetrics().horizontalAdvance(e->text()) <= room});
        }
        d.Button2->click();
    });
    d.ShowModal();
    // The count is asserted first because fits[0] below would not exist if the step had never run.
    ASSERT_EQ(fits.size(), 4u);
    EXPECT_EQ(fits[0].first, "27.12.2026");
    for (const auto& [text, fit] : fits)
        EXPECT_TRUE(fit) << text.toStdString();
}

// The same offer is shown twice. In the second run the answer is filled in correctly and the
// session dropped just before the click, so the missing session alone stops the request; the
// result is 2, not the 1 of a sent answer.
TEST_F(DirSatDlgTest, RejectSendsNothingAndNoSessionSendsNothing)
{
    WhenShown(d, [&] { d.Button4->click(); });
    EXPECT_EQ(d.ShowModal(), 5);
    WhenShown(d, [&] {
        d.MyDirection->SetItemIndex(0);
        Type(d.MyPrice, "100.5");
        Type(d.MyQuantity, "1000");
        d.TrdAcc->setCurrentIndex(0);
        Session().IsLoggedOn = false;
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowModal(), 2);
    EXPECT_TRUE(frames.Frames.empty());
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder).
TEST_F(DirSatDlgTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    WhenShown(d, [&] {
        d.MyDirection->SetItemIndex(0);
        Type(d.MyPrice, "100.50");
        Type(d.MyQuantity, "1 000");
        d.TrdAcc->setCurrentIndex(0);
        d.grab().save(QString::fromLocal8Bit(folder) + "/direct_answer_dlg.png");
        d.Button2->click();
    });
    d.ShowModal();
}

} // namespace

}  // namespace
}  // namespace obligation_quotes_test
