// Sending a file to the server: the prepared copy in pieces of 5000 bytes,
// then its signature file; the refusals before anything is sent.
#include "file_letters_support.h"

#include "core/log/user_dialogs.h"
#include "core/values/exceptions.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "platform/codepage.h"
#include "security/send_file.h"

#include <gtest/gtest.h>

namespace send_file_test {
namespace {

namespace {

// Writes "signed:" and the file's bytes as signature file n.
struct FakeSigner : TDocSigner {
    // The signature depends on the file's bytes alone, so a test can write out the blob it
    // expects.
    std::string SignFile(const std::string& path, int n) override
    {
        const std::string sign = SignFileName(path, n);
        WriteAll(sign, "signed:" + ReadAll(path));
        return sign;
    }
};

// Answers each dialog with 1 and keeps its text, so no test waits for a user.
struct Boxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        texts.push_back(text);
        return 1;
    }
    std::vector<std::string> texts;
};

// Keeps the percentages in the order shown; the list runs on from one file to the next.
struct Progress : TFileSendProgress {
    void PiecesSent(int percent) override { positions.push_back(percent); }
    std::vector<int> positions;
};

class SendFile : public FileLettersTest {
protected:
    FakeSigner signer;
    // Members are destroyed in reverse order, so each install goes before the object whose address
    // it holds; keep every install below its object.
    THostInstall<TDocSigner> signerInstall{SetDocSigner, &signer};
    Boxes boxes;
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
    Progress progress;
};

TEST_F(SendFile, PiecesOf5000BytesThenTheSignatureFile)
{
    const std::string prefix = SendFilePrefix();
    struct Case {
        // An empty file has no pieces, yet its signature file still goes out: one message in all.
        size_t size;
        std::vector<size_t> pieces;
    } cases[] = {{5000, {5000}}, {5001, {5000, 1}}, {0, {}}, {12000, {5000, 5000, 2000}}};
    for (const Case& c : cases) {
        host.sent.clear();
        const std::string source = dir.path().toStdString() + "/report.Pdf";
        const std::string bytes(c.size, 'q');
        WriteAll(source, bytes);
        ASSERT_TRUE(SendFileToServer(source, progress));
        const std::string name = prefix + "report.Pdf";
        ASSERT_EQ(host.sent.size(), c.pieces.size() + 1) << c.size;
        for (size_t n = 0; n < c.pieces.size(); ++n) {
            // All bytes are 'q', so the head of the text stands for any piece of that length; the
            // order shows in the index n.
            const std::string piece = bytes.substr(0, c.pieces[n]);
            // Each piece repeats the size of the whole file: for 5001 bytes the second message has
            // size 5001, index 1 and a single byte.
            EXPECT_EQ(host.sent[n], B(C(23) + C(20) + T(name) + L(int32_t(c.size)) + L(int32_t(n)) + Blob(piece)))
                << c.size << " piece " << n;
        }
        // The signature file of the copy, as sub-operation 22.
        const std::string copyFolder = Folders().OutgoingTmpFolder;
        EXPECT_EQ(host.sent.back(), B(C(23) + C(22) + T(copyFolder) + T("sign_1_" + name) + Blob("signed:" + bytes)));
        EXPECT_EQ(ReadAll(copyFolder + name), bytes);
    }
    // The first piece of a file shows 0 %, the next the share sent before it.
    EXPECT_EQ(progress.positions.back(), 83);
}

TEST_F(SendFile, RefusalsSendNothing)
{
    const std::string folder = dir.path().toStdString() + "/";
    // The last extension decides, so a.pdf.exe is refused; the bare name doc has none.
    for (const std::string name : {"noextension", "script.sh", "a.pdf.exe", "doc"}) {
        WriteAll(folder + name, "x");
        EXPECT_FALSE(SendFileToServer(folder + name, progress)) << name;
        EXPECT_EQ(boxes.texts.back(), W1251("Недопустимое расширение файла!"));
    }
    // Upper and lower case are equal here, and the name alone is judged: none of these files has
    // been written yet.
    for (const std::string name : {"a.DOC", "b.xls", "c.pdf", "d.PpT"})
        EXPECT_TRUE(SendFileAllowed(folder + name)) << name;
    host.connected = false;
    WriteAll(folder + "a.pdf", "x");
    EXPECT_FALSE(SendFileToServer(folder + "a.pdf", progress));
    EXPECT_EQ(boxes.texts.back(), W1251("Нет соединения с сервером: файл не отправлен."));
    // Checked after the last refusal, so it covers the bad extensions as well as the lost
    // connection.
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(FilesUnder(Folders().OutgoingTmpFolder).empty());
}

TEST_F(SendFile, ProgressStaysInRangeForLargeFiles)
{
    // 30 MB: 5000 × n × 100 passes 2^31 at 21 MB.
    const int64_t size = 30'000'000;
    EXPECT_EQ(SendFilePercent(0, size), 0);
    // 5999 is the last index of 6000 pieces: 5000 × 5999 × 100 is 2,999,500,000, beyond 32 signed
    // bits, and gives 99.98, cut to 99.
    EXPECT_EQ(SendFilePercent(5999, size), 99);
    EXPECT_EQ(SendFilePercent(4500, size), 75);
}

TEST_F(SendFile, WithoutSignaturesThePiecesGoButNoSignatureIsClaimed)
{
    THostInstall<TDocSigner> none{SetDocSigner, nullptr};
    const std::string source = dir.path().toStdString() + "/x.doc";
    WriteAll(source, "abc");
    EXPECT_THROW(SendFileToServer(source, progress), SignException);
    // The one message is the piece of 3 bytes: the missing signer is met only after the pieces
    // have gone.
    ASSERT_EQ(host.sent.size(), 1u);
}

} // namespace

}  // namespace
}  // namespace send_file_test
