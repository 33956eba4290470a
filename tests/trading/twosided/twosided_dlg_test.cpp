// The two-sided order dialog and its confirmation, driven through their
// widgets; the requests read back with the demonstration server's layouts.
#include "twosided_world.h"

#include "core/texts/texts.h"
#include "records/ntrade/ntrade.h"
#include "records/orders/order.h"
#include "settings/vars.h"
#include "support/when_shown.h"
#include "trading/border_dlg.h"
#include "trading/conf_border_dlg.h"
#include "trading/ntrade_dlg.h"
#include "trading/order_dlg.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace twosided_dlg_test {
namespace {

namespace {

class BOrderDlgTest : public TwoSidedWorld {
protected:
    // The dialog is one object shared by the tests, so what an earlier test left in it has to be
    // reset here. EditedOrder matters most: a test below points it at an order that TearDown then
    // deletes. Null stands for a new order.
    void SetUp() override
    {
        TwoSidedWorld::SetUp();
        d.pInstrument = kzto;
        d.EditedOrder = nullptr;
        d.ChosenTrdAccID = d.ChosenBTrdAccID = 0;
    }
    TBOrderDlg& d = BOrder();
};

// Typed into the edit with the focus, as the user types: the dialog's
// handlers act on the focused edit only.
void Type(QLineEdit* edit, const char* text)
{
    edit->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window(), 5000));
    edit->setFocus();
    edit->clear();
    // The keys arrive one at a time, so the dialog's handlers also see the partial texts: "1" and
    // "10" before "100".
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

// The obligation is for BOND, although SetUp pointed the dialog at KZTO. Its MinQty of 1000 fills
// both volumes as "1 000", and its SpredYTM of 0.5 is shown with four decimals. The flag proves
// that the form came up; the empty frame list alone would also hold if it never had.
TEST_F(BOrderDlgTest, AnObligationPresetsBothQuantitiesAndItsSpread)
{
    bond->Params.Dohod = 1;
    auto* duties = new TItemGroup(TNtrade::kGID, TNtrade::kWndType, nullptr);
    auto* duty = dynamic_cast<TNtrade*>(TItemReg::NewItem(TNtrade::kObjType, 5, duties));
    duties->Add(duty);
    duty->InstrID = bond->ID();
    duty->MinQty = 1000;
    duty->SpredYTM = 0.5;
    TTradingNtradeHost host(Ntrade(), d);
    bool seen = false;
    WhenShown(d, [&] {
        seen = true;
        EXPECT_EQ(d.Volume->text(), QStringLiteral("1 000"));
        EXPECT_EQ(d.BVolume->text(), QStringLiteral("1 000"));
        EXPECT_TRUE(d.Sp2->isChecked());
        EXPECT_EQ(d.Spred->text(), QStringLiteral("0.5000"));
        EXPECT_TRUE(d.MM->isChecked());
        d.Button2->click();
    });
    host.TwoSidedOrderWanted(*duty);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(BOrderDlgTest, TheSpreadFollowsTheTypedPriceAndTheOrderSendsOnlyItsOwnFields)
{
    // What a limit order typed earlier left in the order dialog.
    TOrderDlg& o = OrderEntry();
    for (QLineEdit* e : {o.TQuantity, o.Ord, o.Hidden, o.TOD_Price, o.Fiz})
        e->setText(QStringLiteral("77"));
    WhenShown(d, [&] {
        // The spread is typed before the price so that the price has something to act on: 100 -
        // 0.5 gives the buy price 99.50.
        Type(d.Spred, "0.5");
        Type(d.Price, "100");
        EXPECT_EQ(d.BPrice->text(), QStringLiteral("99.50"));
        Type(d.Volume, "10 000");
        d.Spred->setFocus();
        // The text has to differ from the "0.5" already there, since an edit given the same text
        // reports no change. "0.50" sets off the handler but keeps the value, so the buy price
        // stays at 99.5 while the buy volume is filled.
        d.Spred->setText(QStringLiteral("0.50"));
        EXPECT_EQ(d.BVolume->text(), QStringLiteral("10 000")) << "the quantity is copied to the buy side";
        d.TrdAcc->setCurrentIndex(1); // CONF requires confirmation
        EXPECT_FALSE(d.MM->isEnabled());
        EXPECT_FALSE(d.MM->isChecked());
        d.TrdAcc->setCurrentIndex(0);
        d.BTrdAcc->setCurrentIndex(0);
        EXPECT_TRUE(d.MM->isEnabled());
        d.MM->setChecked(true);
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowModal(nullptr, 0), 1);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 10);
    const FakeValues v = Created(0);
    // The sell and buy sides travel in separate fields of one request: prices in 8 and 35,
    // quantities in 9 and 36, accounts in 6 and 41.
    EXPECT_DOUBLE_EQ(FakeDouble(v, 8), 100);
    EXPECT_DOUBLE_EQ(FakeDouble(v, 35), 99.5);
    EXPECT_EQ(FakeInt(v, 9), 10000);
    EXPECT_EQ(FakeInt(v, 36), 10000);
    EXPECT_EQ(FakeInt(v, 6), 41);
    EXPECT_EQ(FakeInt(v, 41), 41);
    EXPECT_EQ(FakeInt(v, 28), 1) << "the market-maker duty";
    for (int field : {10, 14, 15, 23})
        EXPECT_EQ(FakeInt(v, field), 0) << "nothing of the order dialog: " << field;
    for (int field : {16, 30, 31, 32, 33})
        EXPECT_EQ(FakeDouble(v, field), 0) << "nothing of the order dialog: " << field;
}

// The steps run from the outside in: equal prices are refused, the buy price is lowered to 99, the
// confirmation opens because ConfOrd is on, and its Cancel leads back to the form with 99 still in
// place. Button2 then ends the dialog with 2.
TEST_F(BOrderDlgTest, AFaultKeepsTheFormAndCancelAtTheConfirmationKeepsTheValues)
{
    Options().ConfOrd = true;
    WhenShown(d, [&] {
        Type(d.Price, "100");
        Type(d.BPrice, "100");
        Type(d.Volume, "5");
        Type(d.BVolume, "5");
        d.TrdAcc->setCurrentIndex(0);
        d.BTrdAcc->setCurrentIndex(0);
        WhenShown(d, [&] {
            // Equal prices: refused with the focus on the buy price.
            EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(722)});
            Type(d.BPrice, "99");
            WhenShown(*d.ConfBOrder, [&] {
                EXPECT_EQ(d.ConfBOrder->l_sell_price->text(), QString::fromUtf8("Price: 100.00"));
                EXPECT_EQ(d.ConfBOrder->l_buy_quantity->text(), QString::fromUtf8("Quantity: 5"));
                d.ConfBOrder->btnCancel->click();
                WhenShown(d, [&] {
                    EXPECT_EQ(d.BPrice->text(), QStringLiteral("99"));
                    d.Button2->click();
                });
            });
            d.Button1->click();
        });
        d.Button1->click();
    });
    // The confirmation's labels are compared with English words above, so the language is set
    // before the dialog runs.
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(d.ShowModal(nullptr, 0), 2);
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(BOrderDlgTest, AnUnchangedEditSendsNothingAndOtherUsersGetNoDialog)
{
    auto* periodic = dynamic_cast<TBLimOrder*>(TItemReg::NewItem(TBLimOrder::kObjType, 77, kzto->OrderGroup));
    kzto->OrderGroup->Add(periodic);
    periodic->FPrice = 101;
    periodic->BPrice = 100;
    periodic->Quantity = periodic->BVolume = 10;
    periodic->TrdAccID = periodic->BTrdAccID = 41;
    // The money volumes as the dialog computes them from the prices.
    periodic->VolContr = kzto->CalcVolume(10, 101);
    // The volumes are filled in so that comparing the order with the form finds no difference.
    periodic->BVolContr = kzto->CalcVolume(10, 100);
    // The dialog shows the edited order itself.
    d.EditedOrder = periodic;
    WhenShown(d, [&] { d.Button1->click(); });
    // The result is 1 although nothing was sent, so 1 means that the form was accepted, not that a
    // request went out.
    EXPECT_EQ(d.ShowModal(nullptr, 1), 1);
    EXPECT_TRUE(frames.Frames.empty());
    EXPECT_TRUE(boxes.Texts.empty());

    // No step is armed here because no form may open: for these user types the call returns 3 at
    // once, and an opened form would have nobody to close it.
    for (int type : {2, 4}) {
        Session().CurUserType = type;
        EXPECT_EQ(d.ShowModal(nullptr, 0), 3) << type;
    }
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder).
TEST_F(BOrderDlgTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    WhenShown(d, [&] {
        Type(d.Spred, "0.5");
        Type(d.Price, "100");
        Type(d.Volume, "1 000");
        // Changing the spread's text with the focus on it copies the quantity to the buy side, so
        // the picture shows both volumes.
        d.Spred->setFocus();
        d.Spred->setText(QStringLiteral("0.50"));
        d.TrdAcc->setCurrentIndex(0);
        d.BTrdAcc->setCurrentIndex(0);
        d.grab().save(QString::fromLocal8Bit(folder) + "/two_sided_order_dlg.png");
        d.Button2->click();
    });
    d.ShowModal(nullptr, 0);
}

} // namespace

}  // namespace
}  // namespace twosided_dlg_test
