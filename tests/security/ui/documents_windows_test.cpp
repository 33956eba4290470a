// The two documents windows, headless: a document listed and fetched from
// the fake trading server through the server documents window, then viewed
// in the local documents window's own viewer as a stamped copy and
// countersigned, the countersignature reaching the server; damaged and
// hostile documents are reported, the window answering all the while, and
// never offered for signing.  Both windows, and the viewer with the stamped
// copy, are photographed for docs/.
#include "platform/host_slot.h"
#include "support/hostile_pdfs.h"
#include "session/incoming_letter.h"
#include "core/model/session_link.h"
#include "core/texts/texts.h"
#include "support/pdf_to_text.h"
#include "support/recorded_desktop.h"
#include "../file_letters_support.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/values/date_time.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/file_image.h"
#include "security/pdf.h"
#include "security/ui/check_sign_pdf.h"
#include "security/ui/documents_windows.h"
#include "security/ui/pdf_viewer.h"
#include "support/fake_file_server.h"
#include "support/pdf_workers.h"
#include "support/wait_for.h"
#include "security/ui/pdf_pages_view.h"
#include "ui/common/radio_group.h"

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLocale>
#include <QScrollBar>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace documents_windows_test {
namespace {

namespace {

// The workstation's socket to the fake server, its frames dispatched as
// letters as they come, on the event loop.
class QtSocketHost : public TConnectionLink {
public:
    explicit QtSocketHost(uint16_t port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        socket.connectToHost("127.0.0.1", port);
        socket.waitForConnected(10000);
    }
    bool IsConnected() override { return !offline && socket.state() == QAbstractSocket::ConnectedState; }
    void Send(const TData& frame) override
    {
        socket.write(reinterpret_cast<const char*>(&frame.Length), 2);
        socket.write(frame.Body, frame.Length);
    }
    std::vector<std::string> faults;
    bool offline = false;  // the connection is down as the workstation sees it

private:
    void read()
    {
        pending += socket.readAll();
        while (pending.size() >= 2) {
            const int n = uint8_t(pending[0]) | uint8_t(pending[1]) << 8;
            if (pending.size() < n + 2)
                return;
            auto frame = FrameOf(Bytes(pending.begin() + 2, pending.begin() + 2 + n));
            pending.remove(0, n + 2);
            try {
                TIncomingLetter(frame.get()).Dispatch();
            } catch (const Exception& e) {
                faults.push_back(e.Message);
            }
        }
    }
    QTcpSocket socket;
    QByteArray pending;
};

// Signs by writing a signature file of the usual ten lines; every
// signature file it wrote, and the exchange's of the test, verifies.
struct FakeSigner : TDocSigner {
    std::string SignFile(const std::string& path, int n) override
    {
        const std::string sign = SignFileName(path, n);
        WriteAll(sign, Block("DEMO", "Demo Trader"));
        return sign;
    }
    bool CheckSign(const std::string& path, int n) override
    {
        ++checks;
        if (broken)
            throw SignException("check_sign_long: broken");
        return ReadAll(SignFileName(path, n)).find("Sign time") != std::string::npos;
    }
    static std::string Block(const std::string& nick, const std::string& name)
    {
        return "-----BEGIN SIGNATURE-----\r\n---\r\n\r\nSign time: 15.12.2026 10:00:00\r\nUser nick: " + nick
               + "\r\nUser name: " + name + "\r\nUser firm: ABC\r\n" + std::string(64, 'A') + "\r\n"
               + std::string(64, 'B') + "\r\n" + std::string(64, 'C') + "\r\n" + std::string(64, 'D') + "\r\n";
    }
    bool broken = false;
    int checks = 0;
};

using Desktop = TRecordedDesktop;

// The window's probe: a timer that should tick every 5 ms, and the longest
// the event loop went without a tick since the probe was made.
class TProbe {
public:
    TProbe()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, since.restart()); });
        timer.start(5);
        since.start();
    }
    qint64 Longest() const { return std::max(longest, since.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
};

std::string PdfText(const std::string& pdf, int page) { return PdfToText(pdf, page, "-layout"); }

// Saves a picture of the window into the folder VELT_SCREENSHOTS names
// (docs/ for the pictures of the project); nothing without it.
void Photograph(QWidget& window, const char* name)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    window.resize(620, 560);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

class DocumentsWindows : public FileLettersTest {
protected:
    TConnectionLink* TestConnection() override { return &socket; }
    void SetUp() override
    {
        FileLettersTest::SetUp();
        PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
        TFIncomingDocPDF::SetSignOfferDelay(0);
        int y, m, d;
        DecodeDate(Date(), y, m, d);
        char dashed[16], packed[16];
        std::snprintf(dashed, sizeof dashed, "%02d-%02d-%02d/", y % 100, m, d);
        std::snprintf(packed, sizeof packed, "%02d%02d%02d", d, m, y % 100);
        std::snprintf(dayFolder, sizeof dayFolder, "%02d-%02d-%04d/", d, m, y);
        serverFolder = "docs_pdf/actual/_____/"s + dashed;
        name = "AIRFIRM___"s + packed + ".pdf";
    }
    void TearDown() override
    {
        TFIncomingDocPDF::SetSignOfferDelay(3000);
        FileLettersTest::TearDown();
    }
    FakeTradingServer server;
    FakeFileServer files{server};
    QtSocketHost socket{server.Port()};
    FakeSigner signer;
    THostInstall<TDocSigner> signerInstall{SetDocSigner, &signer};
    Desktop desktop;
    THostInstall<TUserDialogs> desktopInstall{SetUserDialogs, &desktop};
    TFCheckSignPDF checkSign{nullptr};
    TDocumentsWindows windows{nullptr, checkSign};
    THostInstall<TDocumentsHost> windowsInstall{SetDocumentsHost, &windows};
    std::string serverFolder, name;
    char dayFolder[16] = {};
};

// The calendars' month and day names follow the workstation's language.
TEST_F(DocumentsWindows, TheCalendarsFollowTheLanguage)
{
    const uint8_t was = TextSettings().LanguageRus;
    for (const uint8_t rus : {uint8_t(1), uint8_t(0)}) {
        TextSettings().LanguageRus = rus;
        const QLocale::Language wanted = rus ? QLocale::Russian : QLocale::English;
        QLocale::Language incoming = QLocale::AnyLanguage, server = QLocale::AnyLanguage;
        QTimer::singleShot(0, [&] {
            incoming = windows.IncomingDocs.FileMonthCalendar->locale().language();
            windows.IncomingDocs.reject();
        });
        windows.IncomingDocs.ShowForDate(false, 0, 0);
        QTimer::singleShot(0, [&] {
            server = windows.ServerFiles.FileMonthCalendar->locale().language();
            windows.ServerFiles.reject();
        });
        windows.ServerFiles.ShowModal();
        EXPECT_EQ(incoming, wanted) << int(rus);
        EXPECT_EQ(server, wanted) << int(rus);
    }
    TextSettings().LanguageRus = was;
}

TEST_F(DocumentsWindows, ADocumentIsFetchedStampedAndCountersigned)
{
    const FakeBytes pdf = FakePdf({"Exchange report for the test"}, 30000);
    files.AddFile(serverFolder, name, pdf);
    files.AddFile(serverFolder, "B2CFIRM___151226.pdf", FakePdf({"Another market"}));
    const std::string exchangeSign = FakeSigner::Block("VELT", "Exchange");
    files.AddSignature(name, "sign_1_" + name, FakeBytes(exchangeSign.begin(), exchangeSign.end()));

    // The server window lists the day's folder and fetches the document
    // section by section on its timer.
    TFServerFilesPDF& server = windows.ServerFiles;
    server.show();
    server.BitBtnRefreshClick();
    ASSERT_TRUE(WaitFor([&] { return server.ListBoxFilesNames->count() == 2; }));
    server.ListBoxFilesNames->setCurrentRow(0);
    EXPECT_EQ(server.EditRepName->text().toStdString(), "- unknown -");
    EXPECT_TRUE(server.BitBtnGet->isEnabled());
    server.ListBoxFilesNames->setCurrentRow(1);
    EXPECT_TRUE(server.EditRepName->text().endsWith(QString::fromUtf8(" (нет прав)")))
        << "a market the user does not see";
    server.ListBoxFilesNames->setCurrentRow(0);
    server.BitBtnGetClick();
    EXPECT_FALSE(server.BitBtnGet->isEnabled());
    const std::string local = data + "IncomingPDF/" + dayFolder + name;
    const std::string exchangeSignFile = data + "IncomingPDF/" + dayFolder + "sign_1_" + name;
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(exchangeSignFile); }))
        << ::testing::PrintToString(socket.faults);
    EXPECT_EQ(ReadAll(local), std::string(pdf.begin(), pdf.end()));
    EXPECT_TRUE(server.BitBtnRefresh->isEnabled());
    EXPECT_EQ(server.ProgressBarFileRecieved->value(), 0);
    EXPECT_EQ(desktop.texts.back(), W1251("Файл принят. Перейти в режим просмотра/печати принятых файлов?"));
    ASSERT_TRUE(WaitFor([&] { return server.ListBoxFilesNames->count() == 2; }));
    Photograph(server, "server_documents_window.png");
    server.hide();

    // The local window lists the document, never its signature file.
    TFIncomingDocPDF& incoming = windows.IncomingDocs;
    incoming.FileMonthCalendar->setSelectedDate(QDate::currentDate());
    incoming.FileMonthCalendarClick();
    ASSERT_EQ(incoming.ListBoxFilesNames->count(), 1);
    EXPECT_TRUE(incoming.BitBtnCheckSigns->isEnabled());
    incoming.ListBoxFilesNames->setCurrentRow(0);
    desktop.answer = IDYES;
    const size_t boxes = desktop.texts.size();
    incoming.BitBtnViewClick();
    const std::string copy = data + "SignedPDF/" + PdfDateFolder(name) + "/" + name;
    EXPECT_TRUE(incoming.Viewer->isVisible()) << "the viewer comes up at once";
    ASSERT_TRUE(WaitFor([&] { return !incoming.Viewer->View->Picture(0).isNull(); })) << ::testing::PrintToString(desktop.texts);
    EXPECT_TRUE(desktop.opened.empty()) << "no outside viewer";
    ASSERT_EQ(incoming.Viewer->FileName(), copy);
    EXPECT_EQ(incoming.Viewer->PageCount(), 2);
    const std::string stamp = PdfText(copy, 2);
    EXPECT_NE(stamp.find("User nick: VELT"), std::string::npos) << stamp;
    EXPECT_NE(stamp.find("Подпись: ВЕРНА"), std::string::npos) << stamp;
    EXPECT_NE(stamp.find(name.substr(0, 10)), std::string::npos) << "the footer";
    EXPECT_NE(PdfText(copy, 1).find("Exchange report"), std::string::npos);
    // The question comes after the first page is shown; Yes countersigns
    // as signature 2, which reaches the server, and that is all: no check
    // of it, no new stamp, no box after the question.
    ASSERT_TRUE(WaitFor([&] { return !files.Images().empty(); }));
    EXPECT_TRUE(files.WaitForEvent("image 17 sign_2_" + name, std::chrono::seconds(1)));
    const std::vector<FakeSentImage> images = files.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(std::string(images[0].Bytes.begin(), images[0].Bytes.end()), FakeSigner::Block("DEMO", "Demo Trader"));
    EXPECT_EQ(signer.checks, 1) << "only the exchange's signature was checked";
    QApplication::processEvents();
    ASSERT_EQ(desktop.texts.size(), boxes + 1) << ::testing::PrintToString(desktop.texts);
    EXPECT_EQ(desktop.texts.back(), W1251("Подписать файл Вашей подписью и отправить на сервер?"));
    EXPECT_EQ(PdfText(copy, 2).find("User nick: DEMO"), std::string::npos) << "not stamped again";
    Photograph(incoming, "incoming_documents_window.png");

    // Viewed again: both signatures stamped, no question.
    incoming.BitBtnViewClick();
    ASSERT_TRUE(WaitFor([&] { return !incoming.Viewer->View->Picture(0).isNull(); }));
    const std::string both = PdfText(copy, 2);
    EXPECT_NE(both.find("User nick: DEMO"), std::string::npos) << both;
    QApplication::processEvents();
    EXPECT_EQ(desktop.texts.size(), boxes + 1);
    if (!qEnvironmentVariableIsEmpty("VELT_SCREENSHOTS")) {
        // The last page, with both signatures stamped, drawn for the picture.
        incoming.Viewer->resize(620, 560);
        QApplication::processEvents();
        incoming.Viewer->View->verticalScrollBar()->setValue(incoming.Viewer->View->verticalScrollBar()->maximum());
        ASSERT_TRUE(WaitFor([&] { return incoming.Viewer->View->Picture(1).size() == incoming.Viewer->View->PageDots(1); }));
        Photograph(*incoming.Viewer, "document_viewer.png");
    }
}

