// The SSL client session against a TLS peer on the other end of a socket
// pair: the verified handshake, the first bytes, the session report, and
// the refusals with their stage boxes.
#include "core/log/user_dialogs.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/ssl_client.h"
#include "settings/vars.h"
#include "session/sock_message.h"
#include "support/fake_ssl_front.h"
#include "support/ssl_handshake_drive.h"
#include "support/syslog_capture.h"
#include "support/test_pki.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ssl_client_test {
namespace {

namespace {

const TestPki& Pki()
{
    static TestPki pki;
    return pki;
}

// Boxes are kept, not shown.
struct Boxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        shown.push_back(text);
        return 7;  // No
    }
    std::vector<std::string> shown;
};

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SslClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);  // the peer may write to a closed end
        LibEay32().Load();
        LibSsl32().Load();
        SetUserDialogs(&boxes);
        Options().SSLHandshakeTimeout = 30;
        keys = root.path().toStdString() + "/ssl/";
        MakeOwnerFolder(keys + "ca/");
        files.KeyFolder = keys;
        files.CaFileName = "exchange_ca.pem";
        files.ProtocolFolder = root.path().toStdString() + "/";
        WriteTextFile(keys + "demo.cert", Pki().UserCert);
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("secret"));
        WriteTextFile(keys + "ca/exchange_ca.pem", Pki().CaCert);
        server.ServerCert = Pki().ServerCert;
        server.ServerKey = Pki().ServerKey;
        server.ClientCa = Pki().CaCert;
    }
    void TearDown() override
    {
        if (peer.joinable())
            peer.join();
        SetUserDialogs(nullptr);
    }

    // The server end answers on its own thread; what it read first is kept.
    int startPeer()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        const int serverFd = fds[1];
        peer = std::thread([this, serverFd] { serve(serverFd); });
        return fds[0];
    }

    // The same peer behind a TCP port on 127.0.0.1, for one connection.
    std::string startTcpPeer()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        EXPECT_EQ(::listen(listener, 1), 0);
        socklen_t length = sizeof sa;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length);
        peer = std::thread([this, listener] {
            pollfd p{listener, POLLIN, 0};
            const int serverFd = ::poll(&p, 1, 20000) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
            ::close(listener);
            if (serverFd >= 0)
                serve(serverFd);
        });
        return std::to_string(ntohs(sa.sin_port));
    }

    void serve(int serverFd)
    {
        if (stall) {
            char b[4096];
            while (::recv(serverFd, b, sizeof b, 0) > 0) {
            }
            ::close(serverFd);
            return;
        }
        SSL_CTX* ctx = FakeSslServerContext(server);
        SSL* s = SSL_new(ctx);
        SSL_set_fd(s, serverFd);
        if (SSL_accept(s) == 1) {
            char first[11];
            int got = 0;
            while (got < 11) {
                const int r = SSL_read(s, first + got, 11 - got);
                if (r <= 0)
                    break;
                got += r;
            }
            firstBytes.assign(first, size_t(got));
            if (sendRecords)
                sendRecords(s, serverFd);
            else
                for (const std::string& reply : replies)
                    SSL_write(s, reply.data(), int(reply.size()));
            SSL_shutdown(s);
        }
        SSL_free(s);
        SSL_CTX_free(ctx);
        ::close(serverFd);
    }

    // The failure's message ("refused" for a refused handshake), or "" when
    // the session came about.
    std::string connect(const std::string& password, const std::string& host = "127.0.0.1")
    {
        const int fd = startPeer();
        std::string error;
        try {
            Tssl_client c(fd, "demo", password, host, files);
            if (FinishHandshake(c, fd).step != TSslHandshake::Done)
                error = "refused";
        } catch (const SSLException& e) {
            error = e.Text();
        }
        ::close(fd);
        peer.join();
        return error;
    }

    QTemporaryDir root;
    std::string keys;
    TSslFiles files;
    FakeSslOptions server;
    Boxes boxes;
    std::thread peer;
    std::string firstBytes;
    std::vector<std::string> replies{"hello"};  // the peer's records after the first bytes
    // Sends the peer's records its own way instead (over the socket given).
    std::function<void(SSL*, int)> sendRecords;
    bool stall = false;
};

