// The deal confirmation question: what it shows of the deal, and that only
// its OK lets the confirmation go on.
#include "order_dlg_world.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/deals/deal.h"
#include "trading/confirm_dlg.h"
#include "trading/deal_dlg_host.h"
#include "ui/common/radio_group.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <tuple>

namespace confirm_dlg_test {
namespace {

namespace {

// Adds deals to the instrument of the order dialog tests and holds the dialog under test. Each
// test hands a deal over through pDeal and then calls Setup or asks through the host.
class ConfirmDlgTest : public OrderDlgTest {
protected:
    TDeal* Deal(int8_t direction, double price, uint32_t quantity)
    {
        if (!TItemReg::Find(TDeal::kObjType))
            RegisterDealClasses();
        // The group is made with the first deal and hung under the instrument, through which the
        // dialog finds the code and the price precision.
        if (!deals) {
            deals = new TItemGroup(312, 14, instrument);
            instrument->AddChildGroup(deals);
        }
        // IDs count up from 500 with the deals already in the group, so a test's second deal gets
        // 501.
        auto* deal = static_cast<TDeal*>(TItemReg::NewItem(TDeal::kObjType, 500 + deals->GetCount(), deals));
        deal->Direction = direction;
        deal->FPrice = TFix4(price);
        deal->Quantity = quantity;
        deals->Add(deal);
        return deal;
    }
    TItemGroup* deals = nullptr;
    TConfirmDlg dialog;
};

TEST_F(ConfirmDlgTest, ShowsTheDealWithTheInstrumentsPrecision)
{
    // Four decimals, so 12345.6785 is shown in full and 99.5 is padded to "99.5000".
    instrument->Params.VisualPrecision = 4;
    dialog.pDeal = Deal(1, 12345.6785, 1234567);
    dialog.Setup();
    EXPECT_EQ(dialog.Instrument->text(), "KZTO");
    EXPECT_EQ(dialog.Direction->ItemIndex(), 1);
    // The direction is only shown here; the user must not be able to change it.
    EXPECT_FALSE(dialog.Direction->isEnabled());
    EXPECT_EQ(dialog.Price->text(), "12 345.6785");
    EXPECT_EQ(dialog.Quantity->text(), "1 234 567");
    EXPECT_EQ(dialog.L_Price->text(), "Цена: ");
    EXPECT_EQ(dialog.Question->text(), "Вы действительно решили подтвердить эту сделку?");

    // A second deal in the same dialog: Setup has to replace all that the first one left.
    dialog.pDeal = Deal(0, 99.5, 10);
    dialog.Setup();
    EXPECT_EQ(dialog.Direction->ItemIndex(), 0);
    EXPECT_EQ(dialog.Price->text(), "99.5000");
}

// Its buttons speak the workstation's language; "OK" is the same in both.
TEST_F(ConfirmDlgTest, TheButtonsFollowTheLanguage)
{
    // The language is global, so it is put back at the end for the tests that follow.
    const uint8_t was = TextSettings().LanguageRus;
    dialog.pDeal = Deal(1, 99.5, 10);
    for (const auto& [rus, cancel, help] : {std::tuple{uint8_t(1), "Отмена", "Справка"},
                                            std::tuple{uint8_t(0), "Cancel", "Help"}}) {
        TextSettings().LanguageRus = rus;
        // Setup reads the language anew each time, so the same dialog can change its captions.
        dialog.Setup();
        EXPECT_EQ(dialog.Button1->text(), "OK");
        EXPECT_EQ(dialog.Button2->text(), QString::fromUtf8(cancel));
        EXPECT_EQ(dialog.Button3->text(), QString::fromUtf8(help));
    }
    TextSettings().LanguageRus = was;
}

TEST_F(ConfirmDlgTest, OnlyOkConfirms)
{
    TTradingDealDlgHost host(dialog);
    TDeal* deal = Deal(0, 99.5, 10);
    for (const auto& [button, confirmed] : {std::pair{dialog.Button1, true}, std::pair{dialog.Button2, false}}) {
        // Queued before the question opens, the click is delivered by the dialog's own event loop.
        // The capture copies button under its own name because C++17 does not let a lambda capture
        // a structured binding directly.
        QTimer::singleShot(0, button, [button = button] { button->click(); });
        EXPECT_EQ(host.ConfirmationAgreed(*deal), confirmed);
    }
    // Without a deal there is nothing to confirm: ShowModal must throw instead of showing an empty
    // question.
    dialog.pDeal = nullptr;
    EXPECT_THROW(dialog.ShowModal(), Exception);
}

} // namespace

}  // namespace
}  // namespace confirm_dlg_test