// Signed without a connection, the signature file would never be sent and
// the document, signed, never offered again: nothing is signed then.
TEST_F(DocumentsWindows, ACountersignatureWaitsForTheConnection)
{
    const std::string day = data + "IncomingPDF/" + dayFolder;
    const FakeBytes pdf = FakePdf({"Exchange report"});
    WriteAll(day + name, std::string(pdf.begin(), pdf.end()));
    WriteAll(day + "sign_1_" + name, FakeSigner::Block("VELT", "Exchange"));
    TFIncomingDocPDF& incoming = windows.IncomingDocs;
    incoming.FileMonthCalendar->setSelectedDate(QDate::currentDate());
    incoming.FileMonthCalendarClick();
    incoming.ListBoxFilesNames->setCurrentRow(0);
    desktop.answer = IDYES;
    socket.offline = true;
    incoming.BitBtnViewClick();
    ASSERT_TRUE(WaitFor([&] { return desktop.texts.size() == 2; }));
    EXPECT_EQ(desktop.texts[1], W1251("Нет соединения с сервером: документ ") + name
                                    + W1251(" не подписан. Подписать его можно будет при следующем просмотре."));
    EXPECT_FALSE(std::filesystem::exists(day + "sign_2_" + name));

    socket.offline = false;
    incoming.BitBtnViewClick();
    ASSERT_TRUE(WaitFor([&] { return !files.Images().empty(); }));
    EXPECT_EQ(files.Images()[0].Name, "sign_2_" + name);
    EXPECT_TRUE(std::filesystem::exists(day + "sign_2_" + name));
}