TEST_F(SslClient, HandshakesSendsTheMarkAndReportsTheSessionWithoutSecrets)
{
    const int fd = startPeer();
    {
        Tssl_client c(fd, "demo", "secret", "127.0.0.1", files);
        ASSERT_EQ(FinishHandshake(c, fd).step, TSslHandshake::Done);
        char buf[16];
        // A read does not wait on the socket: each one follows a wait here.
        const auto readWhenThere = [&] {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 5000);
            return c.read(buf, sizeof buf);
        };
        int n = -777;
        for (int i = 0; i < 100 && n == -777; ++i)
            n = readWhenThere();
        EXPECT_EQ(std::string(buf, size_t(n > 0 ? n : 0)), "hello");
        // The peer's close alert ends the session as the format says.
        EXPECT_THROW(
            {
                for (int i = 0; i < 100; ++i)
                    readWhenThere();
            },
            SSLException);
    }
    ::close(fd);
    peer.join();
    EXPECT_EQ(firstBytes, "-handshake-");
    EXPECT_FALSE(FileExist(keys + "demo.p8"));  // wiped once loaded
    EXPECT_TRUE(boxes.shown.empty());

    const std::string sess = root.path().toStdString() + "/demo.sess";
    const std::string report = fileOf(sess);
    for (const char* line : {" --- begin session ---", "CONNECTED(", "Certificate chain:", " 0 s:", "   i:",
                             "Server certificate:", "Acceptable client certificate CA names", "Cipher is TLS",
                             "Server public key is 2048 bit", "Total has read", " --- end session ---"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    for (const char* secret : {"Master-Key", "Session-ID", "TLS session ticket", "PRIVATE KEY"})
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
    struct stat st {};
    ASSERT_EQ(::stat(sess.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Records read from the socket ahead of the one asked for are decrypted
// bytes to come: the socket will not announce them again.
TEST_F(SslClient, RecordsReadAheadAreKnownPendingAndAllRead)
{
    replies.assign(20, "record");
    const int fd = startPeer();
    {
        Tssl_client c(fd, "demo", "secret", "127.0.0.1", files);
        ASSERT_EQ(FinishHandshake(c, fd).step, TSslHandshake::Done);
        peer.join();  // every record is in the socket
        char buf[256];
        int n = -777;
        for (int i = 0; i < 100 && n == -777; ++i)
            n = c.read(buf, 6);
        ASSERT_EQ(std::string(buf, size_t(n > 0 ? n : 0)), "record");
        EXPECT_TRUE(c.Pending());
        std::string rest;
        while (c.Pending() && rest.size() < 19 * 6) {
            n = c.read(buf, sizeof buf);
            ASSERT_GT(n, 0);
            rest.append(buf, size_t(n));
        }
        EXPECT_EQ(rest.size(), 19u * 6);
    }
    ::close(fd);
}

// A read takes every record that came whole and asks the socket no more;
// the start of a record read along with them waits, without a byte lost,
// for the rest to come.
TEST_F(SslClient, AReadTakesTheWholeRecordsThatCameAndACutRecordWaitsForItsRest)
{
    struct Case {
        const char* name;
        std::function<size_t(size_t)> firstPart;  // of the second record's bytes, sent with the first
    } cases[] = {
        {"both whole", [](size_t n) { return n; }},
        {"cut in the header", [](size_t) { return size_t(3); }},
        {"cut before the last byte", [](size_t n) { return n - 1; }},
    };
    for (const Case& c : cases) {
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("secret"));  // each session wipes it
        std::promise<void> restMayGo;
        sendRecords = [&](SSL* s, int fd) {
            // The two records are made in memory, then sent cut as the case says.
            BIO* out = BIO_new(BIO_s_mem());
            SSL_set0_wbio(s, out);
            std::string records[2];
            for (std::string& record : records) {
                SSL_write(s, &record == records ? "one" : "two", 3);
                char* bytes = nullptr;
                const long n = BIO_get_mem_data(out, &bytes);
                record.assign(bytes, size_t(n));
                (void)BIO_reset(out);
            }
            const size_t first = c.firstPart(records[1].size());
            const std::string now = records[0] + records[1].substr(0, first), later = records[1].substr(first);
            (void)!::send(fd, now.data(), now.size(), 0);
            restMayGo.get_future().wait();
            (void)!::send(fd, later.data(), later.size(), 0);
        };
        const int fd = startPeer();
        {
            Tssl_client client(fd, "demo", "secret", "127.0.0.1", files);
            ASSERT_EQ(FinishHandshake(client, fd).step, TSslHandshake::Done) << c.name;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            char buf[256];
            const auto readWhenThere = [&] {
                pollfd p{fd, POLLIN, 0};
                int n = -777;
                for (int i = 0; i < 100 && n == -777 && ::poll(&p, 1, 5000) == 1; ++i)
                    n = client.read(buf, sizeof buf);
                return std::string(buf, size_t(std::max(n, 0)));
            };
            std::string got = readWhenThere();
            if (got == "one") {
                EXPECT_EQ(client.read(buf, sizeof buf), -777) << c.name;  // the rest has not come
                restMayGo.set_value();
                got += readWhenThere();
            } else {
                restMayGo.set_value();
            }
            EXPECT_EQ(got, "onetwo") << c.name;
        }
        ::close(fd);
        peer.join();
        sendRecords = nullptr;
    }
}

// Only a read for an answer waits on the socket; any other read comes back
// at once when nothing is there, whatever mode the socket is in.
TEST_F(SslClient, OnlyAReadForAnAnswerWaitsOnTheSocket)
{
    std::promise<void> emptyRead, awaiting;
    sendRecords = [&](SSL* s, int) {
        // Bounded, so that a read that wrongly waits fails instead of hanging.
        emptyRead.get_future().wait_for(std::chrono::seconds(20));
        awaiting.get_future().wait_for(std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SSL_write(s, "answer", 6);
    };
    const int fd = startPeer();  // a blocking socket
    const timeval bound{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    {
        Tssl_client client(fd, "demo", "secret", "127.0.0.1", files);
        ASSERT_EQ(FinishHandshake(client, fd).step, TSslHandshake::Done);
        char buf[64];
        EXPECT_EQ(client.read(buf, sizeof buf), -777);
        emptyRead.set_value();
        awaiting.set_value();
        int n = -777;
        for (int i = 0; i < 3 && n == -777; ++i)  // the handshake's last records may come first
            n = client.awaitRead(buf, sizeof buf);
        EXPECT_EQ(std::string(buf, size_t(std::max(n, 0))), "answer");
    }
    ::close(fd);
    peer.join();
}

TEST_F(SslClient, StageFailuresShowTheirBoxAndAWrongPasswordWipesTheKey)
{
    TextSettings().LanguageRus = 0;
    EXPECT_NE(connect("wrong").find("SSL_CTX_use_PrivateKey_file(..) <= 0"), std::string::npos);
    EXPECT_FALSE(FileExist(keys + "demo.p8"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Error while working with user's private key");

    WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("secret"));
    std::remove((keys + "demo.cert").c_str());
    EXPECT_NE(connect("secret").find("SSL_CTX_use_certificate_file(..) <= 0"), std::string::npos);
    EXPECT_TRUE(FileExist(keys + "demo.p8"));  // the key stage did not run
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1], "Error while working with user certificate");

    // The empty password stands for the configured default.
    WriteTextFile(keys + "demo.cert", Pki().UserCert);
    WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8(Options().DefaultKeyPassword));
    EXPECT_EQ(connect(""), "");
    TextSettings().LanguageRus = 1;
}

TEST(SslHandshakeTimeout, IsKeptBetweenFiveSecondsAndTwoMinutes)
{
    const std::pair<int, int> cases[] = {{0, 30}, {1, 5}, {-3, 5}, {5, 5}, {45, 45}, {120, 120}, {121, 120}};
    for (const auto& [setting, seconds] : cases)
        EXPECT_EQ(BoundedHandshakeSeconds(setting), seconds) << setting;
}

// The session's socket takes the notices of the main window's event loop.
class SockReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != SockMessageType)
            return QObject::event(e);
        const auto* m = static_cast<TSockMessage*>(e);
        codes.push_back(m->Code());
        if (m->Code() == SO_SSL_REFUSED)
            refusal = TSslRefusal(m->Detail());
        return true;
    }
    bool has(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    std::vector<int> codes;
    TSslRefusal refusal = TSslRefusal::None;
};

struct ClientFactory : TSslClientFactory {
    explicit ClientFactory(const TSslFiles& files) : files(files) {}
    std::unique_ptr<TSockSsl> Connect(int socket, const std::string& nick, const std::string& password,
                                      const std::string& host) override
    {
        return std::make_unique<Tssl_client>(socket, nick, password, host, files);
    }
    const TSslFiles& files;
};

// The handshake runs on the socket's notices: the event loop goes on while
// a server is slow or stalls (a timer of 50 ms keeps firing: the loop is
// never held for long, where a blocking handshake would hold it for the
// whole 5 s of a stall; the bound leaves room for a loaded machine), a stall
// ends at the bounded time-out, and
// each refusal names its reason.  A login queued at once leaves after the
// handshake's mark.
TEST_F(SslClient, TheSocketHandshakesWithoutHoldingTheEventLoopAndNamesWhyAServerIsRefused)
{
    struct Case {
        const char* what;
        std::string cert, key, host;
        bool tls10, stall;
        TSslRefusal reason;
        const char* logged;
    } cases[] = {
        {"accepted", Pki().ServerCert, Pki().ServerKey, "127.0.0.1", false, false, TSslRefusal::None, ""},
        {"other CA", Pki().OtherCaServerCert, Pki().OtherCaServerKey, "127.0.0.1", false, false,
         TSslRefusal::UnknownCa, "server certificate refused: unable to get local issuer certificate"},
        {"expired", Pki().ExpiredServerCert, Pki().ExpiredServerKey, "127.0.0.1", false, false,
         TSslRefusal::Expired, "server certificate refused: certificate has expired"},
        {"wrong host", Pki().WrongHostServerCert, Pki().WrongHostServerKey, "127.0.0.1", false, false,
         TSslRefusal::WrongHost, "IP address mismatch"},
        {"wrong name", Pki().ServerCert, Pki().ServerKey, "localhost", false, false, TSslRefusal::WrongHost,
         "hostname mismatch"},
        // The session's own level admits a 1024-bit key; the server's is held higher.
        {"RSA-1024 server key", Pki().WeakServerCert, Pki().WeakServerKey, "127.0.0.1", false, false,
         TSslRefusal::WeakKey, "server certificate refused: EE certificate key too weak"},
        {"EC server key", Pki().EcServerCert, Pki().EcServerKey, "127.0.0.1", false, false, TSslRefusal::None, ""},
        {"TLS 1.0", Pki().ServerCert, Pki().ServerKey, "127.0.0.1", true, false, TSslRefusal::OldProtocol,
         "SSLException: SSLcheck: <SSL_ERROR_SSL>"},
        // The setting of 1 s is kept at the shortest bound.
        {"stall", Pki().ServerCert, Pki().ServerKey, "127.0.0.1", false, true, TSslRefusal::TimedOut,
         "SSLException: SSLcheck: the server did not complete the handshake within 5 s"},
    };
    Options().SSLHandshakeTimeout = 1;
    ClientFactory factory(files);
    SetSslClientFactory(&factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("secret"));
        server.ServerCert = c.cert;
        server.ServerKey = c.key;
        server.OnlyTls10 = c.tls10;
        stall = c.stall;
        std::string afterMark;  // the peer's until it is done
        std::atomic<bool> peerDone{false};
        // The peer holds its session until the client has closed: its end
        // of the session is no part of this case.
        std::atomic<bool> released{false};
        sendRecords = [&](SSL* s, int) {
            char b[64];
            while (afterMark.size() < 7) {
                const int r = SSL_read(s, b, int(sizeof b));
                if (r <= 0)
                    break;
                afterMark.append(b, size_t(r));
            }
            peerDone = true;
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        const std::string port = startTcpPeer();
        SockReceiver receiver;
        TSock sock(&receiver, root.path().toStdString());
        sock.SConnect(port, c.host, true);
        ASSERT_TRUE(WaitFor([&] { return receiver.has(SO_CONNECT); }));

        SysLogCapture log;
        QElapsedTimer took;
        qint64 lastTick = 0, longestHold = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestHold = std::max(longestHold, took.elapsed() - lastTick);
            lastTick = took.elapsed();
        });
        ticker.start(50);
        took.start();
        sock.create_ssl_session("demo", "secret");
        const TData login = [] {
            TData d;
            d.Length = 5;
            std::memcpy(d.Body, "login", 5);
            return d;
        }();
        sock.SendFrame(&login);
        const bool ended = WaitFor([&] {
            return c.reason == TSslRefusal::None ? peerDone.load() : receiver.has(SO_DISCONNECT);
        }, 30000);
        const qint64 ms = took.elapsed();
        longestHold = std::max(longestHold, ms - lastTick);
        ticker.stop();
        ASSERT_TRUE(ended);
        EXPECT_LT(longestHold, 2500) << "the event loop was held";
        EXPECT_EQ(receiver.refusal, c.reason);
        sock.SClose();
        released = true;
        peer.join();
        if (c.reason == TSslRefusal::None) {
            EXPECT_EQ(firstBytes, "-handshake-");
            EXPECT_EQ(afterMark, std::string("\x05\x00login", 7));
        } else {
            // The reason goes before the close.
            const auto refused = std::find(receiver.codes.begin(), receiver.codes.end(), SO_SSL_REFUSED);
            ASSERT_NE(refused, receiver.codes.end());
            EXPECT_NE(std::find(refused, receiver.codes.end(), SO_DISCONNECT), receiver.codes.end());
            EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
                return l.find(c.logged) != std::string::npos;
            }));
        }
        if (c.stall) {
            EXPECT_GE(ms, 4900);  // the shortest bound, not the setting's 1 s
        }
        sendRecords = nullptr;
    }
    SetSslClientFactory(nullptr);
    const std::string report = fileOf(root.path().toStdString() + "/demo.sess");
    EXPECT_NE(report.find("handshake timed out after 5 s"), std::string::npos);
    EXPECT_NE(report.find("SSLcheck: <SSL_ERROR_SSL> begin output:"), std::string::npos);
    // Every session's log names the handshake done before it runs, refused or not.
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = report.find(what); at != std::string::npos; at = report.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\nhandshaking..\nhandshake done:\n"), std::size(cases));
}

} // namespace

}  // namespace
}  // namespace ssl_client_test
