// The file-operation letters against bytes written out by hand: the
// requests the workstation sends, the section replies it stores, and the
// names from the server that must stay inside the data folder.
#include "file_letters_support.h"
#include "session/request.h"

#include "core/values/exceptions.h"
#include "security/file_image.h"

#include <gtest/gtest.h>

#include <optional>

namespace file_letters_test {
namespace {

namespace {

// Section `number` of `count` of the server file `path` with the bytes.
std::string Section(int32_t count, int32_t number, const std::string& path, const std::string& bytes,
                    std::optional<int32_t> length = std::nullopt)
{
    return C(15) + L(count) + L(number) + L(length.value_or(int32_t(bytes.size()))) + C(3) + T(path)
           + Blob(bytes);
}

class FileLetters : public FileLettersTest {};

TEST_F(FileLetters, RequestsCarryTheirValuesInOrder)
{
    FileRequests::ProcFileList("docs_pdf/common/");
    FileRequests::ProcGetFile("docs_pdf/common/a.pdf", 3);
    TRequest().ProcFileReceived("a.pdf");
    TRequest().ProcSendFilePart("F____1", 5001, 1, "z", 1);
    TRequest().GetCert("VELT", "15.03.2012 10:00:00");
    TRequest().ProcTransitReport(77);
    ASSERT_EQ(host.sent.size(), 6u);
    // 13: the folder.
    EXPECT_EQ(host.sent[0], B("\x01\x17\x01\x0D\x15" "docs_pdf/common/\0"s));
    // 14: the path, type 3, section count 0 and number 0 of a fresh download.
    EXPECT_EQ(host.sent[1], B("\x01\x17\x01\x0E\x1A" "docs_pdf/common/a.pdf\0" "\x01\x03"
                              "\x00\x00\x00\x00\x00" "\x00\x00\x00\x00\x00"s));
    // 16: the name.
    EXPECT_EQ(host.sent[2], B("\x01\x17\x01\x10\x0A" "a.pdf\0"s));
    // 20: name, total size 5001, piece number 1, the blob of one byte.
    EXPECT_EQ(host.sent[3], B("\x01\x17\x01\x14\x0B" "F____1\0" "\x00\x89\x13\x00\x00" "\x00\x01\x00\x00\x00"
                              "\x00\x01\x00\x00\x00" "\x06z"s));
    // 10: the nick and the time with its first blank as "-".
    EXPECT_EQ(host.sent[4], B("\x01\x17\x01\x0A\x09VELT\0" "\x18" "15.03.2012-10:00:00\0"s));
    // 19: the transit's number.
    EXPECT_EQ(host.sent[5], B("\x01\x17\x01\x13\x00\x4D\x00\x00\x00"s));
}

TEST_F(FileLetters, EmptyImagesAndNegativePiecesSendNothing)
{
    EXPECT_THROW(TRequest().ProcSendFilePart("x", 1, 0, "", -1), EPacketBadBody);
    EXPECT_THROW(TRequest().GetCert("VELT", "no-blank"), std::out_of_range);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(FileLetters, TheDocumentSignatureGoesAsAnImage)
{
    WriteAll(data + "IncomingPDF/15-03-2012/sign_2_ABCFIRM___150312.pdf", "SIG");
    FileRequests::ProcSendDocSign(data + "IncomingPDF/15-03-2012/sign_2_ABCFIRM___150312.pdf");
    ASSERT_EQ(host.sent.size(), 1u);
    const std::string folder = data + "IncomingPDF/15-03-2012/";
    EXPECT_EQ(host.sent[0], B("\x01\x17\x01\x11"s + T(folder) + T("sign_2_ABCFIRM___150312.pdf") + Blob("SIG")));
}

TEST_F(FileLetters, SectionsAreAskedAndStoredInOrder)
{
    const std::string path = "docs_pdf/actual/FIRM_/12-03-15/ABCFIRM___150312.pdf";
    FileRequests::ProcGetFile(path, 3);
    Receive(Section(2, 0, path, "first,"));
    EXPECT_TRUE(ServerFilesTransfer().inProcess());
    EXPECT_EQ(FileRequests::NextSectionTick(), 50);
    EXPECT_EQ(FileRequests::NextSectionTick(), -1) << "no new section, no second request";
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1], B("\x01\x17\x01\x0E"s + T(path) + C(3) + L(2) + L(1)));
    Receive(Section(2, 1, path, "second"));
    EXPECT_FALSE(ServerFilesTransfer().inProcess());
    EXPECT_EQ(ReadAll(data + "IncomingPDF/15-03-2012/ABCFIRM___150312.pdf"), "first,second");
    // The receipt names the file.
    EXPECT_EQ(host.sent.back(), B("\x01\x17\x01\x10"s + T("ABCFIRM___150312.pdf")));
    EXPECT_EQ(FilesUnder(data), std::vector<std::string>{"IncomingPDF/15-03-2012/ABCFIRM___150312.pdf"});
}

TEST_F(FileLetters, FilesLandInTheFolderOfTheirServerPath)
{
    struct Case {
        std::string path, local;
    } cases[] = {
        {"docs_pdf/common/c.txt", "CommonFiles/c.txt"},
        {"docs_pdf/COMMON/c2.txt", "CommonFiles/c2.txt"},
        {"docs_pdf/Common/c3.txt", "CommonFiles/c3.txt"},
        {"docs_pdf/dist/client.zip", "DistFiles/client.zip"},
        {"docs_pdf/actual/F/x/ABCFIRM___150312.pdf", "IncomingPDF/15-03-2012/ABCFIRM___150312.pdf"},
    };
    for (const Case& c : cases) {
        FileRequests::ProcGetFile(c.path, 3);
        Receive(Section(1, 0, c.path, c.path));
        EXPECT_EQ(ReadAll(data + c.local), c.path) << c.path;
    }
}

TEST_F(FileLetters, AOneSectionFileReplacesTheOlderOneOnlyWhenComplete)
{
    const std::string path = "docs_pdf/common/c.txt";
    WriteAll(data + "CommonFiles/c.txt", "an older and longer file");
    FileRequests::ProcGetFile(path, 3);
    Receive(Section(1, 0, path, "new"));
    EXPECT_EQ(ReadAll(data + "CommonFiles/c.txt"), "new");
    // A download that breaks off keeps the older file whole.
    FileRequests::ProcGetFile(path, 3);
    Receive(Section(2, 0, path, "half"));
    try {
        Receive(Section(2, 2, path, "wrong"));
        ADD_FAILURE();
    } catch (const IOFileException& e) {
        EXPECT_EQ(e.Message, "RemoteFile.recievedSection: psectionnum != sectionnum");
    }
    EXPECT_EQ(ReadAll(data + "CommonFiles/c.txt"), "new");
    EXPECT_EQ(FilesUnder(data + "CommonFiles"), std::vector<std::string>{"c.txt"});
}

TEST_F(FileLetters, ABadSectionIsRefusedAndTheNextDownloadStartsClean)
{
    const std::string path = "docs_pdf/common/c.txt";
    struct Case {
        std::string reply;
        std::string error;
    } cases[] = {
        {Section(1, 0, path, std::string(10001, 'x')), "RemoteFile.recievedSection: section of 10001 bytes exceeds 10000"},
        {Section(3, 1, path, "x"), "RemoteFile.recievedSection: psectioncnt != sectioncnt"},
        {Section(1, 0, "docs_pdf/common/other.txt", "x"), "RemoteFile.check: filenamefull != pfilenamefull"},
        {Section(1, 0, path, "", -5), "Negative blob length in class TPacket"},
    };
    for (const Case& c : cases) {
        DocumentTransfer().DownloadInProgress = true;
        FileRequests::ProcGetFile(path, 3);
        try {
            Receive(c.reply);
            ADD_FAILURE() << "no fault: " << c.error;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.error);
        }
        EXPECT_FALSE(ServerFilesTransfer().inProcess()) << c.error;
        EXPECT_FALSE(DocumentTransfer().DownloadInProgress) << c.error;
        EXPECT_TRUE(FilesUnder(data).empty()) << c.error;
    }
    // The section of 10000 bytes is the largest one held.
    FileRequests::ProcGetFile(path, 3);
    Receive(Section(1, 0, path, std::string(10000, 'y')));
    EXPECT_EQ(ReadAll(data + "CommonFiles/c.txt").size(), 10000u);
    // No download: the reply is refused.
    try {
        Receive(Section(1, 0, path, "x"));
        ADD_FAILURE();
    } catch (const IOFileException& e) {
        EXPECT_EQ(e.Message, "RemoteFile.recievedSection: inprocess == false");
    }
}

TEST_F(FileLetters, AnotherFileWhileOneIsFetchedSendsNothingAndTheFirstGoesOn)
{
    FileRequests::ProcGetFile("docs_pdf/common/a.txt", 3);
    Receive(Section(2, 0, "docs_pdf/common/a.txt", "a"));
    const size_t sent = host.sent.size();
    try {
        FileRequests::ProcGetFile("docs_pdf/common/b.txt", 3);
        ADD_FAILURE();
    } catch (const IOFileException& e) {
        EXPECT_EQ(e.Message, "RemoteFile.check: filenamefull != pfilenamefull");
    }
    EXPECT_EQ(host.sent.size(), sent);
    FileRequests::ProcGetFile("docs_pdf/common/a.txt", 3);
    Receive(Section(2, 1, "docs_pdf/common/a.txt", "b"));
    EXPECT_EQ(ReadAll(data + "CommonFiles/a.txt"), "ab");
}

TEST_F(FileLetters, NamesFromTheServerStayPlainNamesInTheirFolder)
{
    // Signature files (sub-operation 16 from the server).
    for (const std::string& name : {"../x"s, "/etc/x"s, "a\\b"s, "sign_1_AB/../../../x"s, ".."s, "sign_1_ABCFIRM\\_150312.pdf"s,
                              "sign_1_A15032024\nesc4.pdf"s, "sign_1_A15032024\r.pdf"s,
                              std::string("sign_1_A1503\0" "2024.pdf", 21), "sign_1_A15032024\x7f.pdf"s}) {
        EXPECT_THROW(Receive(C(16) + T("docs/") + T(name) + Blob("SIG")), IOFileException) << name;
    }
    // Section replies whose path ends in no plain name.
    for (const std::string& path : {"docs_pdf/common/a\\b"s, "docs_pdf/common/.."s, "docs_pdf/common/"s}) {
        FileRequests::ProcGetFile(path, 3);
        EXPECT_THROW(Receive(Section(1, 0, path, "x")), IOFileException) << path;
        EXPECT_FALSE(ServerFilesTransfer().inProcess());
    }
    EXPECT_TRUE(FilesUnder(dir.path().toStdString()).empty());
    // A proper signature file lands in the document's dated folder.
    Receive(C(16) + T("docs/") + T("sign_1_ABCFIRM___150312.pdf") + Blob("SIG"));
    EXPECT_EQ(FilesUnder(data), std::vector<std::string>{"IncomingPDF/15-03-2012/sign_1_ABCFIRM___150312.pdf"});
}

TEST_F(FileLetters, UnknownSubOperationsAndOutgoingLettersRaise)
{
    try {
        Receive(C(99));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Unknown incoming file operation.");
    }
    // The count of files left changes nothing.
    Receive(C(21) + L(4));
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(FileLetters, VersionTexts)
{
    EXPECT_EQ(TFileLetters::VersionText(1105), "1.10.5");
    EXPECT_EQ(TFileLetters::VersionText(1104), "1.10.4");
    EXPECT_EQ(TFileLetters::VersionText(110), "1.10.");
}

TEST_F(FileLetters, ListsReplaceTheListAndTheLibraryKeepsItsOwnState)
{
    Receive(C(13) + L(2) + T("docs_pdf/common/a.txt") + T("docs_pdf/common/b.txt"));
    EXPECT_EQ(ServerFilesTransfer().getCount(), 2);
    Receive(C(13) + L(0));
    EXPECT_EQ(ServerFilesTransfer().getCount(), 0);
    EXPECT_THROW(Receive(C(13) + L(-1)), IOFileException);

    // The library asks for a day's documents while the user fetches a file.
    Session().ServerDate = (2012 << 16) | (3 << 8) | 15;
    FileRequests::ProcGetFile("docs_pdf/common/u.txt", 3);
    Receive(Section(2, 0, "docs_pdf/common/u.txt", "user "));
    host.sent.clear();
    FileRequests::ProcAskFiles((2012 << 16) | (3 << 8) | 14);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], B("\x01\x17\x01\x0D"s + T("docs_pdf/arhive/_____/12-03-14/")));
    EXPECT_EQ(Session().AskedFilesStatus, 1);
    // 101 names: the first 100 are kept and fetched one after the other.
    std::string list = C(13) + L(101);
    for (int i = 0; i < 101; ++i) {
        std::string code = "ABC" + std::to_string(i);
        code.resize(10, '_');
        list += T("docs_pdf/arhive/_____/12-03-14/" + code + "140312.pdf");
    }
    Receive(list);
    EXPECT_EQ(AskedFiles().Count, 100);
    EXPECT_EQ(AskedFiles().Next, 1);
    const std::string first = "docs_pdf/arhive/_____/12-03-14/ABC0______140312.pdf";
    EXPECT_EQ(host.sent.back(), B("\x01\x17\x01\x0E"s + T(first) + C(3) + L(0) + L(0)));
    // The library's section is asked again at once; the user's download
    // goes on untouched between them.
    Receive(Section(2, 0, first, "lib "));
    EXPECT_EQ(host.sent.back(), B("\x01\x17\x01\x0E"s + T(first) + C(3) + L(2) + L(1)));
    FileRequests::ProcGetFile("docs_pdf/common/u.txt", 3);
    Receive(Section(2, 1, "docs_pdf/common/u.txt", "done"));
    Receive(Section(2, 1, first, "file"));
    EXPECT_EQ(ReadAll(data + "CommonFiles/u.txt"), "user done");
    EXPECT_EQ(ReadAll(data + "IncomingPDF/14-03-2012/ABC0______140312.pdf"), "lib file");
    EXPECT_EQ(AskedFiles().Next, 2);
}

TEST_F(FileLetters, AnEmptyLibraryListEndsTheRequestAtOnce)
{
    Session().ServerDate = (2012 << 16) | (3 << 8) | 15;
    FileRequests::ProcAskFiles((2012 << 16) | (3 << 8) | 15);
    EXPECT_EQ(host.sent.back(), B("\x01\x17\x01\x0D"s + T("docs_pdf/actual/_____/12-03-15/")));
    Receive(C(13) + L(0));
    EXPECT_EQ(Session().AskedFilesStatus, 0);
}

} // namespace

}  // namespace
}  // namespace file_letters_test
