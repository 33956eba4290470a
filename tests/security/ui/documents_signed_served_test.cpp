// A document from the exchange, end to end with the real signers: fetched
// section by section from the local trading server by the logged-on
// workstation, its exchange signature checked with the certificate the
// server sends, the stamped copy viewed, and the user's countersignature
// (signature 2) sent back, where the server checks it with the user's
// certificate on its own.
#include "platform/host_slot.h"
#include "support/pdf_to_text.h"
#include "support/recorded_desktop.h"
#include "support/sign_reference.h"
#include "signatures_served.h"
#include "support/fake_file_server.h"
#include "support/syslog_capture.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/values/date_time.h"
#include "core/values/tdatetime.h"
#include "platform/codepage.h"
#include "records/firm/firm.h"
#include "security/pdf.h"
#include "security/sign.h"
#include "security/ui/check_sign_pdf.h"
#include "security/ui/documents_windows.h"
#include "security/ui/pdf_viewer.h"

#include <QCalendarWidget>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace documents_signed_served_test {
namespace {

namespace {

using Desktop = TRecordedDesktop;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string PdfText(const std::string& pdf, int page) { return PdfToText(pdf, page, "-layout"); }

class DocumentsSignedServed : public SignaturesServed {
protected:
    void SetUp() override
    {
        SignaturesServed::SetUp();
        PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
        TFIncomingDocPDF::SetSignOfferDelay(0);
    }
    void TearDown() override
    {
        TFIncomingDocPDF::SetSignOfferDelay(3000);
        SignaturesServed::TearDown();
    }
    bool Wait(const std::function<bool()>& done)
    {
        return WaitFor([&] {
            Tick();
            return done();
        });
    }
    FakeFileServer files{server};
};

TEST_F(DocumentsSignedServed, ADocumentIsFetchedCheckedStampedAndCountersigned)
{
    LogOn();
    Today();
    // The user may sign: a trader of a known firm, with the key the SSL
    // session would have handed over.
    TItemGroup* users = TItemGroup::Find(5);
    users->Add(new TSignerUser(101, users, "demo", W1251("Иван Петров"), 11));
    auto* firm = static_cast<TFirm*>(TItemReg::NewItem(34, 11, TItemGroup::Find(4)));
    firm->Nick = "OWNFIRM";
    TItemGroup::Find(4)->Add(firm);
    Session().CurUserFirmID = 11;
    const std::string base = dir.path().toStdString() + "/";
    write(base + "demo.p8", Pki().UserKeyPkcs8("secret"));
    UserSigner().setup_private_key(base + "demo.p8", "secret");

    // The exchange's document and its signature file, made with its key.
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    char dashed[16], packed[16], dayFolder[16];
    std::snprintf(dashed, sizeof dashed, "%02d-%02d-%02d/", y % 100, m, d);
    std::snprintf(packed, sizeof packed, "%02d%02d%02d", d, m, y % 100);
    std::snprintf(dayFolder, sizeof dayFolder, "%02d-%02d-%04d/", d, m, y);
    const std::string serverFolder = std::string("docs_pdf/actual/_____/") + dashed;
    const std::string name = std::string("AIRFIRM___") + packed + ".pdf";
    const FakeBytes pdf = FakePdf({"Exchange report for the test"}, 30000);
    const std::string pdfText(pdf.begin(), pdf.end());
    write(base + "exchange/" + name, pdfText);
    write(base + "signer.pem", Pki().SignerKey);
    Sign exchange;
    exchange.setup_private_key(base + "signer.pem", "");
    exchange.set_user(ServerSignNick, "", "");
    const std::string exchangeSign = FileText(exchange.do_sign_file_long(base + "exchange/" + name, 1));
    files.AddFile(serverFolder, name, pdf);
    files.AddSignature(name, "sign_1_" + name, FakeBytes(exchangeSign.begin(), exchangeSign.end()));
    {
        std::lock_guard lock(mutex);
        served = Pki().SignerCert;
    }

    Desktop desktop;
    THostInstall<TUserDialogs> desktopInstall{SetUserDialogs, &desktop};
    TFCheckSignPDF checkSign{nullptr};
    TDocumentsWindows windows{nullptr, checkSign};
    THostInstall<TDocumentsHost> windowsInstall{SetDocumentsHost, &windows};

    // Fetched section by section through the workstation's own session.
    TFServerFilesPDF& serverWindow = windows.ServerFiles;
    serverWindow.show();
    serverWindow.BitBtnRefreshClick();
    ASSERT_TRUE(Wait([&] { return serverWindow.ListBoxFilesNames->count() == 1; }));
    serverWindow.ListBoxFilesNames->setCurrentRow(0);
    serverWindow.BitBtnGetClick();
    const std::string local = Folders().IncomingPdfFolder + dayFolder + name;
    ASSERT_TRUE(Wait([&] { return std::filesystem::exists(Folders().IncomingPdfFolder + dayFolder + "sign_1_" + name); }));
    // The question about the received file comes after its letter: No.
    ASSERT_TRUE(Wait([&] { return !desktop.texts.empty(); }));
    EXPECT_EQ(FileText(local), pdfText);
    const size_t sections = (pdf.size() + 9999) / 10000;
    const std::vector<std::string> events = files.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("section ", 0) == 0; }),
              long(sections));
    serverWindow.hide();

    // Viewed: the exchange's signature checked TRUE with the served
    // certificate, the copy stamped, and Yes countersigns.
    TFIncomingDocPDF& incoming = windows.IncomingDocs;
    incoming.FileMonthCalendar->setSelectedDate(QDate(y, m, d));
    incoming.FileMonthCalendarClick();
    ASSERT_EQ(incoming.ListBoxFilesNames->count(), 1);
    incoming.ListBoxFilesNames->setCurrentRow(0);
    desktop.answer = IDYES;
    SysLogCapture log;
    incoming.BitBtnViewClick();
    const std::string copy = Folders().SignedPdfFolder + PdfDateFolder(name) + "/" + name;
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_TRUE(Wait([&] { return incoming.Viewer->FileName() == copy; }));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "check_sign_long: exchange sign of document " + local + ": TRUE."),
              log.lines.end())
        << ::testing::PrintToString(log.lines);
    const std::string stamp = PdfText(copy, 2);
    EXPECT_NE(stamp.find("User nick: VELT"), std::string::npos) << stamp;
    EXPECT_NE(stamp.find("Подпись: ВЕРНА"), std::string::npos) << stamp;

    // The countersignature reaches the server as signature 2 (sub-operation
    // 17), and the server's own check of it passes under the user's
    // certificate; the same block does not sign a changed document.
    ASSERT_TRUE(Wait([&] { return files.WaitForEvent("image 17 sign_2_" + name, std::chrono::milliseconds(1)); }));
    const std::vector<FakeSentImage> images = files.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].SubOperation, 17);
    const std::string countersign(images[0].Bytes.begin(), images[0].Bytes.end());
    EXPECT_EQ(countersign, FileText(Folders().IncomingPdfFolder + dayFolder + "sign_2_" + name));
    EXPECT_NE(countersign.find("User nick: demo"), std::string::npos);
    EXPECT_TRUE(signref::VerifyFileBlock(Pki().UserCert, countersign, pdfText));
    EXPECT_FALSE(signref::VerifyFileBlock(Pki().UserCert, countersign, pdfText + " "));
    EXPECT_FALSE(signref::VerifyFileBlock(Pki().SignerCert, countersign, pdfText));
    // The certificate that checked the exchange's signature was asked of
    // the server under the exchange's nick.
    std::lock_guard lock(mutex);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].substr(0, 9), "exchange ");
}

} // namespace

}  // namespace
}  // namespace documents_signed_served_test
