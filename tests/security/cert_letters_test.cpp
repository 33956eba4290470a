// The certificate letters (operation 23, sub-operations 10 and 8) as the
// security layer handles them: the user's certificate stored owner-only in
// the key folder under a plain name, then the SSL session asked for; the CA
// certificate kept only once it is trusted.
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "security/ca_trust.h"
#include "security/cert_letters.h"
#include "security/key_state.h"
#include "security/openssl_binding.h"
#include "session/session_observer.h"
#include "settings/vars.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace cert_letters_test {
namespace {

using namespace std::string_literals;

namespace {

struct SessionView : TSessionObserver {
    void CertificateStored() override { ++sessions; }
    void LoggedOn() override { ++logons; }
    int sessions = 0, logons = 0;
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
    }
    void TearDown() override
    {
        Session().IsLoggedOn = false;
    }
    void handle(TData d)
    {
        TPacket p(&d);
        letters.InGetCert(p);
    }
    QTemporaryDir dir;
    SessionView host;
    TSessionObserving observing{&host};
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

// A CA certificate letter after its sub-operation: folder, name, the PEM as
// a blob in chunks of at most 250 bytes.
TData CaLetter(const std::string& pem)
{
    std::string b = "\x05\x00"s + char(5 + 15) + "exchange_ca.pem"s + '\0';
    const uint32_t n = uint32_t(pem.size());
    b += '\x00';
    b.append(reinterpret_cast<const char*>(&n), 4);
    for (size_t at = 0; at < pem.size(); at += 250) {
        const std::string chunk = pem.substr(at, 250);
        b += char(5 + chunk.size()) + chunk;
    }
    TData d{};
    d.Length = uint16_t(b.size());
    std::copy(b.begin(), b.end(), d.Body);
    return d;
}

// Answers the question about a changed CA as told; every other box with OK.
struct Dialogs : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int style) override
    {
        Texts.push_back(text);
        return (style & MB_TYPEMASK) == MB_YESNO ? Answer : IDOK;
    }
    std::vector<std::string> Texts;
    int Answer = IDNO;
};

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The CA letters' set-up: the program's folders and key folder under the
// test's own, the English texts, and the boxes answered by the test; all
// given back whatever the test's end.
class CaLetters : public CertLetters {
protected:
    void SetUp() override
    {
        CertLetters::SetUp();
        if (!LibEay32().Loaded())
            LibEay32().Load();
        Folders().ProtocolFolder = root + "/Protocol/";
        Folders().TmpFolder = root + "/Protocol/tmp/";
        Options().KeysFolder = root + "/keys/";
        TextSettings().KeysStore = 0;
        TextSettings().LanguageRus = 0;
        savedDialogs = SetUserDialogs(&dialogs);
    }
    void TearDown() override
    {
        Session().SessionKind = 0;
        SetUserDialogs(savedDialogs);
        Folders() = savedFolders;
        Options().KeysFolder.clear();
        TextSettings().KeysStore = 1;
        TextSettings().LanguageRus = savedLanguage;
        KeyGen() = TKeyGenState();
        CertLetters::TearDown();
    }
    static inline const TestPki pki;
    const std::string root = dir.path().toStdString();
    const TFolders savedFolders = Folders();
    const uint8_t savedLanguage = TextSettings().LanguageRus;
    Dialogs dialogs;
    TUserDialogs* savedDialogs = nullptr;
};

