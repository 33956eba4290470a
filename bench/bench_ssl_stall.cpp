// How long the event loop goes without a pass while the trading server
// stalls in the middle of the SSL handshake (target: under 100 ms).  The
// session's socket runs the handshake over the real SSL client against a
// peer that accepts the connection and never answers the hello; a timer of
// 10 ms counts the passes for one second of the stall, then the connection
// is closed.
#include "core/log/user_dialogs.h"
#include "platform/host_slot.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/ssl_client.h"
#include "session/sock.h"
#include "session/sock_message.h"
#include "settings/vars.h"
#include "support/test_pki.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const TestPki& Pki()
{
    static TestPki pki;
    return pki;
}

struct Receiver : QObject {
    bool event(QEvent* e) override
    {
        if (e->type() != SockMessageType)
            return QObject::event(e);
        // Latched: a later message with another code leaves it true, so the wait in the benchmark
        // cannot miss the connect.
        connected = connected || static_cast<TSockMessage*>(e)->Code() == SO_CONNECT;
        return true;
    }
    bool connected = false;
};

struct ClientFactory : TSslClientFactory {
    explicit ClientFactory(const TSslFiles& files) : files(files) {}
    std::unique_ptr<TSockSsl> Connect(int socket, const std::string& nick, const std::string& password,
                                      const std::string& host) override
    {
        return std::make_unique<Tssl_client>(socket, nick, password, host, files);
    }
    // A reference, so the file set must outlive the factory; the benchmark declares it first.
    const TSslFiles& files;
};

void BM_EventLoopDuringAStalledHandshake(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    const TSslFiles files{root + "ssl/", "exchange_ca.pem", root};
    Options().SSLHandshakeTimeout = 30;
    ClientFactory factory(files);
    THostInstall<TSslClientFactory> install{SetSslClientFactory, &factory};

    // Accepts and reads whatever comes, never answering.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one at bind; getsockname then reads it back
    // into the same structure.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(listener, 4);
    socklen_t length = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length);
    const std::string port = std::to_string(ntohs(sa.sin_port));

    // Kept across the passes, so the counter reports the worst gap of the whole run.
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Written anew each pass, because the SSL session wipes the key file it loads.
        MakeOwnerFolder(files.KeyFolder + "ca/");
        WriteTextFile(files.KeyFolder + "demo.cert", Pki().UserCert);
        WriteTextFile(files.KeyFolder + "demo.p8", Pki().UserKeyPkcs8("secret"));
        WriteTextFile(files.KeyFolder + "ca/exchange_ca.pem", Pki().CaCert);
        // Blocks in accept until the connect below, then swallows the client's bytes until recv
        // reports the connection closed or failed.
        std::thread staller([listener] {
            const int fd = ::accept(listener, nullptr, nullptr);
            char b[4096];
            while (fd >= 0 && ::recv(fd, b, sizeof b, 0) > 0) {
            }
            if (fd >= 0)
                ::close(fd);
        });
        // Declared before the socket that points to it, so it is destroyed after it.
        Receiver receiver;
        TSock sock(&receiver, root);
        sock.SConnect(port, "127.0.0.1", true);
        while (!receiver.connected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.ResumeTiming();

        sock.create_ssl_session("demo", "secret");
        QElapsedTimer stall, sinceLast;
        stall.start();
        sinceLast.start();
        QTimer ticker;
        // restart() gives the time since the last pass and starts the next gap: ticks at 10, 20
        // and 85 ms give 10, 10 and 65, so 65 stays. A free loop therefore shows about 10, not 0.
        QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
        ticker.start(10);
        while (stall.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // Counts the gap still open at the end. If the last tick came at 400 ms and the loop was
        // then held until 1200, no tick would have recorded those 800 ms.
        longest = std::max(longest, sinceLast.elapsed());

        state.PauseTiming();
        ticker.stop();
        // Must come before the join: the thread leaves its recv loop only when this end closes, so
        // joining first would wait forever.
        sock.SClose();
        staller.join();
        state.ResumeTiming();
    }
    ::close(listener);
    state.counters["longest_gap_ms"] = double(longest);
}

// A pass lasts about a second by design, so the result to read is the gap counter, not the time.
BENCHMARK(BM_EventLoopDuringAStalledHandshake)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // A write to a socket whose peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    LibEay32().Load();
    LibSsl32().Load();
    LoadLegacyProvider();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