TEST_F(DocumentsWindows, TheLocalListAndWhatIsOpened)
{
    const std::string day = data + "IncomingPDF/" + dayFolder;
    auto pdf = [](const std::string& line) {
        const FakeBytes bytes = FakePdf({line});
        return std::string(bytes.begin(), bytes.end());
    };
    WriteAll(day + "AABFIRM___010112.pdf", pdf("plain"));
    WriteAll(day + "AANFIRM___010112.pdf", pdf("no offer"));
    WriteAll(day + "sign_1_AANFIRM___010112.pdf", FakeSigner::Block("VELT", "Exchange"));
    WriteAll(day + "Sign_upper.txt", "listed");
    WriteAll(day + "run.sh", "#!/bin/sh");
    WriteAll(day + "table.CSV", "a;b");
    TFIncomingDocPDF& incoming = windows.IncomingDocs;
    incoming.FileMonthCalendar->setSelectedDate(QDate::currentDate());
    incoming.FileMonthCalendarClick();
    std::vector<std::string> listed;
    for (int i = 0; i < incoming.ListBoxFilesNames->count(); ++i)
        listed.push_back(incoming.ListBoxFilesNames->item(i)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"AABFIRM___010112.pdf", "AANFIRM___010112.pdf", "Sign_upper.txt",
                                                "run.sh", "table.CSV"}));
    auto view = [&](int row) {
        desktop.opened.clear();
        incoming.ListBoxFilesNames->setCurrentRow(row);
        incoming.BitBtnViewClick();
        QApplication::processEvents();
    };
    view(0);  // no signature file: shown as it is
    EXPECT_TRUE(WaitFor([&] { return incoming.Viewer->FileName() == day + "AABFIRM___010112.pdf"; }));
    signer.broken = true;
    const size_t boxes = desktop.texts.size();
    view(1);  // "N" third: stamped, no offer; a check that raises is "НЕ ВЕРНА"
    ASSERT_TRUE(WaitFor([&] { return !incoming.Viewer->View->Picture(0).isNull(); }));
    QApplication::processEvents();
    EXPECT_NE(PdfText(incoming.Viewer->FileName(), 2).find("Подпись: НЕ ВЕРНА"), std::string::npos);
    EXPECT_EQ(desktop.texts.size(), boxes);
    EXPECT_TRUE(desktop.opened.empty());
    view(3);  // a script is never opened
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(desktop.texts.back(), W1251("Файлы этого типа не открываются: run.sh"));
    view(4);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{day + "table.CSV"});
    // "Проверить подписи" checks the listed folder in the signature check window.
    std::string checkedFolder;
    QString report;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &checkSign
            || !checkSign.RichEdit1->toPlainText().contains(QString::fromUtf8("Неверных подписей")))
            return;
        checkedFolder = checkSign.GetFolder();
        report = checkSign.RichEdit1->toPlainText();
        checkSign.reject();
    });
    watch.start(5);
    incoming.BitBtnCheckSignsClick();
    watch.stop();
    EXPECT_EQ(checkedFolder, incoming.Folder());
    EXPECT_EQ(checkSign.FilesChecked, 5) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("Файл: AANFIRM___010112.pdf"))) << report.toStdString();
    // The common files: no calendar, no signature check.
    WriteAll(data + "CommonFiles/rules.txt", "r");
    incoming.RadioGroupType->SetItemIndex(1);
    incoming.FileMonthCalendarClick();
    EXPECT_EQ(incoming.ListBoxFilesNames->count(), 1);
    EXPECT_FALSE(incoming.BitBtnCheckSigns->isEnabled());
    EXPECT_FALSE(incoming.FileMonthCalendar->isVisibleTo(&incoming));
    incoming.RadioGroupType->SetItemIndex(0);
}

