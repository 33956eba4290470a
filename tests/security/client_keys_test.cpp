// Key generation in the real workstation program against the fake trading
// server: the user's own keys made from the mouse's moves, the request the
// server answers with a certificate of its test CA, and an SSL login with
// what was made.
#include "support/client_process.h"
#include "support/demo_session.h"
#include "support/fake_file_server.h"
#include "support/fake_ssl_front.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace client_keys_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;

const TestPki& Pki()
{
    static TestPki pki;
    return pki;
}

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string subjectOf(const std::string& requestPem)
{
    BIO* b = BIO_new_mem_buf(requestPem.data(), int(requestPem.size()));
    X509_REQ* request = PEM_read_bio_X509_REQ(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    if (!request)
        return {};
    char subject[512];
    X509_NAME_oneline(X509_REQ_get_subject_name(request), subject, sizeof subject);
    X509_REQ_free(request);
    return subject;
}

// The daily system logs of the data folder, joined.
std::string Logs(const std::string& root)
{
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".tsl")
            all += fileOf(e.path().string());
    return all;
}

int keyBits(const std::string& pem, const std::string& password)
{
    BIO* b = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, const_cast<char*>(password.c_str()));
    BIO_free(b);
    ERR_clear_error();
    const int bits = key ? EVP_PKEY_get_bits(key) : 0;
    EVP_PKEY_free(key);
    return bits;
}

TEST(ClientKeys, OwnKeysAreMadeCertifiedAndLogInOverSsl)
{
    Pki();  // made before the server's thread needs it
    QTemporaryDir dir;
    const std::string keys = dir.path().toStdString() + "/keys/";
    std::filesystem::create_directories(keys);
    TDemoSession demo{kTradeDate};
    FakeFileServer files(*demo.Server);
    std::string issued;
    // The exchange's CA answers the request: the user's certificate is kept
    // for the next SSL login, the CA's own goes back at once.
    files.AnswerImages([&](const FakeSentImage& image) -> std::optional<FakeFrame> {
        if (image.SubOperation != 6)
            return std::nullopt;
        issued = Pki().Issue(std::string(image.Bytes.begin(), image.Bytes.end()));
        FakeFrame f;
        f.Char(23).Char(8).Text("").Text("exchange_ca.pem");
        FakeBlob(f, FakeBytes(Pki().CaCert.begin(), Pki().CaCert.end()));
        return f;
    });

    TClientProcess client{dir.path().toStdString()};
    client.WriteIni("KeysStore=0\r\nAutoReconnect=0\r\nKeysFolder=" + keys + "\r\n[demo]\r\nLanguageRus=0\r\n");
    ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
    ASSERT_EQ(client.Ask1("menu MIConnect"), "menu MIConnect");
    ASSERT_TRUE(client.WaitLine("first load done"));
    ASSERT_EQ(client.Ask1("menu MIGenOwnKeys"), "menu MIGenOwnKeys");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal GenerateKeys ", 0) == 0; }));
    for (const char* set : {"set EditOldPassword demo", "set EditNewPassword1 n3w-Pass", "set EditNewPassword2 n3w-Pass",
                            "set EditEmail x"})
        ASSERT_EQ(client.Ask1(set), std::string(set).substr(0, std::string(set).rfind(' ')));
    ASSERT_EQ(client.Ask1("click ButtonStartGeneration"), "click ButtonStartGeneration");
    ASSERT_TRUE(client.WaitLine("box For storing key's information insert you key diskette"));
    // The form collects once it has said so.
    ASSERT_TRUE(WaitFor([&] { return Logs(client.Data).find("move mouse, please..") != std::string::npos; }));

    // A hundred moves fill the samples; the next one starts the generation.
    ASSERT_EQ(client.Ask1("moves TabSheetGenerateKeys 100"), "moves TabSheetGenerateKeys 100");
    EXPECT_FALSE(std::filesystem::exists(keys + "demo.p8"));
    ASSERT_EQ(client.Ask1("moves TabSheetGenerateKeys 1"), "moves TabSheetGenerateKeys 1");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(keys + "demo.p8"); }, 60000));
    EXPECT_EQ(keyBits(fileOf(keys + "demo.p8"), "n3w-Pass"), 1024);
    EXPECT_EQ(keyBits(fileOf(keys + "demo.p8"), "demo"), 0);

    ASSERT_TRUE(WaitFor([&] { return client.Ask1("click ButtonSRCert") == "click ButtonSRCert"; }));
    ASSERT_TRUE(files.WaitForEvent("image 6 demo.p10", std::chrono::seconds(20)));
    const std::vector<FakeSentImage> sent = files.Images();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(subjectOf(std::string(sent[0].Bytes.begin(), sent[0].Bytes.end())),
              "/C=RU/ST=Moscow/L=Moscow/O=demo-orgname/OU=demo-orgunitname/CN=demo/emailAddress=demo@unknown");
    ASSERT_TRUE(client.WaitLine("box Operation finished."));
    EXPECT_EQ(fileOf(keys + "ca/exchange_ca.pem"), Pki().CaCert);
    // The request left the temporary folder once sent.
    EXPECT_FALSE(std::filesystem::exists(client.Data + "/Ardenvo/Protocol/tmp/demo.p10"));
    ASSERT_TRUE(client.Close());

    // The password dialog would have made the keys' password the user's;
    // the server is told so here.
    FakeUser user = FakeMarket::Users()[0];
    user.Password = "n3w-Pass";
    demo.Session.AddUser(user);
    FakeSslOptions options;
    options.ServerCert = Pki().ServerCert;
    options.ServerKey = Pki().ServerKey;
    options.ClientCa = Pki().CaCert;
    options.UserCert = issued;
    FakeSslFront front(*demo.Server, options);
    TClientProcess ssl{dir.path().toStdString() + "/ssl"};
    std::ofstream(ssl.Ini, std::ios::binary)
        << "[System]\r\nSSLSession=1\r\nKeysStore=0\r\nAutoReconnect=0\r\nKeysFolder=" << keys << "\r\n";
    ASSERT_TRUE(ssl.Start(front.Port(), "demo", "n3w-Pass"));
    ASSERT_EQ(ssl.Ask1("menu MIConnect"), "menu MIConnect");
    ASSERT_TRUE(ssl.WaitLine("first load done"));
    EXPECT_TRUE(front.HasEvent("handshake ok"));
    EXPECT_TRUE(ssl.Close());
}

} // namespace

}  // namespace
}  // namespace client_keys_test
