// The auto-repo and repo deal reports: the exchange's texts beside the
// figures the workstation works out from its own repo records, printed to
// PDF and read back.
#include "security/ui/form_avt_repo_deal_sign.h"
#include "security/ui/form_repo_deal_sign.h"

#include "reports/pdf_text.h"
#include "reports/report_files.h"
#include "reports/repo_world.h"

namespace repo_deal_sign_test {
namespace {

namespace {

// Fifteen lines of an auto-repo deal.
TDealLines AutoDeal(const std::string& participant, const std::string& code, const std::string& kind,
                    const std::string& number, const std::string& quantity)
{
    return {"-", "-", participant, code, kind, number, "ACC1", "36.5", "-", "KZTO", quantity, "-", "-", "-", "ОК"};
}

// Twenty lines of a repo deal; lines 15 to 19 hold the file's risk and
// compensatory payments.
TDealLines RepoDeal(const std::string& number, const std::string& operation, const std::string& type)
{
    return {"-", "-", "FIRM", "file market", number, "KZTK", "ACC1", operation, type, "1", "1", "1", "1", "1",
            "1", "1.5", "2", "3", "4", "5"};
}

QString Printed(TDealSignForm& form, const TReportFolder& folder, const char* png = nullptr)
{
    const QString pdf = folder.Pdf("repo.pdf");
    EXPECT_TRUE(form.PrintToPdf(pdf));
    if (png)
        PdfPageOnePng(pdf, png);
    return PdfText(pdf);
}

using AutoRepoDealSign = RepoWorld;
using RepoDealSign = RepoWorld;

} // namespace

TEST_F(AutoRepoDealSign, VolumesFollowTheKindGroupAndTheLegWithTheirSigns)
{
    // Collateral of 10 at 100 lent for 10 days at 36.5 %: 1 000.00 opens,
    // 1 010.00 closes.
    for (TRepoDeal* deal : {Requested(1, 11, 0, false), Requested(2, 12, 1, true)}) {
        deal->KredCnt = 10;
        deal->ZOpenPrice = 100;
        deal->FPrice = 36.5;
        Calc.Values[deal->Serial] = {"1 000.00", "1 010.00", "36.5", "36.5", "1", "36.5000 %"};
    }
    TRepoInfo* obligation = Obligation(1, 12);
    obligation->ObjOpenPrice = 100.5;
    obligation->ObjClosePrice = 101.25;

    TReportFolder folder;
    TFormAvtRepoDealSign form;
    form.LoadReport(3, folder.Received("avt", {AutoDeal("FIRM", "TC1", "RepoOpen", "11", "12345.9"),
                                               AutoDeal("FIRM", "TC1", "RepoClose", "12", "10"),
                                               AutoDeal("OTHER", "TC2", "RepoOpen", "13", "0")}));
    // Deal 13 was never asked for.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "NULL in getReportTRepoDeal: 13");

    const QString text = Printed(form, folder, "avt_repo_deal_report");
    struct Case {
        QStringList Parts;
    };
    const Case cases[] = {
        // A purchase of an opening leg under "RepoOpen": (opening, closing).
        {{"11", "ACC1", "36.5", "-1 000.00", "KZTO", "12 345", "+1 010.00", "100.0000", "0.0818"}},
        // A sale of a closing leg under "RepoClose": (-closing, -opening),
        // the obligation's prices.
        {{"12", "ACC1", "-1 010.00", "KZTO", "10", "+1 000.00", "100.5000", "101.2500"}},
        // Not found, quantity 0: nothing worked out, nothing divided.
        {{"13", "ACC1", "нет сделки", "KZTO", "0", "нет сделки"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesWith(text, c.Parts).size(), 1u) << c.Parts.join('|').toStdString() << text.toStdString();
    // The captions follow the kind: one closing group, two opening ones.
    EXPECT_EQ(LinesWith(text, {"*объем закрытия", "*объем открытия"}).size(), 1u);
    EXPECT_EQ(LinesWith(text, {"*объем открытия", "*объем закрытия"}).size(), 2u);
    // Closing legs come before opening legs; each participant has a page.
    EXPECT_LT(text.indexOf("RepoClose"), text.indexOf("RepoOpen"));
    EXPECT_EQ(PdfPages(folder.Pdf("repo.pdf")), 2);
    EXPECT_EQ(LinesWith(text, {"Он-лайн отчет по сделкам авторепо"}).size(), 2u);
    // The printed form's figures carry no marks of their own.
    EXPECT_FALSE(text.contains("**"));
}

TEST_F(RepoDealSign, VolumeSignsOperationsAndTheObligationsFigures)
{
    Requested(1, 21, 1, false);
    Requested(2, 22, 0, false);
    Requested(3, 23, 1, true);
    for (uint32_t serial : {21u, 22u, 23u})
        Calc.Values[serial] = {"5 000.00", "5 500.00", "5", "5.5", "1 000", "36.5000 %"};
    TRepoInfo* obligation = Obligation(1, 22);
    obligation->RiskLevel = 7;
    obligation->SellerKPPaid = 8;
    obligation->BuyerKPPaid = 9;

    TReportFolder folder;
    TFormRepoDealSign form;
    form.LoadReport(999, 4, folder.Received("deals_repo", {RepoDeal("21", "Продажа", "РО ОжПод"),
                                                           RepoDeal("22", "Покупка", "РО ОжПод"),
                                                           RepoDeal("23", "Продажа", "РЗ"),
                                                           RepoDeal("24", "Продажа", "РЗ")}));
    EXPECT_EQ(Boxes, std::vector<std::string>{"NULL in getReportTRepoDeal: 24"});
    const QString text = Printed(form, folder, "repo_deal_report");
    struct Case {
        QStringList Parts;
    };
    const Case cases[] = {
        // A sale of an opening leg: the closing volume takes the minus.
        {{"21", "KZTK", "ACC1", "S", "РО ОжПод", "5.0000", "5.5000", "1 000", "5 000.00", "-5 500.00",
          "1.50", "3.00", "2.00", "5.00", "4.00"}},
        // A purchase of an opening leg: the opening volume does; the
        // obligation's figures stand in place of the file's.
        {{"22", "B", "-5 000.00", "5 500.00", "7.00", "9.00", "8.00", "0.00", "0.00"}},
        // A closing leg swaps them.
        {{"23", "S", "РЗ", "-5 000.00", "5 500.00"}},
        // A deal not found keeps the file's signed texts.
        {{"24", "S", "РЗ", "1.0000", "1.0000", "1", "-1.00", "1.00", "1.50"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesWith(text, c.Parts).size(), 1u) << c.Parts.join('|').toStdString() << text.toStdString();
    EXPECT_EQ(LinesWith(text, {"Он-лайн отчет по сделкам репо"}).size(), 1u);

    // The sort file keeps the file's market line; the rows take the market's.
    std::ifstream sorted(Folders().DealSignFolder + "_repo_sort", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(sorted)), {});
    EXPECT_EQ(bytes.substr(0, 25), "-\r\n-\r\nFIRM\r\nfile market\r\n");
    EXPECT_EQ(form.Rows()[0][3], "");
}

TEST_F(RepoDealSign, OneDealHasItsOwnSubtitleAndARuleFollowsEachInstrument)
{
    Requested(1, 31, 1, false);
    TReportFolder folder;
    TFormRepoDealSign form;
    form.LoadReport(1, 1, folder.Received("one_repo", {RepoDeal("31", "Продажа", "РО")}));
    form.Prepare();
    EXPECT_TRUE(form.QuickRep1.PageTexts(0).contains("Он-лайн отчет по отдельной сделке репо"));
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
}  // namespace repo_deal_sign_test
