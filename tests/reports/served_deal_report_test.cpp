// A signed deal report end to end: asked for a deal of the deals window,
// answered by the local trading server with a file letter, loaded, checked,
// saved in the deal-report folder and shown in its preview.
#include "platform/host_slot.h"
#include "security/ui/report_forms.h"

#include "core/model/folders.h"
#include "core/options/op_list.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "security/file_letters.h"
#include "support/fake_file_server.h"
#include "support/served_main_form.h"
#include "reports/pdf_text.h"

#include <fstream>

namespace served_deal_report_test {
namespace {

namespace {

// The report the server sends: one direct deal, then the signature block.
std::string ReportText()
{
    const char* lines[] = {"-", "10:15:00", "OWNFIRM", "77", "KZTK", "ACC1", "5", "0", "1000", "5000", "ОК", "-",
                           "Продажа", "-", "нет"};
    std::string text;
    for (const char* line : lines)
        text += codepage::Utf8ToCp866(line) + "\r\n";
    for (int i = 1; i <= 10; ++i)
        text += "SIGN LINE " + std::to_string(i) + "\r\n";
    return text;
}

class ServedDealReport : public ::testing::Test, protected ServedMainForm {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            if (!TItemReg::Find(TDeal::kObjType))
                RegisterDealClasses();
            for (int type : {TDeal::kObjType, TDirDeal::kObjType, TRepoDeal::kObjType})
                if (TItemReg::FindProto(type)->OpList()->Count() == 0)
                    TItemReg::FindProto(type)->SetupOptions();
            return true;
        }();
        (void)registered;
        Serve(3);
        AnswerLogins();
        // A deal report request is answered with the report of one deal, its
        // file named with a folder part the workstation must not follow.
        server.OnFrame([this](const FakeBytes& body) {
            std::vector<FakeFrame> out;
            if (body.size() > 4 && body[0] == 1 && body[1] == 23 && body[3] == 5) {
                ++Requests;
                const std::string text = ReportText();
                FakeFrame f;
                f.Char(23).Char(5).Text("reports/").Text("../deal_77");
                FakeBlob(f, FakeBytes(text.begin(), text.end()));
                f.Long(7001).Long(1);
                out.push_back(f);
            }
            return out;
        });
    }
    void TearDown() override
    {
        delete deals;
        CloseForm();
    }

    std::atomic<int> Requests{0};
    TItemGroup* deals = nullptr;
};

} // namespace

TEST_F(ServedDealReport, ReceivedCheckedSavedAndShownInItsPreview)
{
    LogOn();
    TFileLetters letters;
    THostInstall<TFileLetterHost> lettersInstall(SetFileLetterHost, &letters);
    TReportForms forms(form.get());
    THostInstall<TReportsHost> formsInstall{SetReportsHost, &forms};
    deals = new TItemGroup(9601, 14, nullptr);
    auto* deal = static_cast<TDirDeal*>(TItemReg::NewItem(TDirDeal::kObjType, 1, deals));
    deals->Add(deal);
    deal->Serial = 77;
    deal->PartFirmName = "CPTY";

    // The preview is looked at, printed to PDF and closed.
    QString printed;
    int previews = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview || preview->objectName() != "ReportPreview")
            return;
        ++previews;
        const QString pdf = dir.filePath("served.pdf");
        forms.LastDealReport()->QuickRep1.PrintToPdf(pdf);
        printed = PdfText(pdf);
        static_cast<QDialog*>(preview)->reject();
    });
    watch.start(5);

    RequestDealReport(*deal);
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return previews == 1;
    })) << Requests;
    EXPECT_EQ(Requests, 1);
    EXPECT_EQ(forms.LastDealReport(), &forms.FormDealSign);
    // Kept under a plain name inside the deal-report folder.
    const std::string saved = Folders().DealSignFolder + "deal_77";
    EXPECT_EQ(forms.FormDealSign.SavedPath(), saved);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, ReportText());
    // A plain session on a workstation that holds no exchange CA: the
    // signature is not checked, which the report says rather than "wrong".
    EXPECT_EQ(forms.FormDealSign.SignState(), TSignState::NoExchangeCa);
    EXPECT_EQ(LinesWith(printed, {"Подпись VELT:", "Не проверена: нет ЦС биржи"}).size(), 1u) << printed.toStdString();
    EXPECT_TRUE(LinesWith(printed, {"Не верна"}).isEmpty());
    EXPECT_EQ(LinesWith(printed, {"77", "KZTK", "ACC1", "Продажа", "CPTY", "ОК", "5.0000", "-1 000", "5 000.00"}).size(),
              1u)
        << printed.toStdString();

    // The requested deal goes before its report arrives: no counterparty,
    // nothing read through the deal that went.
    RequestDealReport(*deal);
    deals->Remove(1, true);
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return previews == 2;
    }));
    EXPECT_EQ(LinesWith(printed, {"77", "KZTK", "ACC1", "Продажа", "-", "ОК"}).size(), 1u);
    EXPECT_TRUE(LinesWith(printed, {"CPTY"}).isEmpty());
}

}  // namespace
}  // namespace served_deal_report_test
