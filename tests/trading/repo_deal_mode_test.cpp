// Deals shown in their order dialogs' deal mode: a trade deal in the order
// dialog, a repo deal in the repo order dialog, where a deal that allows it
// takes a new collateral; and the six texts of the signed repo reports.
#include "trading/deal_dlg_host.h"
#include "trading/repo_dlg.h"
#include "support/when_shown.h"
#include "transit_world.h"
#include "reports/report_files.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "records/repo/repo_info.h"
#include "security/ui/form_repo_deal_sign.h"
#include "session/deal_report.h"
#include "trading/confirm_dlg.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace repo_deal_mode_test {
namespace {

namespace {

class RepoDealModeTest : public TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (!TItemReg::Find(TDeal::kObjType))
            RegisterDealClasses();
        // The deals bind their options to the dialogs' controls, as at start.
        for (int type : {int(TDeal::kObjType), int(TRepoDeal::kObjType)})
            if (TItemReg::Find(type)->OpList()->Count() == 0)
                TItemReg::FindProto(type)->SetupOptions();
        if (!TItemReg::Find(80))
            RegisterItemClass<TRepoInfo>();
        host.SetOrderDlg(&Dlg());
        host.SetRepoDlg(&RepoDlg());
        SetDealEvents(&host);
        deals = new TItemGroup(312, 14, Bond);
        Bond->AddChildGroup(deals);
        repos = new TItemGroup(20, 22, nullptr);
    }
    void TearDown() override
    {
        SetDealEvents(nullptr);
        TransitTest::TearDown();
    }
    // A repo of 10 opened at 100 on 2 February 2026 at 10 %, closing on
    // 4 March (30 days).
    TRepoDeal* RepoDeal()
    {
        auto* deal = static_cast<TRepoDeal*>(TItemReg::NewItem(TRepoDeal::kObjType, 700, deals));
        deal->Serial = 5001;
        deal->Direction = 0;
        deal->FPrice = TFix4(100.0);
        deal->Quantity = 10;
        deal->RepoOpenPrice = TFix4(100.0);
        deal->RepoOpenDate = Packed(2026, 2, 2);
        deal->CloseDate = Packed(2026, 3, 4);
        deal->RepoTax = TFix4(10.0);
        deals->Add(deal);
        return deal;
    }
    // An auto-repo deal at 10 from 2 to 9 March 2026 on 50 of the collateral.
    TRepoDeal* AutoRepoDeal()
    {
        TRepoDeal* deal = RepoDeal();
        deal->FPrice = TFix4(10.0);
        deal->RepoOpenPrice = TFix4(10.0);
        deal->RepoOpenDate = Packed(2026, 3, 2);
        deal->CloseDate = Packed(2026, 3, 9);
        deal->KredInstrID = Coll->ID();
        deal->KredCnt = 50;
        return deal;
    }
    std::array<std::string, 6> Texts(TRepoDeal& deal)
    {
        std::string texts[6];
        deal.GetCalcValues(texts);
        return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    }

    TConfirmDlg confirm;
    TTradingDealDlgHost host{confirm};
    TItemGroup* deals = nullptr;
    TItemGroup* repos = nullptr;
};