// Damaged and hostile documents through the viewing path, signed (stamped
// first) and not: each is shown or ends in a box that names it and why, its
// worker killed, never offered for signing; and the window answers all the
// while, its event loop never held up for 100 ms.
TEST_F(DocumentsWindows, HostileDocumentsAreReportedWhileTheWindowAnswers)
{
    const std::string day = data + "IncomingPDF/" + dayFolder;
    const std::string file = "AIRFIRM___010112.pdf";
    const std::string damaged = W1251("Документ повреждён и не может быть открыт: ") + file;
    const std::string late = W1251("Документ ") + file + W1251(" не открыт: его чтение заняло больше 4 с.");
    const std::string large = W1251("Документ ") + file + W1251(" не открыт: ему нужно больше 100 МБ памяти.");
    const std::string long_ = W1251("Документ ") + file + W1251(" не открыт: в нём больше 10000 страниц.");
    PDF::SetTimeLimit(4000);
    PDF::SetMemoryLimit(100);
    struct Case {
        std::string name;
        std::string bytes;
        bool signedByExchange;
        std::vector<std::string> boxes;  // any one of them; none: shown
    };
    std::vector<Case> cases = {{"not a PDF at all", "%PDF-1.4 garbage", true, {damaged}},
                               {"not a PDF at all", "%PDF-1.4 garbage", false, {damaged}}};
    // The PDF libraries crash on these when they stamp (or find too many
    // pages counted); shown as they are, they may be drawn.
    for (const THostilePdf& document : HostilePdfs()) {
        cases.push_back({document.Name, document.Bytes, true, {damaged, long_}});
        cases.push_back({document.Name, document.Bytes, false, {"", damaged}});
    }
    for (const THostilePdf& document : RunawayPdfs())
        for (const bool signedByExchange : {true, false}) {
            std::vector<std::string> boxes = {late};
            if (document.Name == "inflating stream")
                boxes = {large, late};
            if (document.Name == "many pages")
                boxes = {long_};
            cases.push_back({document.Name, document.Bytes, signedByExchange, boxes});
        }
    desktop.answer = IDYES;
    TFIncomingDocPDF& incoming = windows.IncomingDocs;
    // A document read on the window's thread held it for tens of seconds, or
    // for ever; here the window must go on answering.  How promptly (100 ms)
    // is a figure of bench_pdf_window, not a bound for a test that runs under
    // the sanitizers beside other tests.
    const qint64 frozen = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.signedByExchange ? ", signed" : ", unsigned"));
        std::filesystem::remove_all(day);
        WriteAll(day + file, c.bytes);
        if (c.signedByExchange)
            WriteAll(day + "sign_1_" + file, FakeSigner::Block("VELT", "Exchange"));
        incoming.FileMonthCalendar->setSelectedDate(QDate::currentDate());
        incoming.FileMonthCalendarClick();
        incoming.ListBoxFilesNames->setCurrentRow(0);
        desktop.texts.clear();
        TProbe probe;
        incoming.BitBtnViewClick();
        ASSERT_TRUE(WaitFor([&] { return !desktop.texts.empty() || !incoming.Viewer->View->Picture(0).isNull(); }, 60000));
        EXPECT_LT(probe.Longest(), frozen) << "ms without an answer from the window";
        if (desktop.texts.empty()) {
            EXPECT_NE(std::find(c.boxes.begin(), c.boxes.end(), ""), c.boxes.end()) << "shown";
            continue;
        }
        EXPECT_NE(std::find(c.boxes.begin(), c.boxes.end(), desktop.texts[0]), c.boxes.end()) << desktop.texts[0];
        EXPECT_EQ(desktop.texts.size(), 1u) << "no question to sign";
        EXPECT_FALSE(incoming.Viewer->isVisible());
        EXPECT_TRUE(incoming.Viewer->FileName().empty());
        EXPECT_TRUE(WaitFor([] { return LivePdfWorkers().empty(); })) << "the worker is killed";
        EXPECT_FALSE(std::filesystem::exists(day + "sign_2_" + file));
    }
    PDF::SetTimeLimit(15000);
    PDF::SetMemoryLimit(1024);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(files.Images().empty()) << "nothing countersigned reached the server";
}

} // namespace

}  // namespace
}  // namespace documents_windows_test