TEST_F(CaLetters, AnotherCaIsKeptOnlyWhenTheUserAcceptsItByItsFingerprints)
{
    const std::string kept = root + "/keys/ca/exchange_ca.pem", trusted = TrustedCaFolder() + "exchange_ca.pem";
    std::filesystem::create_directories(root + "/keys/ca");
    std::filesystem::create_directories(TrustedCaFolder());
    std::ofstream(kept, std::ios::binary) << pki.CaCert;
    std::ofstream(trusted, std::ios::binary) << pki.CaCert;
    KeyGen().KeysForNewClient = false;
    KeyGen().KeysFromMenu = true;

    struct Case {
        const char* what;
        const std::string& pem;
        int answer;
        const std::string& stays;  // in the key folder and the trusted one
        bool asked;
    } cases[] = {
        {"the trusted one", pki.CaCert, IDNO, pki.CaCert, false},
        {"another, refused", pki.OtherCaCert, IDNO, pki.CaCert, true},
        {"another, accepted", pki.OtherCaCert, IDYES, pki.OtherCaCert, true},
    };
    for (const Case& c : cases) {
        dialogs.Texts.clear();
        dialogs.Answer = c.answer;
        TData d = CaLetter(c.pem);
        TPacket p(&d);
        letters.InCACert(p);
        EXPECT_EQ(fileOf(kept), c.stays) << c.what;
        EXPECT_EQ(fileOf(trusted), c.stays) << c.what;
        ASSERT_FALSE(dialogs.Texts.empty()) << c.what;
        EXPECT_EQ(dialogs.Texts[0].rfind("The exchange's CA certificate has changed.\nStored SHA-256: ", 0) == 0, c.asked)
            << c.what;
        // The outcome: the key generation finished, or nothing kept.
        const std::string outcome = c.answer == IDNO && c.asked
                                        ? "Cannot store CA certificate: CA certificate changed and not accepted"
                                        : "Operation finished.";
        EXPECT_EQ(dialogs.Texts.back().rfind(outcome, 0), 0u) << c.what << ": " << dialogs.Texts.back();
        EXPECT_FALSE(std::filesystem::exists(Folders().TmpFolder + "exchange_ca.pem")) << c.what;
    }
    EXPECT_EQ(host.logons, 0);

    // The keys a new client made at its first SSL login hold its logon,
    // which goes on once they are certified; no other session logs on again.
    KeyGen().KeysFromMenu = false;
    for (int kind : {2, 1}) {
        Session().SessionKind = kind;
        TData d = CaLetter(pki.OtherCaCert);
        TPacket p(&d);
        letters.InCACert(p);
    }
    EXPECT_EQ(host.logons, 1);
}

// A CA certificate in the key folder that holds no certificate stops the
// session with a box naming the key folder's file; a CA letter that holds
// none is the letter's fault, told once by its own box.
TEST_F(CaLetters, ADamagedCaCertificateIsNamedInABox)
{
    const std::string copy = root + "/ssl/ca/exchange_ca.pem", named = root + "/keys/ca/exchange_ca.pem";
    std::filesystem::create_directories(root + "/ssl/ca");
    const struct {
        const char* what;
        std::string bytes;  // none: no file
        const char* says;
    } cases[] = {
        {"empty", "", "The exchange's CA certificate file is damaged (empty, cut short or garbled): "},
        {"cut short", pki.CaCert.substr(0, pki.CaCert.size() / 2),
         "The exchange's CA certificate file is damaged (empty, cut short or garbled): "},
        {"garbled", std::string(pki.CaCert).replace(100, 40, std::string(40, '*')),
         "The exchange's CA certificate file is damaged (empty, cut short or garbled): "},
        {"missing", "none", "The exchange's CA certificate file is missing: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.Texts.clear();
        std::filesystem::remove(copy);
        if (c.bytes != "none")
            std::ofstream(copy, std::ios::binary) << c.bytes;
        EXPECT_THROW(CheckCaCertificate(copy, "exchange_ca.pem", TrustedCaFolder()), SSLException);
        ASSERT_EQ(dialogs.Texts.size(), 1u);
        EXPECT_EQ(dialogs.Texts[0], c.says + named + "\nThe secure connection cannot be made.");
        EXPECT_FALSE(std::filesystem::exists(TrustedCaFolder() + "exchange_ca.pem"));
    }

    KeyGen().KeysFromMenu = true;
    dialogs.Texts.clear();
    TData d = CaLetter(pki.CaCert.substr(0, pki.CaCert.size() / 2));
    TPacket p(&d);
    letters.InCACert(p);
    ASSERT_EQ(dialogs.Texts.size(), 1u);
    EXPECT_EQ(dialogs.Texts[0], "Cannot store CA certificate: ProcInCACert: the letter holds no certificate");
    EXPECT_FALSE(std::filesystem::exists(named));
}

} // namespace

}  // namespace
}  // namespace cert_letters_test
