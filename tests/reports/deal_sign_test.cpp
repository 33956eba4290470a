// The online deal report: its rows read, sorted and totalled from a file
// written out by hand, printed to PDF and read back.
#include "security/ui/form_deal_sign.h"
#include "security/ui/report_forms.h"
#include "platform/host_slot.h"
#include "support/kept_boxes.h"

#include "core/texts/texts.h"
#include "core/values/convert_error.h"
#include "reports/pdf_text.h"
#include "reports/report_files.h"

#include <gtest/gtest.h>

namespace deal_sign_test {
namespace {

namespace {

// Fifteen lines: participant, number, instrument, price, quantity, volume,
// status and operation as given.
TDealLines Deal(const std::string& participant, const std::string& number, const std::string& instrument,
                const std::string& price, const std::string& quantity, const std::string& volume,
                const std::string& status, const std::string& operation)
{
    // The tests index rows by these positions, counted from 0: participant 2, number 3, instrument
    // 4, price 6, quantity 8, volume 9, status 10, operation 12.
    return {"-", "10:15:00", participant, number, instrument, "ACC1", price, "0", quantity, volume, status, "-",
            operation, "-", "нет"};
}

// A failed print is recorded but does not stop the test; PdfText then gives an empty text if there
// is no PDF to read.
QString Report(TFormDealSign& form, const TReportFolder& folder)
{
    const QString pdf = folder.Pdf("deals.pdf");
    EXPECT_TRUE(form.PrintToPdf(pdf));
    return PdfText(pdf);
}

} // namespace

TEST(DealSign, NumbersAreSignedAndReformattedByOperation)
{
    struct Case {
        const char *Operation, *Quantity, *Price, *Volume;
    };
    // A sale takes the minus on the quantity and a purchase on the volume. LinesWith matches parts
    // of a line, so an unsigned figure would also match a signed one; the signed figure in each
    // case is what tells the two apart.
    const Case cases[] = {
        {"Продажа", "-1 000", "5.0000", "5 000.00"},
        {"Покупка", "1 000", "5.0000", "-5 000.00"},
    };
    for (const Case& c : cases) {
        TReportFolder folder;
        TFormDealSign form;
        // The file's plain 5, 1000 and 5000 must come out with four decimals for the price,
        // grouped thousands for the quantity, and two decimals for the volume.
        form.LoadReport(1, 1, folder.Received("r1", {Deal("FIRM", "77", "KZTK", "5", "1000", "5000", "ОК", c.Operation)}));
        const QString text = Report(form, folder);
        EXPECT_EQ(LinesWith(text, {"77", "KZTK", c.Price, c.Quantity, c.Volume}).size(), 1u) << c.Operation << text.toStdString();
        // A report of one deal has a title of its own; the three deals of the next test get the
        // plural one.
        EXPECT_EQ(LinesWith(text, {"Он-лайн отчет по отдельной сделке"}).size(), 1u);
    }
}

TEST(DealSign, OnlyDealsInStatusOkAreTotalledAndMarket830ShowsThemAsConcluded)
{
    struct Case {
        int Market;
        const char *Shown, *Legend;
        bool SecondLegend;
    };
    // The same deals are loaded for both markets, so the shown status and the legend can differ
    // only through the market number.
    const Case cases[] = {
        {830, "СЗ", "Статус сделки: СЗ - сделка заключена", false},
        {1, "ОК", "Статус сделки: ОК - расчеты завершены", true},
    };
    for (const Case& c : cases) {
        TReportFolder folder;
        TFormDealSign form;
        form.LoadReport(c.Market, 3,
                        folder.Received("r2", {Deal("FIRM", "1", "AAA", "2", "10", "20", "ОК", "Покупка"),
                                               Deal("FIRM", "2", "AAA", "2", "5", "10", "ОжПод", "Покупка"),
                                               Deal("FIRM", "3", "BBB", "1", "7", "7", "ОтКон", "Продажа")}));
        const QString text = Report(form, folder);
        // Status ОК is replaced on market 830 only. The purchase of 10 for 20 prints its volume as
        // -20.00.
        EXPECT_EQ(LinesWith(text, {"1", "AAA", c.Shown, "2.0000", "10", "-20.00"}).size(), 1u) << c.Market;
        // A status other than ОК is shown as received on both markets.
        EXPECT_EQ(LinesWith(text, {"2", "AAA", "ОжПод"}).size(), 1u);
        // The total of AAA holds the deal in status OK alone; BBB totals nothing.
        EXPECT_EQ(LinesWith(text, {"Итого по инструменту:", "AAA", "10", "-20.00"}).size(), 1u) << text.toStdString();
        // BBB's only deal has status ОтКон, so its total line is still printed, but with zeros.
        EXPECT_EQ(LinesWith(text, {"Итого по инструменту:", "BBB", "0", "0.00"}).size(), 1u);
        EXPECT_EQ(LinesWith(text, {c.Legend}).size(), 1u);
        EXPECT_EQ(LinesWith(text, {"ОЖИДАНИЕ: ОжРас - расчетов"}).size(), c.SecondLegend ? 1u : 0u);
        EXPECT_EQ(LinesWith(text, {"Он-лайн отчет по сделкам"}).size(), 1u);
        EXPECT_EQ(LinesWith(text, {"SIGN LINE 10"}).size(), 1u);
        // The signature lines stand as received, under no caption of ours.
        EXPECT_TRUE(LinesWith(text, {"Подпись биржи удостоверяет"}).isEmpty());
        if (c.SecondLegend)
            PdfPageOnePng(folder.Pdf("deals.pdf"), "deal_sign_report");
    }
}

TEST(DealSign, RowsSortByParticipantInstrumentAndNumberAsTextWithTheMarkerTakenOff)
{
    TReportFolder folder;
    TFormDealSign form;
    // The text between the plus signs names the confirming participant, and what follows is the
    // trading participant: "+++CONF+++BETA" gives CONF and BETA. The rows arrive out of order on
    // purpose.
    form.LoadReport(1, 4,
                    folder.Received("r3", {Deal("+++CONF+++BETA", "999", "AAA", "1", "1", "1", "ОК", "Покупка"),
                                           Deal("+++CONF+++ALFA", "999", "BBB", "1", "1", "1", "ОК", "Покупка"),
                                           Deal("+++CONF+++BETA", "1000", "AAA", "1", "1", "1", "ОК", "Покупка"),
                                           Deal("+++CONF+++ALFA", "5", "AAA", "1", "1", "1", "ОК", "Покупка")}));
    std::vector<std::string> order;
    for (const auto& row : form.Rows())
        order.push_back(row[2] + "/" + row[4] + "/" + row[3]);
    // The key runs participant, instrument, number. Numbers compare as text, so 1000 comes before
    // 999 because "1" is less than "9".
    EXPECT_EQ(order, (std::vector<std::string>{"ALFA/AAA/5", "ALFA/BBB/999", "BETA/AAA/1000", "BETA/AAA/999"}));

    const QString text = Report(form, folder);
    EXPECT_EQ(LinesWith(text, {"Участник системы подтверждения:", "CONF"}).size(), 1u);
    EXPECT_EQ(LinesWith(text, {"Участник торгов:", "BETA"}).size(), 1u);
    // The search for 999 starts at BETA, since ALFA has a deal 999 of its own higher up.
    EXPECT_LT(text.indexOf("1000"), text.indexOf("999", text.indexOf("BETA")));

    // The sort file holds the rows in their order, each line ended by CR LF.
    std::ifstream sorted(Folders().DealSignFolder + "_sort", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(sorted)), {});
    // The first 14 bytes are "-" with CR LF (3), the time with CR LF (10) and the A of ALFA (1),
    // so the marker is already gone from the sorted file.
    EXPECT_EQ(bytes.substr(0, 14), "-\r\n10:15:00\r\nA");

