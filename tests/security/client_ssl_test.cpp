// The real workstation program's SSL login against the demonstration market
// on the exchange's SSL road: a whole session over TLS, and the
// refusals that must leave the program working.
#include "platform/codepage.h"
#include "session/ssl_refusal.h"
#include "support/client_process.h"
#include "support/demo_session.h"
#include "support/fake_file_server.h"
#include "support/fake_ssl_front.h"
#include "support/fake_trading_session.h"
#include "support/softhsm_token.h"
#include "support/token_keys.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace client_ssl_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kInstruments = 4;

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

// The daily system logs of the data folder, joined.
std::string Logs(const std::string& root)
{
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".tsl")
            all += fileOf(e.path().string());
    return all;
}

// The box line of a refused server as the program shows it (in Russian).
std::string RefusalBox(TSslRefusal reason)
{
    return "box " + codepage::FromCp1251(SslRefusalText(reason, "127.0.0.1", true)).toStdString();
}

int RowWith(TClientProcess& client, int type, const std::string& text)
{
    const std::string head = "row " + std::to_string(type) + " ";
    const auto lines = client.Ask("rows " + std::to_string(type), "rows " + std::to_string(type) + " ", head);
    int row = 0;
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) != 0)
            continue;
        if (("|" + line.substr(line.find(' ', head.size()) + 1) + "|").find("|" + text + "|") != std::string::npos)
            return row;
        ++row;
    }
    return -1;
}

class ClientSsl : public ::testing::Test {
protected:
    ClientSsl()
    {
        keys = dir.path().toStdString() + "/keys/";
        std::filesystem::create_directories(keys + "ca");
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("demo"));
        WriteTextFile(keys + "ca/exchange_ca.pem", Pki().CaCert);
        options.ServerCert = Pki().ServerCert;
        options.ServerKey = Pki().ServerKey;
        options.ClientCa = Pki().CaCert;
        options.UserCert = Pki().UserCert;
    }
    void WriteIni(const std::string& more = {})
    {
        std::ofstream(client.Ini, std::ios::binary)
            << "[System]\r\nSSLSession=1\r\nKeysStore=0\r\nAutoReconnect=0\r\nKeysFolder=" << keys << "\r\n"
            << more << "[demo]\r\nUpdateTime=1\r\n[demo_Selected]\r\n"
            << FakeMarket::FirstInstrumentId << "=1\r\n";
    }
    // Starts the program against a front with the options; false when the
    // program did not start.
    bool Start()
    {
        front = std::make_unique<FakeSslFront>(*demo.Server, options);
        // Without reconnecting, a refused session is not tried again; the
        // first connection is the user's command.
        return client.Start(front->Port(), "demo", "demo") && client.Ask1("menu MIConnect") == "menu MIConnect";
    }

    // What the program and the front said, for a failure's message.
    std::string Trace()
    {
        std::string t = "program:\n";
        for (const std::string& l : client.Lines())
            t += "  " + l + "\n";
        t += "front:\n";
        for (const std::string& e : front->Events())
            t += "  " + e + "\n";
        return t + "logs:\n" + Logs(client.Data);
    }

    QTemporaryDir dir;
    std::string keys;
    TDemoSession demo{kTradeDate};
    FakeSslOptions options;
    std::unique_ptr<FakeSslFront> front;
    TClientProcess client{dir.path().toStdString()};
};

TEST_F(ClientSsl, LogsInOverTlsLoadsTheMarketAndPlacesAnOrder)
{
    WriteIni();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine("first load done")) << Trace();
    EXPECT_TRUE(front->HasEvent("certificate request demo"));
    EXPECT_TRUE(front->HasEvent("handshake ok TLSv1.3"));
    EXPECT_TRUE(front->HasEvent("first bytes -handshake-"));

    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    int row = -1;
    ASSERT_TRUE(WaitFor([&] { return (row = RowWith(client, kInstruments, alfa.Name)) >= 0; }));
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", double(demo.Market.BestSell(alfa.Id)) / 100);
    ASSERT_EQ(client.Ask1("menu MIBuy"), "menu MIBuy");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal OrderDlg ", 0) == 0; }));
    ASSERT_EQ(client.Ask1(std::string("set Price ") + price), "set Price");
    ASSERT_EQ(client.Ask1("set Volume 5"), "set Volume");
    ASSERT_EQ(client.Ask1("set TrdAcc DEMO-01"), "set TrdAcc");
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal ConfOrdDlg ", 0) == 0; }));
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");
    ASSERT_TRUE(WaitFor([&] { return !demo.Market.Requests().empty(); }));
    EXPECT_EQ(demo.Market.Requests()[0].Outcome, "filled");
    ASSERT_TRUE(client.Close());

    // The report of the session: framed, the peer and the cipher named, no secret.
    const std::string sess = fileOf(client.Data + "/Ardenvo/Protocol/demo.sess");
    for (const char* line : {" --- begin session ---", "Certificate chain:", "Cipher is TLS", " --- end session ---"})
        EXPECT_NE(sess.find(line), std::string::npos) << line;
    EXPECT_EQ(sess.find("Master-Key"), std::string::npos);
    // The key copy in the session's folder was wiped once loaded.
    EXPECT_FALSE(std::filesystem::exists(client.Data + "/Ardenvo/Protocol/ssl/demo.p8"));
}

