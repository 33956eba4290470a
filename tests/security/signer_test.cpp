// The signers' wiring: the SSL session hands the user's key to the user
// signer before the key file is wiped, a document check that cannot read
// its signature file raises with the reason and restores the cursor, and a
// signed text's check answers false for a block that is not good.
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/signer.h"
#include "security/ssl_client.h"
#include "settings/vars.h"
#include "support/ssl_handshake_drive.h"
#include "support/test_pki.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>

namespace signer_test {
namespace {

namespace {

// The keys and certificates are made on the first call and shared by every test here, so
// certificates written at different points come from the same CA and match their keys.
const TestPki& Pki()
{
    static const TestPki pki;
    return pki;
}

struct TCursor : TUserDialogs {
    void SetWaitCursor() override { ++Waits; }
    void RestoreCursor() override { ++Restores; }
    int Waits = 0, Restores = 0;
};

class Signers : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibEay32().Load();
        LibSsl32().Load();
    }
    QTemporaryDir tmp;
    // Initialised from tmp, so it must stay declared after it. The trailing slash matters because
    // the paths below are joined by plain concatenation.
    const std::string root = tmp.path().toStdString() + "/";
    TSignerHosts hosts;
};

TEST_F(Signers, TheSessionsKeyGoesToTheUserSigner)
{
    TSslFiles files;
    files.KeyFolder = root + "ssl/";
    files.CaFileName = "ca.pem";
    files.ProtocolFolder = root;
    MakeOwnerFolder(files.KeyFolder + "ca/");
    WriteTextFile(files.KeyFolder + "demo.cert", Pki().UserCert);
    WriteTextFile(files.KeyFolder + "demo.p8", Pki().UserKeyPkcs8("secret"));
    WriteTextFile(files.KeyFolder + "ca/ca.pem", Pki().CaCert);
    // Five seconds is the shortest time-out the client keeps: a setting of 1 would be raised to 5
    // as well.
    Options().SSLHandshakeTimeout = 5;
    // Start without a key, so that the one found after the session can only have come from it.
    UserSigner().release_keys();

    // The peer is gone: the handshake fails after the key was loaded.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ::close(fds[1]);
    {
        // The inner scope destroys the client before its socket is closed, and the checks that
        // follow then show that the signer's key outlives the session.
        Tssl_client client(fds[0], "demo", "secret", "127.0.0.1", files);
        EXPECT_EQ(FinishHandshake(client, fds[0]).step, TSslHandshake::Refused);
    }
    ::close(fds[0]);
    EXPECT_TRUE(UserSigner().HasPrivateKey());
    EXPECT_FALSE(std::filesystem::exists(files.KeyFolder + "demo.p8"));
    UserSigner().release_keys();
}

TEST_F(Signers, ACheckWithoutItsSignatureFileRaisesWithTheReason)
{
    TCursor cursor;
    // The cursor is declared before the install, so it is destroyed after it and the host pointer
    // does not dangle.
    THostInstall<TUserDialogs> install(SetUserDialogs, &cursor);
    Sign signer;
    try {
        check_sign_long(root + "doc.pdf", 2, signer);
        FAIL() << "no exception";
    } catch (const SignException& e) {
        // The signature file is looked for beside the document: number 2 and doc.pdf give
        // sign_2_doc.pdf in the same folder.
        EXPECT_EQ(std::string(e.what()), "sign.from_file: can't open. filename = " + root + "sign_2_doc.pdf");
    }
    // Exact counts: one wait cursor set and one restored, although the check left by an exception.
    EXPECT_EQ(cursor.Waits, 1);
    EXPECT_EQ(cursor.Restores, 1);
}

// The certificate asked for arrives at once: the exchange's, or none.
struct TCertAtOnce : TCertWaitHost {
    void WaitForCert(const std::string& nick, const std::string&) override
    {
        Asked.push_back(nick);
        // An empty Cert is the switch for "no certificate". Either answer is given inside this
        // call, so the check needs no event loop or second thread to go on.
        if (Cert.empty())
            SignerCertificateMissing();
        else
            SignerCertificateArrived(Cert);
    }
    void CertArrived() override {}
    std::string Cert;
    std::vector<std::string> Asked;
};

TEST_F(Signers, ASignedTextChecksTrueOnlyWhenItsBlockIsGood)
{
    // The exchange signs today under the CA the workstation pinned.
    const QDate today = QDate::currentDate();
    // The date is packed as year, month and day from the high bits down: 5 March 2024 becomes
    // 0x07E80305.
    Session().ServerDate = today.year() << 16 | today.month() << 8 | today.day();
    Session().ServerTime = 10 << 16;
    Session().ca_cert_filename = "ca.pem";
    Session().ts_cert_filename = "exchange.crt";
    Folders().ProtocolFolder = root;
    MakeOwnerFolder(root + "trusted/");
    WriteTextFile(root + "trusted/ca.pem", Pki().CaCert);
    WriteTextFile(root + "exchange.crt", Pki().SignerCert);
    WriteTextFile(root + "signer.pem", Pki().SignerKey);
    std::string good;
    {
        Sign exchange;
        exchange.setup_private_key(root + "signer.pem", "");
        exchange.set_user(ServerSignNick, "", "");
        const std::string text = "Deals\n1 KZTO 1000 99.50";
        // The last argument is the block's number. It appears as "(1)" in the header, and the
        // cases below ask for it again through n.
        exchange.sign_text(text.data(), int(text.size()), 1);
        // Copied into a string of its own, since the signer ends with this scope.
        good = std::string(exchange.Text());
    }
    auto changed = [&](size_t at, char c) {
        std::string bytes = good;
        bytes[at] = c;
        return bytes;
    };
    // The block ends in a hex digit of the signature. Swapping it for '0', or for '1' if it was
    // '0', always makes a real change while keeping it valid hex.
    const size_t lastHex = good.size() - 1;
    const struct {
        const char* what;
        std::string bytes;
        int n;
        // certificateAsked tells how far a check got: a bad header, a cut or an absent block fails
        // before the certificate is wanted, a bad text or signature only after.
        bool ok, certificateAsked;
    } cases[] = {
        {"good", good, 1, true, true},
        {"altered text", changed(good.find("1000"), '9'), 1, false, true},
        {"altered signature", changed(lastHex, good[lastHex] == '0' ? '1' : '0'), 1, false, true},
        {"signature that is no hex", good.substr(0, lastHex - 1) + "ZZ", 1, false, true},
        {"altered header", changed(good.find("(1)") + 1, '2'), 1, false, false},
        {"truncated block", good.substr(0, good.size() - 70), 1, false, false},
        {"a block that is not there", good, 2, false, false},
        {"garbage", "\x7F\x01 not a signed text\n\n\xFF", 1, false, false},
        {"empty", "", 1, false, false},
    };
    TCertAtOnce certificates;
    certificates.Cert = root + "exchange.crt";
    THostInstall<TCertWaitHost> install(SetCertWaitHost, &certificates);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the check opens the file.
        std::ofstream(root + "report.txt", std::ios::binary) << c.bytes;
        certificates.Asked.clear();
        // Preset to the wrong answer, so a check that throws also fails the comparison.
        bool ok = !c.ok;
        EXPECT_NO_THROW(ok = check_sign(root + "report.txt", c.n));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(certificates.Asked, c.certificateAsked ? std::vector<std::string>{"exchange"}
                                                         : std::vector<std::string>{});
    }

    // What cannot be checked still raises: no file, no certificate.
    EXPECT_THROW(check_sign(root + "missing.txt", 1), SignException);
    // The last case left the file empty, which would answer false without asking for a
    // certificate. The good block makes the check reach that request.
    std::ofstream(root + "report.txt", std::ios::binary) << good;
    certificates.Cert.clear();
    EXPECT_THROW(check_sign(root + "report.txt", 1), SignException);

    // Folders and session values are global, so they are reset here to keep later tests from
    // seeing this one's paths and dates.
    Folders().ProtocolFolder.clear();
    Session() = TSessionValues();
}

} // namespace

}  // namespace
}  // namespace signer_test
