// The transit dialog in a workstation logged on to the local trading server:
// typed in, confirmed and sent, the create request reaches the server.
#include "support/fake_trading_session.h"
#include "support/served_main_form.h"
#include "support/when_shown.h"
#include "support/wait_for.h"
#include "trading/conf_ord_dlg.h"
#include "trading/transit_dlg.h"
#include "transit_world.h"

#include "core/model/session_values.h"
#include "core/values/tdatetime.h"
#include "core/model/folders.h"
#include "records/firm/firm.h"
#include "settings/config.h"
#include "settings/vars.h"
#include "ui/common/password_dlg.h"
#include "ui/common/radio_group.h"
#include "ui/main/main_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace transit_served_test {
namespace {

namespace {

struct TUserRecord : TItem {
    using TItem::TItem;
    uint8_t WndType() override { return 9; }
};

// The board's groups come with the logon; the records of this test are
// filed into them locally, the transits go to the server.
class TransitServedTest : public TransitTest, protected ServedMainForm {
protected:
    // Does not run TransitTest::SetUp, as the groups come with the logon here. Form() goes first,
    // so the record classes are registered before the server session starts.
    void SetUp() override
    {
        Form();
        SetOrderSigner(&worldSigner);
        Serve(7); // i-trader
        AnswerLogins();
    }
    // The dialog, the options and the session values outlive a test, so the signer, the
    // confirmation option and the logged-on user are put back here.
    void TearDown() override
    {
        CloseForm();
        SetOrderSigner(nullptr);
        Options().ConfOrd = false;
        Session() = TSessionValues();
    }
    // If the base logon fails fatally, this returns before it looks up groups that only a logon
    // brings.
    void LogOn()
    {
        ASSERT_NO_FATAL_FAILURE(ServedMainForm::LogOn());
        const TMarketPath path = FileMarketPath(TItemGroup::Find(2));
        path.Sector->Params.VolContrExists = 1;
        Bond = path.Instrument;
        Bond->Params.Atom = 1;
        Bond->Params.VisualPrecision = 2;
        TSettleTerms& terms = Bond->SettleBlock.Make();
        // With these factors at 1 the volume is plain price times quantity: 99.5 * 1000 = 99 500.
        terms.KorrSwiftCnt = terms.KorrSwiftPrc = terms.Kurs = 1;
        TItemGroup::Find(5)->Add(new TUserRecord(101, TItemGroup::Find(5)));
        for (uint32_t id : {11u, 31u}) {
            auto* firm = Add<TFirm>(34, id, TItemGroup::Find(4));
            firm->OrganID = 3;
            firm->Nick = id == 11 ? "OWN" : "BROKER";
        }
        // The test picks no account and relies on the dialog to choose this one; with two accounts
        // and none used before, it would choose none.
        auto* account = new TTrdAcc(41, TItemGroup::Find(TTrdAcc::kGID));
        account->AccName = "ACC1";
        account->MarketType = 1;
        TItemGroup::Find(TTrdAcc::kGID)->Add(account);
    }
    size_t Creates() const
    {
        const auto events = session->Events();
        // The blank after 10 keeps an action such as 100 from counting, and position 0 makes rfind
        // a test of the beginning.
        return size_t(std::count_if(events.begin(), events.end(),
                                    [](const std::string& e) { return e.rfind("action 10 ", 0) == 0; }));
    }
};

} // namespace

TEST_F(TransitServedTest, TypedConfirmedAndSentToTheServer)
{
    LogOn();
    // With this option on, OK leads to the confirmation box instead of straight to sending.
    Options().ConfOrd = true;
    TTransitDlg& d = Form();
    d.Open(Bond, nullptr, -1);
    const QString picture = qEnvironmentVariable("VELT_TRANSIT_SCREENSHOT");
    QString confirmed;
    // The steps are handed over before ShowModal, which does not return until the dialog is
    // closed. The direction comes first among them, because a key typed in the price without one
    // is lost.
    WhenShown(d, [&] {
        d.Direction->findChildren<QRadioButton*>().at(1)->click();
        d.Firm->setCurrentIndex(d.Firm->findText("BROKER"));
        d.Price->setFocus();
        QTest::keyClicks(d.Price, "99.5");
        d.Volume->setFocus();
        QTest::keyClicks(d.Volume, "1000");
        d.Price->setFocus(); // leaving the quantity shows it with blanks
        QApplication::processEvents();
        if (!picture.isEmpty())
            d.grab().save(picture);
        // Set up before the click on Button1, since that click brings up the confirmation.
        WhenShown(*d.ConfBox, [&] {
            confirmed = d.ConfBox->l_price->text() + " | " + d.ConfBox->l_volume->text() + " | " +
                        d.ConfBox->l_quantity->text();
            d.ConfBox->OKBtn->click();
        });
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowModal(), 1);
    // Only the price can match this: in the volume, 99 is followed by a blank. The quantity was
    // joined last, so endsWith tests it alone.
    EXPECT_TRUE(confirmed.contains("99.50")) << confirmed.toStdString();
    EXPECT_TRUE(confirmed.contains("99 500.00")) << confirmed.toStdString();
    EXPECT_TRUE(confirmed.endsWith("1 000")) << confirmed.toStdString();
    // The request travels to the server after the dialog has closed, so the count is polled.
    ASSERT_TRUE(WaitFor([&] { return Creates() == 1; }));

    // Cancel in the confirmation shows the dialog again; Cancel there sends
    // nothing.
    d.Open(Bond, nullptr, 0);
    WhenShown(d, [&] {
        d.Price->setText("99.5");
        d.Volume->setText("10");
        WhenShown(*d.ConfBox, [&] {
            // Waits for the dialog's second showing, and so has to be in place before CancelBtn
            // brings it back.
            WhenShown(d, [&] { d.Button2->click(); });
            d.ConfBox->CancelBtn->click();
        });
        d.Button1->click();
    });
    EXPECT_EQ(d.ShowModal(), 2);
    QApplication::processEvents();
    EXPECT_EQ(Creates(), 1u);
}

}  // namespace
}  // namespace transit_served_test