TEST_F(RepoDealModeTest, ATradeDealsPropertiesShowItInTheOrderDialog)
{
    auto* deal = static_cast<TDeal*>(TItemReg::NewItem(TDeal::kObjType, 600, deals));
    deal->FPrice = TFix4(99.5);
    deal->Quantity = 10;
    deal->Direction = 1;
    deals->Add(deal);
    QString title, price, quantity;
    int direction = -1;
    bool okShown = true;
    // Once the dialog shows, whatever else is the active window then.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (!dlg.isVisible())
            return;
        shown.stop();
        title = dlg.windowTitle();
        okShown = dlg.Button1->isVisible();
        price = dlg.Price->text();
        quantity = dlg.Volume->text();
        direction = dlg.Direction->ItemIndex();
        dlg.Button2->click();
    });
    shown.start(2);
    deal->EditDlg();
    EXPECT_EQ(title, codepage::FromCp1251(Str(477)));
    EXPECT_FALSE(okShown) << "a deal is only looked at";
    // The deal's own terms, shown by the dialog from the record.
    EXPECT_EQ(price.toDouble(), 99.5) << price.toStdString();
    EXPECT_EQ(quantity.remove(' '), "10");
    EXPECT_EQ(direction, 1);
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(RepoDealModeTest, ARepoDealShowsItsOwnAccountAndPartnerFirm)
{
    TRepoDlg& r = RepoDlg();
    TRepoDeal* deal = RepoDeal();
    deal->TrdAccID = 41;
    deal->PartFirmID = 33;
    QString title, account, firm, quantity, repoTax;
    WhenShown(r, [&] {
        title = r.windowTitle();
        account = r.TrdAcc->currentText();
        firm = r.Firm->currentText();
        quantity = r.Quantity->text();
        repoTax = r.RepoTax->text();
        r.Button2->click();
    });
    deal->EditDlg();
    EXPECT_EQ(title, codepage::FromCp1251(Str(477)));
    EXPECT_EQ(account, "ACC1");
    EXPECT_EQ(firm, "OTHER") << "the deal's partner, not a firm an earlier order named";
    EXPECT_EQ(quantity.remove(' '), "10");
    EXPECT_EQ(repoTax.toDouble(), 10.0) << repoTax.toStdString();
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(RepoDealModeTest, ARepoDealIsValuedOnItsOwnOpeningTerms)
{
    // Today's market price is not the price the repo opened at.
    Bond->SettleBlock.Make().MarketPrice = 120;
    Bond->Params.VisualPrecision = 4;
    const auto texts = Texts(*RepoDeal());
    EXPECT_EQ(texts[2], "100.0000") << "the opening price";
    EXPECT_EQ(texts[3], "100.8219") << "the closing price of 30 days at 10 %";
    EXPECT_EQ(texts[0], "1 000.00");
    EXPECT_EQ(texts[1], "1 008.22");
    EXPECT_EQ(texts[4], "10");
    EXPECT_EQ(texts[5], "9.9998 %");
}

// The repo deal report prints the figures the repo dialog computes for the
// same deal: one computation, no marks of its own.
TEST_F(RepoDealModeTest, TheRepoDealReportPrintsTheDialogsFigures)
{
    Bond->Params.VisualPrecision = 4;
    TRepoDeal* deal = RepoDeal();
    deal->TrdAccID = 41;
    const auto texts = Texts(*deal);
    ReportDeals() = TReportDeals();
    ReportDeals().Deals[0] = {312, 700};
    ReportDeals().Count = 1;
    TReportFolder folder;
    TFormRepoDealSign form;
    form.LoadReport(999, 1, folder.Received("one_repo", {{"-", "-", "FIRM", "-", "5001", "BOND", "ACC1", "Покупка",
                                                          "РО", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "0"}}));
    form.Prepare();
    const QString page = form.QuickRep1.PageTexts(0).join('\n');
    // A purchase of an opening leg: the minus before the opening volume.
    for (const std::string& figure : {texts[2], texts[3], texts[4], "-" + texts[0], texts[1], texts[5]})
        EXPECT_TRUE(page.contains(QString::fromStdString(figure))) << figure << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains("**"));
    ReportDeals() = TReportDeals();
}

// While the user has the repo dialog open, a report leaves its figures
// empty rather than replace what the dialog shows.
TEST_F(RepoDealModeTest, AReportDoesNotTouchTheOpenRepoDialog)
{
    TRepoDlg& r = RepoDlg();
    r.pInstrument = Bond;
    r.DefDirection = 0;
    r.DefPrice = 0;
    r.DefQuantity = 0;
    r.KeepValues = false;
    r.TransitID = 0;
    TRepoDeal* deal = RepoDeal();
    std::array<std::string, 6> texts;
    QString quantity;
    WhenShown(r, [&] {
        r.Quantity->setText("77");
        texts = Texts(*deal);
        quantity = r.Quantity->text();
        r.Button2->click();
    });
    r.ShowModal(0);
    EXPECT_EQ(texts, (std::array<std::string, 6>{}));
    EXPECT_EQ(quantity, "77");
}