    // An unmarked report after a marked one shows no confirming participant.
    form.LoadReport(1, 1, folder.Received("r4", {Deal("GAMMA", "1", "AAA", "1", "1", "1", "ОК", "Покупка")}));
    // The same form is used again, so a confirming participant left over from the load before
    // would show here.
    EXPECT_TRUE(LinesWith(Report(form, folder), {"Участник системы подтверждения:"}).isEmpty());
}

TEST(DealSign, ZeroDealsPrintTheHeadingsAndTheSummaryOnly)
{
    TReportFolder folder;
    TFormDealSign form;
    form.LoadReport(1, 0, folder.Received("r5", {}));
    const QString text = Report(form, folder);
    // The column headings do not depend on there being a row.
    EXPECT_EQ(LinesWith(text, {"Nn", "Счет", "Количество"}).size(), 1u);
    EXPECT_TRUE(LinesWith(text, {"Итого по инструменту:"}).isEmpty());
    EXPECT_EQ(LinesWith(text, {"SIGN LINE 1"}).size(), 2u); // lines 1 and 10
}

TEST(DealSign, BadInputIsRefusedOrShownAsAnErrorAndTheFileKeptUnderAPlainName)
{
    TReportFolder folder;
    TFormDealSign form;
    // Counts of 101 and -1 are refused with an exception, whatever the file holds.
    EXPECT_THROW(form.LoadReport(1, 101, folder.Received("r6", {})), Exception);
    EXPECT_THROW(form.LoadReport(1, -1, folder.Received("r6", {})), Exception);
    // Two deals announced, one in the file.
    EXPECT_THROW(form.LoadReport(1, 3, folder.Received("r7", {Deal("F", "1", "A", "1", "1", "1", "ОК", "Покупка")})),
                 std::out_of_range);
    // A price that is no number stops the load, unlike the bad quantity below, which is kept in
    // its row as an error text.
    EXPECT_THROW(form.LoadReport(1, 1, folder.Received("r8", {Deal("F", "1", "A", "x", "1", "1", "ОК", "Покупка")})),
                 EConvertError);

    // A quantity that is no number shows as an error, not as the row before's.
    form.LoadReport(1, 2,
                    folder.Received("../../escape", {Deal("F", "1", "A", "1", "300", "1", "ОК", "Покупка"),
                                                     Deal("F", "2", "A", "1", "12x", "1", "ОК", "Покупка")}));
    EXPECT_EQ(form.Rows()[1][8], TFormDealSign::BadQuantityText("12x"));
    // Only the last part of the received name is used, so "../../escape" cannot lead out of the
    // report folder.
    EXPECT_EQ(form.SavedPath(), Folders().DealSignFolder + "escape");
    const QString text = Report(form, folder);
    // The bad row adds nothing to the total. Had it taken over the 300 of the row before, the
    // total would be 600.
    EXPECT_EQ(LinesWith(text, {"Итого по инструменту:", "300"}).size(), 1u);
}

// A deal report that cannot be loaded goes back to the letter layer, which
// shows letters' faults; the report forms show no box of their own.
TEST(DealSign, AReportThatCannotBeLoadedRaisesToTheLetterLayer)
{
    TReportFolder folder;
    // Declared before install, so the boxes are still alive when install is destroyed.
    TKeptBoxes boxes;
    THostInstall<TUserDialogs> install{SetUserDialogs, &boxes};
    TReportForms forms(nullptr);
    EXPECT_THROW(
        forms.DealReportArrived(1, 3, folder.Received("r9", {Deal("F", "1", "A", "1", "1", "1", "ОК", "Покупка")})),
        std::out_of_range);
    EXPECT_TRUE(boxes.Texts.empty());
    // A failed load must not leave a half-filled form behind as the last report.
    EXPECT_EQ(forms.LastDealReport(), nullptr);
}

TEST(DealSign, TheInterfaceLanguageIsRestoredAfterEveryReport)
{
    TReportFolder folder;
    TFormDealSign form;
    // The setting is shared by the whole process. The report prints in Russian whatever it says,
    // so loading and printing must put back the value they found.
    TextSettings().LanguageRus = 0;
    form.LoadReport(1, 1, folder.Received("r9", {Deal("F", "1", "A", "1", "1", "1", "ОК", "Покупка")}));
    Report(form, folder);
    EXPECT_EQ(TextSettings().LanguageRus, 0);
    // Throws in the middle of printing, to show that the language is put back on the way out of an
    // exception too.
    form.QuickRep1.PageHeader->BeforePrint = [] () -> bool { throw std::runtime_error("printing failed"); };
    EXPECT_THROW(form.PrintToPdf(folder.Pdf("failed.pdf")), std::runtime_error);
    EXPECT_EQ(TextSettings().LanguageRus, 0);
    // Puts Russian back for the tests that run after this one.
    TextSettings().LanguageRus = 1;
}

TEST(DealSign, ASignatureNotCheckedForWantOfTheExchangeCaSaysSoInTheReportsLanguage)
{
    // No SSL logon here has pinned the exchange's CA.
    TReportFolder folder;
    TFormDealSign form;
    TextSettings().LanguageRus = 0;
    // Fixes the English wording first, so that the Russian line found below proves the report does
    // not follow the interface language.
    EXPECT_EQ(Str(918), "Not checked: no exchange CA");
    form.LoadReport(1, 1, folder.Received("r10", {Deal("F", "1", "A", "1", "1", "1", "ОК", "Покупка")}));
    EXPECT_EQ(form.SignState(), TSignState::NoExchangeCa);
    const QString text = Report(form, folder);
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(LinesWith(text, {"Подпись VELT:", "Не проверена: нет ЦС биржи"}).size(), 1u) << text.toStdString();
    // A signature that could not be checked must not be reported as a wrong one.
    EXPECT_TRUE(LinesWith(text, {"Не верна"}).isEmpty());
}

}  // namespace
}  // namespace deal_sign_test
