// The signers' wiring: the SSL session hands the user's key to the user
// signer before the key file is wiped, and a document check that cannot
// read its signature file raises with the reason and restores the cursor.
#include "core/log/user_dialogs.h"
#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/signer.h"
#include "security/ssl_client.h"
#include "settings/vars.h"
#include "support/ssl_handshake_drive.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
    Options().SSLHandshakeTimeout = 5;
    UserSigner().release_keys();

    // The peer is gone: the handshake fails after the key was loaded.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ::close(fds[1]);
    {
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
    THostInstall<TUserDialogs> install(SetUserDialogs, &cursor);
    Sign signer;
    try {
        check_sign_long(root + "doc.pdf", 2, signer);
        FAIL() << "no exception";
    } catch (const SignException& e) {
        EXPECT_EQ(std::string(e.what()), "sign.from_file: can't open. filename = " + root + "sign_2_doc.pdf");
    }
    EXPECT_EQ(cursor.Waits, 1);
    EXPECT_EQ(cursor.Restores, 1);
}

} // namespace