TEST_F(ClientSsl, RefusedSessionsLeaveTheProgramWorking)
{
    struct Case {
        const char* what;
        std::function<void(FakeSslOptions&)> change;
        const char* shows;  // in the system log, or a box line when it starts with "box "
        TSslRefusal refusal;  // the server's refusal told in a box, if any
    } cases[] = {
        // First: the later cases log the same exception with their reason.
        {"TLS 1.0 only", [](FakeSslOptions& o) { o.OnlyTls10 = true; }, "SSLException: SSLcheck: <SSL_ERROR_SSL>",
         TSslRefusal::OldProtocol},
        {"other CA", [](FakeSslOptions& o) { o.ServerCert = Pki().OtherCaServerCert; o.ServerKey = Pki().OtherCaServerKey; },
         "unable to get local issuer certificate", TSslRefusal::UnknownCa},
        {"a CA that takes the exchange CA's name",
         [](FakeSslOptions& o) { o.ServerCert = Pki().ImpostorCaServerCert; o.ServerKey = Pki().ImpostorCaServerKey; },
         "certificate signature failure", TSslRefusal::UnknownCa},
        {"expired", [](FakeSslOptions& o) { o.ServerCert = Pki().ExpiredServerCert; o.ServerKey = Pki().ExpiredServerKey; },
         "certificate has expired", TSslRefusal::Expired},
        {"wrong host", [](FakeSslOptions& o) { o.ServerCert = Pki().WrongHostServerCert; o.ServerKey = Pki().WrongHostServerKey; },
         "IP address mismatch", TSslRefusal::WrongHost},
        {"no certificate file", [](FakeSslOptions& o) { o.UserCertName = "someone.cert"; },
         "box Ошибка при работе с сертификатом пользователя", TSslRefusal::None},
        {"wrong key password", [this](FakeSslOptions&) { WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("other")); },
         "box Ошибка при работе с секретным ключом пользователя", TSslRefusal::None},
        {"CA certificate cut short",
         [this](FakeSslOptions&) { WriteTextFile(keys + "ca/exchange_ca.pem", Pki().CaCert.substr(0, 300)); },
         "box Файл сертификата центра сертификации (CA) биржи повреждён (пуст, обрезан или испорчен): ",
         TSslRefusal::None},
        {"server key of 1024 bits",
         [](FakeSslOptions& o) { o.ServerCert = Pki().WeakServerCert; o.ServerKey = Pki().WeakServerKey; },
         "EE certificate key too weak", TSslRefusal::WeakKey},
    };
    WriteIni();
    for (const Case& c : cases) {
        FakeSslOptions saved = options;
        c.change(options);
        ASSERT_TRUE(Start()) << c.what;
        const std::string shows = c.shows;
        if (shows.rfind("box ", 0) == 0)
            EXPECT_TRUE(client.WaitLine(shows)) << c.what << Trace();
        else
            EXPECT_TRUE(WaitFor([&] { return Logs(client.Data).find(shows) != std::string::npos; })) << c.what << Trace();
        if (c.refusal != TSslRefusal::None) {
            EXPECT_TRUE(client.WaitLine(RefusalBox(c.refusal))) << c.what << Trace();
        }
        ASSERT_TRUE(WaitFor([&] { return front->HasEvent("closed"); })) << c.what;
        EXPECT_FALSE(front->HasEvent("handshake ok")) << c.what;
        EXPECT_EQ(client.Ask1("modal"), "modal none") << c.what;
        EXPECT_EQ(client.Count("logon "), 0) << c.what;
        if (std::string(c.what) == "wrong key password") {  // its copy is wiped at once
            EXPECT_FALSE(std::filesystem::exists(client.Data + "/Ardenvo/Protocol/ssl/demo.p8"));
        }
        EXPECT_TRUE(client.Close()) << c.what;
        options = saved;
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("demo"));
        WriteTextFile(keys + "ca/exchange_ca.pem", Pki().CaCert);
    }
}

TEST_F(ClientSsl, AStalledHandshakeTimesOutAndTheWindowAnswers)
{
    options.StallHandshake = true;
    WriteIni("SSLHandshakeTimeout=2\r\n");  // kept at the shortest bound, 5 s
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine(RefusalBox(TSslRefusal::TimedOut))) << Trace();
    EXPECT_TRUE(WaitFor([&] { return front->HasEvent("handshake failed"); }));
    EXPECT_EQ(client.Ask1("modal"), "modal none");
    EXPECT_NE(Logs(client.Data).find("did not complete the handshake within 5 s"), std::string::npos);
    EXPECT_TRUE(client.Close());
}

