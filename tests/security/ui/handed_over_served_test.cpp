// A letter's handler that needs the user or an answer from the server hands
// the work over and ends: what it sent leaves at once, even with the timed
// requests a minute apart.  A signed deal report checks with the certificate
// it asks for; a downloaded document's receipt reaches the server before
// the user is asked about the received file; a transit order's arrival is
// asked about through the user interface once its letter is handled.
#include "platform/host_slot.h"
#include "support/fake_market.h"
#include "support/fake_record_layouts.h"
#include "support/recorded_desktop.h"
#include "signatures_served.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/values/date_time.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "security/sign.h"
#include "security/ui/check_sign_pdf.h"
#include "security/ui/documents_windows.h"
#include "security/ui/report_forms.h"
#include "settings/vars.h"

#include <QListWidget>

#include <cstdio>
#include <optional>

namespace handed_over_served_test {
namespace {

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class HandedOverServed : public SignaturesServed {
protected:
    void SetUp() override
    {
        SignaturesServed::SetUp();
        // A legal setting: the time request, which would carry whatever
        // waits, comes once a minute.
        form->Settings.UpdateTime = 60;
    }
    void TearDown() override
    {
        delete deals;
        SignaturesServed::TearDown();
    }
    TItemGroup* deals = nullptr;
};

TEST_F(HandedOverServed, ASignedDealReportChecksWithTheCertificateItAsksFor)
{
    LogOn();
    Today();
    {
        std::lock_guard lock(mutex);
        served = Pki().SignerCert;
    }
    // The exchange's report of one direct deal, signed with its key.
    const std::string base = dir.path().toStdString() + "/";
    write(base + "signer.pem", Pki().SignerKey);
    Sign exchange;
    exchange.setup_private_key(base + "signer.pem", "");
    exchange.set_user(ServerSignNick, "", "");
    std::string text;
    for (const char* line : {"-", "10:15:00", "OWNFIRM", "77", "KZTK", "ACC1", "5", "0", "1000", "5000", "ОК", "-",
                              "Продажа", "-", "нет"})
        text += codepage::Utf8ToCp866(line) + "\r\n";
    exchange.sign_text(text.data(), int(text.size()), 1);
    exchange.to_file(base + "report.txt");
    const std::string report = FileText(base + "report.txt");
    server.OnFrame([&](const FakeBytes& body) {
        std::vector<FakeFrame> out;
        if (body.size() > 4 && body[0] == 1 && body[1] == 23 && body[3] == 5) {
            FakeFrame f;
            f.Char(23).Char(5).Text("reports/").Text("deal_77");
            FakeBlob(f, FakeBytes(report.begin(), report.end()));
            f.Long(7001).Long(1);
            out.push_back(f);
        }
        return out;
    });

    TReportForms forms(form.get());
    THostInstall<TReportsHost> formsInstall{SetReportsHost, &forms};
    deals = new TItemGroup(9601, 14, nullptr);
    auto* deal = static_cast<TDirDeal*>(TItemReg::NewItem(TDirDeal::kObjType, 1, deals));
    deals->Add(deal);
    deal->Serial = 77;
    bool previewed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview || preview->objectName() != "ReportPreview")
            return;
        previewed = true;
        static_cast<QDialog*>(preview)->reject();
    });
    watch.start(5);

    // The clock stands: no timed request carries the certificate request.
    RequestDealReport(*deal);
    ASSERT_TRUE(WaitFor([&] { return previewed; }));
    EXPECT_EQ(forms.FormDealSign.SignState(), TSignState::Verified);
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(HandedOverServed, ADownloadedDocumentsReceiptLeavesBeforeTheUserIsAsked)
{
    FakeFileServer files{server};
    LogOn();
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    char dashed[16], packed[16];
    std::snprintf(dashed, sizeof dashed, "%02d-%02d-%02d/", y % 100, m, d);
    std::snprintf(packed, sizeof packed, "%02d%02d%02d", d, m, y % 100);
    const std::string name = std::string("AIRFIRM___") + packed + ".pdf";
    files.AddFile(std::string("docs_pdf/actual/_____/") + dashed, name, FakePdf({"Exchange report"}, 30000));

    // The question about the received file: the receipt is at the server
    // by then, whatever the clock does.
    struct TAsking : TRecordedDesktop {
        int ShowMessageBox(const std::string& text, const std::string& caption, int style) override
        {
            if (text.find(W1251("Файл принят.")) == 0)
                receiptFirst = Files->WaitForEvent("received " + Name, std::chrono::seconds(10));
            return TRecordedDesktop::ShowMessageBox(text, caption, style);
        }
        FakeFileServer* Files = nullptr;
        std::string Name;
        std::optional<bool> receiptFirst;
    } desktop;
    desktop.Files = &files;
    desktop.Name = name;
    THostInstall<TUserDialogs> desktopInstall{SetUserDialogs, &desktop};
    TFCheckSignPDF checkSign{nullptr};
    TDocumentsWindows windows{nullptr, checkSign};
    THostInstall<TDocumentsHost> windowsInstall{SetDocumentsHost, &windows};

    TFServerFilesPDF& serverWindow = windows.ServerFiles;
    serverWindow.show();
    serverWindow.BitBtnRefreshClick();
    const auto ticking = [&](const std::function<bool()>& done) {
        return WaitFor([&] {
            Tick();
            return done();
        });
    };
    ASSERT_TRUE(ticking([&] { return serverWindow.ListBoxFilesNames->count() == 1; }));
    serverWindow.ListBoxFilesNames->setCurrentRow(0);
    serverWindow.BitBtnGetClick();
    ASSERT_TRUE(ticking([&] { return desktop.receiptFirst.has_value(); }));
    EXPECT_TRUE(*desktop.receiptFirst);
    EXPECT_EQ(desktop.texts.back(), W1251("Файл принят. Перейти в режим просмотра/печати принятых файлов?"));
    serverWindow.hide();
}

TEST_F(HandedOverServed, ATransitsArrivalIsAskedAboutOnceItsLetterIsHandled)
{
    LogOn();
    Options().TranMsg = true;
    TRecordedDesktop desktop;
    desktop.answer = IDCANCEL;
    THostInstall<TUserDialogs> desktopInstall{SetUserDialogs, &desktop};
    namespace T = FakeTransitField;
    FakeRecord transit;
    transit.Gid = 10;
    transit.Id = 7300001;
    transit.ObjType = 82;
    transit.Fields = FakeCreateFields(FakeLayoutOf(82), {{T::Number, int64_t(transit.Id)},
                                                         {T::FromFirmID, int64_t(12)},
                                                         {T::ToFirmID, int64_t(11)},
                                                         {T::InstrID, int64_t(9)},
                                                         {T::Price, 99.5},
                                                         {T::Quantity, int64_t(10)}});
    session->CreateRecord(transit);
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return !desktop.texts.empty();
    }));
    EXPECT_EQ(desktop.texts, std::vector<std::string>{W1251("Пришел новый транзитный приказ!!!")});
    EXPECT_NE(TItemGroup::Find(10)->FindItem(transit.Id), nullptr);
    Options().TranMsg = false;
}

} // namespace

}  // namespace
}  // namespace handed_over_served_test
