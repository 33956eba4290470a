// A trade deal's properties in the order dialog: the deal's values and its
// yield, read-only, with nothing of an order's rest; and its picture, taken
// by scripts/pictures.sh (VELT_SCREENSHOTS names the folder).
#include "order_dlg_world.h"
#include "support/when_shown.h"
#include "trading/confirm_dlg.h"
#include "trading/deal_dlg_host.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace deal_properties_test {
namespace {

// Hangs one deal, a sell of 10 at 99.5 with a yield of 12.3456, under the instrument that
// OrderDlgTest builds, and hooks in a host that shows deals in that fixture's order dialog. The
// tests open the form through deal->EditDlg() and read its widgets while it is modal.
class DealProperties : public OrderDlgTest {
protected:
    void SetUp() override
    {
        OrderDlgTest::SetUp();
        // Both steps are guarded because the registry is not part of the fixture: a second test
        // would otherwise register the classes and set up their options again.
        if (!TItemReg::Find(TDeal::kObjType))
            RegisterDealClasses();
        if (TItemReg::Find(TDeal::kObjType)->OpList()->Count() == 0)
            TItemReg::FindProto(TDeal::kObjType)->SetupOptions();
        instrument->Params.Dohod = 1;
        auto* deals = new TItemGroup(312, 14, instrument);
        instrument->AddChildGroup(deals);
        deal = static_cast<TDeal*>(TItemReg::NewItem(TDeal::kObjType, 600, deals));
        deals->Add(deal);
        deal->TrdAccID = 41;
        deal->Direction = 1;
        deal->FPrice = TFix4(99.5);
        deal->Quantity = 10;
        deal->Dohod = TFix4(12.3456);
        host.SetOrderDlg(&dlg);
        SetDealEvents(&host);
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so it is unhooked before the base class takes its
        // world down.
        SetDealEvents(nullptr);
        OrderDlgTest::TearDown();
    }

    TConfirmDlg confirm;
    TTradingDealDlgHost host{confirm};
    TDeal* deal = nullptr;
};

TEST_F(DealProperties, ShowTheDealsYieldAndNoRest)
{
    // An order shown before leaves its rest fields behind it (written as
    // the form left them, with no instrument to recompute for).
    {
        const QSignalBlocker quiet(dlg.restVolume);
        dlg.restVolume->setText("77");
    }
    // Proves that the form opened; without it a form that never showed would skip the expectations
    // in the lambda and still pass.
    bool seen = false;
    // Has to be set up before EditDlg, which returns after the form has closed; the click on
    // Button2 closes it.
    WhenShown(dlg, [&] {
        seen = true;
        EXPECT_EQ(dlg.windowTitle(), codepage::FromCp1251(Str(477)));
        EXPECT_EQ(dlg.OpeningYield->text(), "12.3456 %");
        EXPECT_FALSE(dlg.OpeningYield->isHidden());
        EXPECT_TRUE(dlg.restVolume->isHidden());
        EXPECT_TRUE(dlg.restVolContr->isHidden());
        EXPECT_EQ(dlg.Price->text(), "99.5");
        EXPECT_EQ(dlg.Volume->text(), "10");
        EXPECT_GE(dlg.TrdAcc->currentIndex(), 0) << "the deal's account";
        EXPECT_TRUE(dlg.Button1->isHidden()) << "nothing to send";
        dlg.Button2->click();
    });
    deal->EditDlg();
    EXPECT_TRUE(seen);
    EXPECT_EQ(dlg.Item, nullptr);
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(DealProperties, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    const uint8_t kept = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 1;
    bool saved = false;
    WhenShown(dlg, [&] {
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        saved = dlg.grab().save(QString::fromLocal8Bit(folder) + "/deal_properties.png");
        dlg.Button2->click();
    });
    deal->EditDlg();
    TextSettings().LanguageRus = kept;
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace deal_properties_test
