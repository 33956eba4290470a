// A document fetched from the fake trading server section by section, with
// its signature file, over a real socket; hostile names from that server
// refused with nothing written outside the data folder; a file larger than
// the setting allows refused before a byte of it is kept.
#include "file_letters_support.h"
#include "session/incoming_letter.h"
#include "core/model/session_link.h"

#include "core/log/user_dialogs.h"
#include "core/log/msgbox.h"
#include "platform/codepage.h"
#include "security/documents_host.h"
#include "settings/vars.h"
#include "support/fake_file_server.h"
#include "support/frame_client.h"

#include <gtest/gtest.h>

namespace file_download_test {
namespace {

namespace {

// The workstation's side: frames to the server through the client's socket,
// frames from it dispatched as letters.
struct SocketHost : KeptFrames {
    explicit SocketHost(TFrameClient& c) : client(c) {}
    // Turns the frame into bytes with Written and sends them unchanged as the body of a FakeFrame.
    void Send(const TData& frame) override { client.Send(FakeFrame().Raw(Written(frame))); }
    TFrameClient& client;
};

// The window's timer, ticking as each section has been handled.
struct Window : TDocumentsHost {
    // Nothing runs by itself here: the flag only tells Pump whether to call NextSectionTick after
    // a frame.
    void StartSectionTimer() override { timer = true; }
    void StopSectionTimer() override { timer = false; }
    void DownloadEnded() override { ++ended; }
    bool timer = false;
    int ended = 0;
};

// Answers each box with No at once, so no test waits for a user, and keeps the texts so that tests
// can check how many boxes came and what they said.
struct Answer : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        texts.push_back(text);
        return IDNO;
    }
    std::vector<std::string> texts;
};

class FileDownload : public FileLettersTest {
protected:
    TConnectionLink* TestConnection() override { return &socket; }
    // Handles the server's frames until the condition holds (each frame
    // within the client's ten seconds).
    bool Pump(const std::function<bool()>& done)
    {
        // The condition is tested before each read, so a condition that already holds takes no
        // frame, and frames not yet read stay for the next Pump.
        while (!done()) {
            std::optional<FakeBytes> body = client.Next();
            if (!body)
                return false;
            auto frame = FrameOf(*body);
            try {
                TIncomingLetter(frame.get()).Dispatch();
            } catch (const Exception& e) {
                // A letter that throws does not end the pumping: its message is kept and the next
                // frame is read, so a test can wait for an exact number of refusals.
                faults.push_back(e.Message);
            }
            // Ticks only after the letter has been dispatched, so the next section is asked for
            // once the previous one has been handled.
            if (window.timer)
                FileRequests::NextSectionTick();
        }
        return true;
    }
    // The order of the members matters: files and client are built from server, socket from
    // client, and each install from the object it points to. Destruction runs in reverse, so the
    // installs go before window and answer.
    FakeTradingServer server;
    FakeFileServer files{server};
    TFrameClient client{server.Port()};
    SocketHost socket{client};
    Window window;
    THostInstall<TDocumentsHost> windowInstall{SetDocumentsHost, &window};
    Answer answer;
    THostInstall<TUserDialogs> answerInstall{SetUserDialogs, &answer};
    std::vector<std::string> faults;
};

TEST_F(FileDownload, ADocumentComesSectionBySectionWithItsSignature)
{
    // The date at the end of the server's folder decides the local one: 26-12-15 becomes
    // 15-12-2026 under IncomingPDF.
    const std::string folder = "docs_pdf/actual/_____/26-12-15/";
    const std::string name = "ABCFIRM___151226.pdf";
    const FakeBytes pdf = FakePdf({"Document for the test"}, 25000);
    files.AddFile(folder, name, pdf);
    files.AddSignature(name, "sign_1_" + name, FakeBytes{'S', 'I', 'G'});

    FileRequests::ProcFileList(folder);
    ASSERT_TRUE(Pump([] { return ServerFilesTransfer().getCount() == 1; }));
    EXPECT_EQ(ServerFilesTransfer().getLine(0), folder + name);

    // Set by the test before asking; the end of the download must clear it, as checked below.
    DocumentTransfer().DownloadInProgress = true;
    FileRequests::ProcGetFile(folder + name, RemoteFile::AskedType);
    const std::string local = data + "IncomingPDF/15-12-2026/" + name;
    const std::string sign = data + "IncomingPDF/15-12-2026/sign_1_" + name;
    // Waits for the signature file, not the document, so that both can be read afterwards.
    ASSERT_TRUE(Pump([&] { return std::filesystem::exists(sign); })) << ::testing::PrintToString(faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(ReadAll(local), std::string(pdf.begin(), pdf.end()));
    EXPECT_EQ(ReadAll(sign), "SIG");
    EXPECT_FALSE(DocumentTransfer().DownloadInProgress);
    EXPECT_EQ(window.ended, 1);
    // Three sections asked one after the other, then the receipt.
    const size_t sections = (pdf.size() + 9999) / 10000;
    std::vector<std::string> expected = {"list " + folder};
    // The first request carries 0 as the section count, as it is not known yet; later ones repeat
    // the count learned. For 25000 bytes, 34999 / 10000 gives 3 sections, asked as "0 0", "3 1"
    // and "3 2".
    for (size_t n = 0; n < sections; ++n)
        expected.push_back("section " + folder + name + " " + std::to_string(n ? sections : 0) + " "
                           + std::to_string(n));
    expected.push_back("received " + name);
    // Compares the whole sequence, so a repeated, missing or reordered request fails too.
    EXPECT_EQ(files.Events(), expected);
    EXPECT_EQ(answer.texts.size(), 1u);
}

TEST_F(FileDownload, HostileNamesWriteNothingOutsideTheDataFolder)
{
    const std::string folder = "docs_pdf/common/";
    for (const std::string name : {"..", "a\\b"})
        files.AddFile(folder, name, FakeBytes{'x'});
    files.AddFile(folder, "fine.txt", FakeBytes{'o', 'k'});
    // A step up to the parent, an absolute path and a backslash, all offered as signatures of a
    // document whose own name is acceptable.
    for (const std::string signName : {"../x", "/etc/x", "a\\b"})
        files.AddSignature("fine.txt", signName, FakeBytes{'S'});
    for (const std::string name : {"..", "a\\b", "fine.txt"}) {
        faults.clear();
        FileRequests::ProcGetFile(folder + name, RemoteFile::AskedType);
        // A bad document name gives one fault. fine.txt itself is accepted, but each of its three
        // signatures gives one.
        const size_t expectedFaults = name == "fine.txt" ? 3 : 1;
        ASSERT_TRUE(Pump([&] { return faults.size() == expectedFaults; })) << name;
        EXPECT_FALSE(ServerFilesTransfer().inProcess());
    }
    // Lists the whole temporary folder and not just data, so a file that escaped from data would
    // show up here.
    EXPECT_EQ(FilesUnder(dir.path().toStdString()), std::vector<std::string>{"data/CommonFiles/fine.txt"});
}

TEST_F(FileDownload, AFileLargerThanTheSettingIsRefusedWholeAndTheSessionGoesOn)
{
    const std::string folder = "docs_pdf/common/";
    // The options outlive this test, so the destructor puts 64 back even when an ASSERT leaves the
    // test early.
    struct Setting {
        Setting() { Options().MaxDocumentMB = 1; }
        ~Setting() { Options().MaxDocumentMB = 64; }
    } setting;
    // Sections of 10000 bytes: 104 of them fit in a megabyte, 105 may not.
    files.AddFile(folder, "fits.txt", FakeBytes(1040000, 'f'));
    // One byte more makes 105 sections, which could hold 1050000 bytes against the 1048576 of a
    // megabyte. The file is refused by that section count, though its real size would still fit.
    files.AddFile(folder, "big.txt", FakeBytes(1040001, 'b'));
    // A server that announces two thousand million sections.
    files.OverrideSections([&](const std::string& path, int32_t) -> std::optional<FakeFrame> {
        // Other paths get no override, so big.txt and fits.txt are served from the files added
        // above.
        if (path != folder + "huge.txt")
            return std::nullopt;
        FakeFrame f;
        // INT32_MAX sections of 10000 bytes come to about 21 million million bytes, far beyond 32
        // bits, so a size worked out in 32-bit arithmetic could wrap and pass the limit.
        f.Char(23).Char(15).Long(uint32_t(INT32_MAX)).Long(0).Long(1).Char(RemoteFile::AskedType).Text(path);
        FakeBlob(f, FakeBytes{'h'});
        return f;
    });
    struct Case {
        std::string name;
        // The refused files come first, so fits.txt arriving last shows that the session still
        // works after two refusals.
        bool kept;
    } cases[] = {{"big.txt", false}, {"huge.txt", false}, {"fits.txt", true}};
    for (const Case& c : cases) {
        answer.texts.clear();
        // The counter keeps growing over the cases, so the wait is for it to pass its value from
        // before this request.
        const int ended = window.ended;
        DocumentTransfer().DownloadInProgress = true;
        FileRequests::ProcGetFile(folder + c.name, RemoteFile::AskedType);
        ASSERT_TRUE(Pump([&] { return window.ended > ended; })) << c.name;
        // A file that is too large is told in a box and not thrown as an exception, unlike the
        // hostile names.
        EXPECT_TRUE(faults.empty()) << c.name << ": " << ::testing::PrintToString(faults);
        EXPECT_FALSE(DocumentTransfer().DownloadInProgress);
        EXPECT_FALSE(ServerFilesTransfer().inProcess());
        ASSERT_EQ(answer.texts.size(), 1u) << c.name;
        if (c.kept) {
            EXPECT_EQ(ReadAll(data + "CommonFiles/" + c.name).size(), 1040000u);
        } else {
            // The box text is in code page 1251, so the expected text is converted to it; the text
            // is turned into UTF-8 only for the failure message.
            EXPECT_EQ(answer.texts[0], W1251("Файл ") + c.name
                                           + W1251(" не принят: он больше допустимых 1 МБ (настройка MaxDocumentMB)."))
                << codepage::FromCp1251(answer.texts[0]).toStdString();
        }
    }
    EXPECT_EQ(FilesUnder(data), std::vector<std::string>{"CommonFiles/fits.txt"}) << "nothing partial";
}

} // namespace

}  // namespace
}  // namespace file_download_test