TEST_F(RepoDealModeTest, AnAutoRepoDealTakesItsCollateralFromTheObligationOrTheDeal)
{
    MakeAutoRepo(7);
    const struct {
        const char* what;
        bool obligation;
        const char* open, *close;
    } cases[] = {
        // 50 units opened at 1000; the obligation's close volume stands.
        {"with its obligation", true, "50 000.00", "50 095.89"},
        // The deal's own 40 units at today's collateral price.
        {"without one", false, "3 980.00", "3 987.63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRepoDeal* deal = RepoDeal();
        deal->FPrice = TFix4(10.0); // the rate
        deal->RepoOpenPrice = TFix4(10.0);
        deal->RepoOpenDate = Packed(2026, 3, 2);
        deal->KredInstrID = Coll->ID();
        deal->KredCnt = 40;
        TRepoInfo* info = nullptr;
        if (c.obligation) {
            info = static_cast<TRepoInfo*>(TItemReg::NewItem(80, 1, repos));
            info->OpenDeal = 5001;
            info->AutoRepoQty = 50;
            info->ObjOpenPrice = TFix4(1000.0);
            info->CloseVolume = TFix4(50095.89);
            repos->Add(info);
        }
        const auto texts = Texts(*deal);
        EXPECT_EQ(texts[0], c.open);
        EXPECT_EQ(texts[1], c.close);
        EXPECT_EQ(texts[5], "10.0000 %");
        if (info)
            repos->Remove(info->ID(), true);
        deals->Remove(deal->ID(), true);
    }
}

TEST_F(RepoDealModeTest, AnAutoRepoDealShowsItsOwnCollateralEachTime)
{
    MakeAutoRepo(7);
    TRepoDlg& r = RepoDlg();
    TRepoDeal* deal = AutoRepoDeal();
    // The second showing finds the collateral box open, and its list
    // valuing as the fields arrive.
    for (int showing : {1, 2}) {
        QString collateral, count;
        WhenShown(r, [&] {
            collateral = r.Nins->currentText();
            count = r.ZalogCnt->text();
            r.Button2->click();
        });
        deal->EditDlg();
        EXPECT_TRUE(collateral.startsWith("COLL")) << showing << ": " << collateral.toStdString();
        EXPECT_EQ(count, "50") << showing;
    }
    EXPECT_TRUE(frames.Frames.empty());
}

TEST_F(RepoDealModeTest, ADealThatAllowsItTakesANewCollateral)
{
    MakeAutoRepo(7);
    TRepoDlg& r = RepoDlg();
    TRepoDeal* deal = RepoDeal();
    deal->FPrice = TFix4(10.0);
    deal->CanChangeFlag = 1;
    deal->KredCnt = 40;
    bool firmLocked = false, okShown = false;
    WhenShown(r, [&] {
        firmLocked = !r.TrdAcc->isEnabled();
        okShown = r.Button1->isVisible();
        r.Nins->setCurrentIndex(0);
        r.Button1->click();
    });
    deal->EditDlg();
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(firmLocked) << "only the collateral may change";
    EXPECT_EQ(r.NewZalogInstrID, Coll->ID());
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 11) << "a change request of the deal";

    // The same collateral again changes nothing and sends nothing.
    deal->KredInstrID = Coll->ID();
    deal->KredCnt = uint32_t(std::stoul(r.KCnt->text().toStdString()));
    WhenShown(r, [&] { r.Button1->click(); });
    deal->EditDlg();
    EXPECT_EQ(frames.Frames.size(), 1u);
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder):
// an auto-repo deal in deal mode, in Russian and in English.
TEST_F(RepoDealModeTest, DISABLED_Picture)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    MakeAutoRepo(7);
    TRepoDlg& r = RepoDlg();
    TRepoDeal* deal = AutoRepoDeal();
    deal->CanChangeFlag = 1;
    const int kept = TextSettings().LanguageRus;
    for (const auto& [language, name] : {std::pair{1, "repo_deal_mode_rus.png"}, std::pair{0, "repo_deal_mode_eng.png"}}) {
        TextSettings().LanguageRus = uint8_t(language);
        WhenShown(r, [&r, &folder, name = name] {
            r.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
            r.Button2->click();
        });
        deal->EditDlg();
    }
    TextSettings().LanguageRus = uint8_t(kept);
}

} // namespace

}  // namespace
}  // namespace repo_deal_mode_test
