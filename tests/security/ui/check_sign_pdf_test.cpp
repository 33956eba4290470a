// The signature check of a folder of documents: both signature files of
// every document, the coloured lines and the totals.
#include "support/test_pki.h"

#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "platform/host_slot.h"
#include "security/openssl_binding.h"
#include "security/sign.h"
#include "security/signer.h"
#include "security/ui/check_sign_pdf.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace check_sign_pdf_test {
namespace {

namespace {

// The PKI is built on the first call and shared by every later one, so the CA, the signer's
// certificate and its key belong together across the tests.
const TestPki& Pki()
{
    static const TestPki pki;
    return pki;
}

// Creates the missing parent folders first, because the stream would not open without them. An
// existing file is replaced, and binary mode keeps the bytes exactly as they were signed.
void Write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The server answers every certificate request at once with the exchange's.
struct TServedCertificate : TCertWaitHost {
    void WaitForCert(const std::string& nick, const std::string&) override
    {
        Asked.push_back(nick);
        // Delivered from inside the wait itself, so the check gets its certificate without a
        // server or an event loop.
        SignerCertificateArrived(File);
    }
    std::string File;
    std::vector<std::string> Asked;
};

// Keeps the text of each box and answers 1 at once; a real modal box would hold the test up.
struct TBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return 1;
    }
    std::vector<std::string> Texts;
};

class CheckSignPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibEay32().Load();
        LibSsl32().Load();
        Folders().ProtocolFolder = root + "/Protocol/";
        Write(Folders().ProtocolFolder + "trusted/ca.pem", Pki().CaCert);
        Session().ca_cert_filename = "ca.pem";
        Session().ts_cert_filename = "exchange.crt";
        const QDate d = QDate::currentDate();
        // Packed as year, month and day from the high bits down: 15.12.2026 gives 0x07EA0C0F.
        Session().ServerDate = d.year() << 16 | d.month() << 8 | d.day();
        // The hour sits above the two low bytes, so this is 10:00:00, the time the expected lines
        // show.
        Session().ServerTime = 10 << 16;
        served.File = root + "/exchange.crt";
        Write(served.File, Pki().SignerCert);
        Write(root + "/key.pem", Pki().SignerKey);
        exchange.setup_private_key(root + "/key.pem", "");
        exchange.set_user(ServerSignNick, "", "");
    }
    // The session values are global and would otherwise carry over into the next test.
    void TearDown() override { Session() = TSessionValues(); }
    // Makes signature 1 only, written beside the document; signature 2 stays missing unless a test
    // writes it.
    std::string Signed(const std::string& name, const std::string& bytes)
    {
        Write(docs + name, bytes);
        exchange.do_sign_file_long(docs + name, 1);
        return docs + name;
    }

    // Declaration order matters from here on: root and docs are built from tmp, and each host is
    // declared before its install, so it outlives it.
    QTemporaryDir tmp;
    const std::string root = tmp.path().toStdString();
    const std::string docs = root + "/Incoming/";
    Sign exchange;
    TServedCertificate served;
    THostInstall<TCertWaitHost> servedInstall{SetCertWaitHost, &served};
    TBoxes boxes;
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
};

TEST_F(CheckSignPdf, EachDocumentsTwoSignaturesAndTheTotals)
{
    Signed("a.pdf", "%PDF-1.4 first");
    const std::string b = Signed("b.pdf", "%PDF-1.4 second");
    // Replaced after signing, so the signature file still covers the old bytes and must fail.
    Write(b, "%PDF-1.4 changed");
    // A download still being written is not a document, here as in the list.
    Write(docs + "c.pdf.part", "%PDF-1.4 half");

    TFCheckSignPDF form;
    form.SetFolder(docs);
    form.resize(760, 300);
    form.show();
    form.FormActivate();
    EXPECT_EQ(form.FilesChecked, 2);
    EXPECT_EQ(form.Valid, 1);
    // Both documents lack signature 2, yet the total is 1: a missing signature is shown in red but
    // not counted as invalid.
    EXPECT_EQ(form.Invalid, 1);
    // One request for each signature 1 found; the absent signatures 2 ask for nothing.
    EXPECT_EQ(served.Asked, (std::vector<std::string>{"exchange", "exchange"}));
    const QStringList lines = form.RichEdit1->toPlainText().split('\n');
    const QStringList want = {
        QString::fromUtf8("Файл: a.pdf"),
        QString::fromUtf8(" -> Подпись 1: Подписано: VELT      Время: ") + QDate::currentDate().toString("dd.MM.yyyy")
            + QString::fromUtf8(" 10:00:00: ВЕРНА"),
        QString::fromUtf8(" -> Подпись 2: Отсутствует"),
        QString::fromUtf8("Файл: b.pdf"),
        QString::fromUtf8(" -> Подпись 1: Подписано: VELT      Время: ") + QDate::currentDate().toString("dd.MM.yyyy")
            + QString::fromUtf8(" 10:00:00: НЕ ВЕРНА"),
        QString::fromUtf8(" -> Подпись 2: Отсутствует"),
        " ",
        QString::fromUtf8("== Статистика: ================================================================="),
        QString::fromUtf8("== Проверено файлов:\t2"),
        QString::fromUtf8("== Верных подписей:    \t1"),
        QString::fromUtf8("== Неверных подписей:\t1"),
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(want[7].size(), 80);
    // Two documents and their two signature files make 4; the .part file is left out.
    EXPECT_EQ(form.GroupBox1->title(), QString::fromStdString(docs) + ": [4] ");
    // Green for the valid signature, red for the wrong and the missing one.
    QTextCursor c(form.RichEdit1->document()->findBlockByNumber(1));
    // A cursor's format is that of the character before it, so at the block's end it is the colour
    // of the verdict.
    c.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 128, 0));
    c = QTextCursor(form.RichEdit1->document()->findBlockByNumber(4));
    c.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));

    const QString picture = qEnvironmentVariable("VELT_CHECK_SIGN_SCREENSHOT");
    if (!picture.isEmpty())
        form.grab().save(picture);
}

TEST_F(CheckSignPdf, SignatureFilesAloneGiveTotalsOfNothing)
{
    Signed("a.pdf", "x");
    std::filesystem::remove(docs + "a.pdf");
    // With a.pdf gone, only sign_1_a.pdf and this file remain: the title counts 2, but there is no
    // document to check.
    Write(docs + "sign_2_a.pdf", "y");
    TFCheckSignPDF form;
    form.SetFolder(docs);
    form.FormActivate();
    EXPECT_EQ(form.FilesChecked + form.Valid + form.Invalid, 0);
    EXPECT_TRUE(form.RichEdit1->toPlainText().endsWith(QString::fromUtf8("== Неверных подписей:\t0")));
    EXPECT_EQ(form.GroupBox1->title(), QString::fromStdString(docs) + ": [2] ");
    // A folder holding only signature files does not count as empty, so no box comes up.
    EXPECT_TRUE(boxes.Texts.empty());

    std::filesystem::remove_all(docs);
    // The folder must exist but hold nothing; activating the same form again then reads it afresh
    // and reports it in one box.
    std::filesystem::create_directories(docs);
    form.FormActivate();
    EXPECT_EQ(boxes.Texts.size(), 1u);
}

} // namespace

}  // namespace
}  // namespace check_sign_pdf_test
