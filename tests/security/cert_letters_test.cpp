// The certificate letter (operation 23, sub-operation 10) as the security
// layer handles it: the user's certificate stored owner-only in the key
// folder under a plain name, then the SSL session asked for.
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "security/cert_letters.h"
#include "session/letter_host.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace std::string_literals;

namespace {

struct SessionHost : TLetterHost {
    void CreateSSLSession() override { ++sessions; }
    int sessions = 0;
};

// Status, folder, name and the bytes, written out by hand after the sub-operation.
TData Letter(const std::string& name, int32_t status = 2)
{
    std::string b;
    b += '\x00';
    b.append(reinterpret_cast<const char*>(&status), 4);
    if (status == 2) {
        b += "\x0B" "server\0"s;
        b += char(5 + name.size()) + name + '\0';
        b += "\x00\x04\x00\x00\x00" "\x09" "CERT"s;
    }
    TData d{};
    d.Length = uint16_t(b.size());
    std::copy(b.begin(), b.end(), d.Body);
    return d;
}

class CertLetters : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folders().SslFolder = dir.path().toStdString() + "/ssl/";
        SetLetterHost(&host);
    }
    void TearDown() override
    {
        SetLetterHost(nullptr);
        Session().IsLoggedOn = false;
    }
    void handle(TData d)
    {
        TPacket p(&d);
        letters.InGetCert(p);
    }
    QTemporaryDir dir;
    SessionHost host;
    TCertLetters letters;
};

TEST_F(CertLetters, TheUsersCertificateIsStoredThenTheSessionStarts)
{
    handle(Letter("demo.cert"));
    const std::string stored = Folders().SslFolder + "demo.cert";
    std::ifstream in(stored, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "CERT");
    struct stat st {};
    ASSERT_EQ(::stat(stored.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Folders().SslFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(host.sessions, 1);

    // Logged on, it is a signer's certificate: no session is started.
    Session().IsLoggedOn = true;
    handle(Letter("signer.cert"));
    EXPECT_EQ(host.sessions, 1);
    // No certificate: nothing is stored.
    handle(Letter("", 0));
    EXPECT_EQ(host.sessions, 1);
}

TEST_F(CertLetters, ANameThatLeavesTheFolderIsRefused)
{
    for (const char* name : {"../escape.cert", "/tmp/abs.cert", ""}) {
        EXPECT_THROW(handle(Letter(name)), IOFileException) << name;
        EXPECT_EQ(host.sessions, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/escape.cert"));
}

} // namespace