TEST_F(ClientSsl, AChangedCaCertificateAsksWithBothFingerprints)
{
    // The first session keeps the exchange's CA; a later one that brings
    // another under the same name is asked about, and the default refuses.
    WriteIni();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine("first load done"));
    ASSERT_TRUE(client.Close());
    front.reset();

    WriteTextFile(keys + "ca/exchange_ca.pem", Pki().OtherCaCert);
    WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("demo"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine("box Сертификат центра сертификации (CA) биржи изменился.")) << Trace();
    ASSERT_TRUE(WaitFor([&] { return client.Count("Новый SHA-256: ") == 1; }));
    EXPECT_EQ(client.Count("Сохранённый SHA-256: "), 1);
    ASSERT_TRUE(WaitFor([&] { return front->HasEvent("closed"); }));
    EXPECT_FALSE(front->HasEvent("handshake ok"));
    EXPECT_EQ(client.Count("logon "), 0);
    EXPECT_TRUE(client.Close());
}

// The password answer for the test's login: two tagged longs.
FakeBytes DigestAnswer()
{
    uint32_t first = 0, second = 0;
    FakePasswordDigest("demo", &first, &second);
    FakeFrame f;
    f.Long(first).Long(second);
    return f.Body();
}

bool Holds(const FakeBytes& bytes, const FakeBytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(ClientSsl, APlainLoginOfferedForAnSslOneIsRefused)
{
    // A man in the middle turns the certificate request into a plain login
    // and answers it as the exchange answers one.
    struct Case {
        const char* what;
        FakeFrame letter;
    } cases[] = {
        {"password question", FakeLetters::PasswordQuestion()},
        {"login answer", FakeLetters::LoginAnswer(3, 1, FakeMarket::TraderId, kTradeDate, 1, FakeMarket::TraderFirmId)},
    };
    WriteIni();
    for (const Case& c : cases) {
        options.PlainFirst = {c.letter};
        options.Downgrade = true;
        ASSERT_TRUE(Start()) << c.what;
        EXPECT_TRUE(client.WaitLine("box Сервер предложил незащищённый сеанс вместо SSL.")) << c.what << Trace();
        ASSERT_TRUE(WaitFor([&] { return front->HasEvent("closed"); })) << c.what << Trace();
        EXPECT_TRUE(front->HasEvent("certificate request demo")) << c.what;
        EXPECT_FALSE(Holds(front->Plain(), DigestAnswer())) << c.what;
        EXPECT_EQ(client.Count("logon "), 0) << c.what;
        EXPECT_EQ(client.Ask1("modal"), "modal none") << c.what;
        EXPECT_TRUE(client.Close()) << c.what;
    }
}

TEST_F(ClientSsl, AnUnaskedCaCertificateChangesNeitherTheKeysNorTheSession)
{
    FakeFrame planted;
    planted.Char(23).Char(8).Text("").Text("exchange_ca.pem");
    FakeBlob(planted, FakeBytes(Pki().OtherCaCert.begin(), Pki().OtherCaCert.end()));
    // In the clear before the key information, then inside TLS once logged on.
    options.PlainFirst = {planted};
    WriteIni();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine("first load done")) << Trace();
    ASSERT_TRUE(demo.Server->Send(planted));
    const std::string dropped = "File-operation letter 8 dropped";
    ASSERT_TRUE(WaitFor([&] { return Occurrences(Logs(client.Data), dropped) == 2; })) << Trace();
    EXPECT_EQ(Occurrences(Logs(client.Data), "Registration Ok."), 1u);
    EXPECT_EQ(client.Count("logon "), 1);
    EXPECT_EQ(client.Count("box "), 0);
    EXPECT_EQ(fileOf(keys + "ca/exchange_ca.pem"), Pki().CaCert);
    EXPECT_EQ(fileOf(client.Data + "/Ardenvo/Protocol/trusted/exchange_ca.pem"), Pki().CaCert);
    // The password went through TLS alone.
    EXPECT_FALSE(Holds(front->Plain(), DigestAnswer()));
    EXPECT_TRUE(client.Close());
}

TEST_F(ClientSsl, LogsInWithTheKeysOfTheToken)
{
    // The test's own token holds the user's key and the CA certificate as
    // the workstation stores them; its user PIN is the login password's.
    SoftHsmToken token;
    StoreKeysOnToken(IDLL_LIBRARY_PATH, keys, "demo", "exchange_ca.pem", "1234", "demo");
    std::filesystem::remove_all(keys);

    std::ofstream(client.Ini, std::ios::binary)
        << "[System]\r\nSSLSession=1\r\nKeysStore=1\r\nAutoReconnect=0\r\n[demo]\r\nUpdateTime=1\r\n";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.WaitLine("first load done")) << Trace();
    EXPECT_TRUE(front->HasEvent("handshake ok"));
    // The token's copies and the key taken from them are gone from the disk.
    const std::string protocol = client.Data + "/Ardenvo/Protocol/";
    for (const char* copy : {"tmp/0001", "tmp/0101", "ssl/demo.p8"})
        EXPECT_FALSE(std::filesystem::exists(protocol + copy)) << copy;
    EXPECT_TRUE(client.Close());
}

} // namespace

}  // namespace
}  // namespace client_ssl_test
