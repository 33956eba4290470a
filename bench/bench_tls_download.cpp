// A 20 MB document fetched section by section from the fake trading server,
// over TLS on its SSL port and over a plain socket, in the same run
// (target: TLS within 2x of plain).  The workstation's own pieces
// do the work: the file letters ask for each section and write it, the SSL
// session reads and writes the bytes, the receive buffer cuts the frames.
// The section timer ticks as soon as a section has been handled, so the
// time is the transfer's alone.
#include "core/log/msgbox.h"
#include "session/incoming_letter.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "platform/host_slot.h"
#include "security/documents_host.h"
#include "security/file_letters.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/remote_file.h"
#include "security/ssl_client.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "session/recv_buffer.h"
#include "settings/vars.h"
#include "support/fake_file_server.h"
#include "support/fake_ssl_front.h"
#include "support/ssl_handshake_drive.h"
#include "support/test_pki.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kDocumentBytes = 20u << 20;
const std::string kFolder = "docs_pdf/actual/_____/26-12-15/";
const std::string kName = "ABCFIRM___151226.pdf";
// What the SSL session's read gives when it must wait for the socket.
constexpr int kSslWait = -777;

const TestPki& Pki()
{
    static TestPki pki;
    return pki;
}

// The workstation's connection: a socket as the session opens it, without
// or with the SSL session over it; frames out, frames in through the
// session's receive buffer.
class Connection : public TConnectionLink {
public:
    Connection(uint16_t port, const TSslFiles* ssl)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("no connection");
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (ssl) {
            // The certificate request goes plain; the key information and
            // the certificate letter come back before TLS.
            FakeFrame request;
            request.Text("demo");
            sendPlain(request.Bytes());
            skipPlainFrames(2);
            tls = std::make_unique<Tssl_client>(fd, "demo", "secret", "127.0.0.1", *ssl);
            if (FinishHandshake(*tls, fd).step != TSslHandshake::Done)
                throw std::runtime_error("handshake refused");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~Connection() override
    {
        tls.reset();
        ::close(fd);
    }
    bool IsConnected() override { return true; }
    // File letters are taken only over the SSL session where one is wanted.
    bool IsSecure() override { return tls != nullptr; }
    void Send(const TData& frame) override
    {
        std::string bytes(reinterpret_cast<const char*>(&frame.Length), 2);
        bytes.append(frame.Body, frame.Length);
        for (size_t at = 0; at < bytes.size();) {
            const int n = tls ? tls->write(bytes.data() + at, int(bytes.size() - at))
                              : int(::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL));
            if (n > 0)
                at += size_t(n);
            else
                waitFor(POLLOUT);
        }
    }
    // Reads what the socket holds and hands each whole frame to the letters.
    void Receive(const std::function<void()>& afterFrame)
    {
        if (!(tls && tls->Pending()))
            waitFor(POLLIN);
        const int n = tls ? tls->read(buffer.FreeSpace(), buffer.FreeBytes())
                          : int(::recv(fd, buffer.FreeSpace(), size_t(buffer.FreeBytes()), 0));
        if (n == kSslWait || (n < 0 && errno == EAGAIN))
            return;
        if (n <= 0)
            throw std::runtime_error("the server closed the connection");
        std::string frames;
        if (buffer.Add(n, [&](const char* run, int bytes) { frames.assign(run, size_t(bytes)); })
            != TRecvBuffer::Ok)
            throw std::runtime_error("a broken frame");
        for (size_t at = 0; at < frames.size();) {
            TData frame;
            frame.Length = uint16_t(TRecvBuffer::BodyLength(frames.data() + at));
            std::memcpy(frame.Body, frames.data() + at + 2, frame.Length);
            at += 2 + size_t(frame.Length);
            TIncomingLetter(&frame).Dispatch();
            afterFrame();
        }
    }

private:
    void waitFor(short events)
    {
        pollfd p{fd, events, 0};
        if (::poll(&p, 1, 10000) != 1)
            throw std::runtime_error("the server did not answer");
    }
    void sendPlain(const FakeBytes& bytes)
    {
        if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
            throw std::runtime_error("the request was not sent");
    }
    void skipPlainFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            uint8_t head[2];
            readPlain(head, 2);
            std::vector<uint8_t> body(size_t(head[0] | head[1] << 8));
            readPlain(body.data(), body.size());
        }
    }
    void readPlain(uint8_t* into, size_t n)
    {
        for (size_t at = 0; at < n;) {
            const ssize_t k = ::recv(fd, into + at, n - at, 0);
            if (k <= 0)
                throw std::runtime_error("the server closed the connection");
            at += size_t(k);
        }
    }

    int fd = -1;
    std::unique_ptr<Tssl_client> tls;
    TRecvBuffer buffer;
};

struct Window : TDocumentsHost {
    void StartSectionTimer() override { timer = true; }
    void StopSectionTimer() override { timer = false; }
    void DownloadEnded() override { ended = true; }
    bool timer = false, ended = false;
};

struct NoQuestions : TUserDialogs {
    int ShowMessageBox(const std::string&, const std::string&, int) override { return IDNO; }
};

void Download(benchmark::State& state, bool ssl)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    Folders().IncomingPdfFolder = root + "IncomingPDF/";
    Folders().CommonFilesFolder = root + "CommonFiles/";
    Folders().OutgoingTmpFolder = root + "OutgoingTmp/";
    std::filesystem::create_directories(Folders().OutgoingTmpFolder);
    TSslFiles files{root + "ssl/", "exchange_ca.pem", root};
    Options().SSLHandshakeTimeout = 30;
    Options().SSLSession = ssl;  // the plain road is the one the user chose

    FakeTradingServer server;
    FakeFileServer fileServer{server};
    fileServer.AddFile(kFolder, kName, FakePdf({"A large document"}, kDocumentBytes));
    FakeSslOptions front;
    front.ServerCert = Pki().ServerCert;
    front.ServerKey = Pki().ServerKey;
    front.ClientCa = Pki().CaCert;
    front.UserCert = Pki().UserCert;
    std::unique_ptr<FakeSslFront> sslFront;
    if (ssl)
        sslFront = std::make_unique<FakeSslFront>(server, front);

    Window window;
    THostInstall<TDocumentsHost> windowInstall{SetDocumentsHost, &window};
    NoQuestions questions;
    THostInstall<TUserDialogs> questionsInstall{SetUserDialogs, &questions};
    TFileLetters letters;
    THostInstall<TFileLetterHost> lettersInstall{SetFileLetterHost, &letters};
    for (auto _ : state) {
        state.PauseTiming();
        // The SSL session wipes the key file it loads: each pass has its own.
        MakeOwnerFolder(files.KeyFolder + "ca/");
        WriteTextFile(files.KeyFolder + "demo.cert", Pki().UserCert);
        WriteTextFile(files.KeyFolder + "demo.p8", Pki().UserKeyPkcs8("secret"));
        WriteTextFile(files.KeyFolder + "ca/exchange_ca.pem", Pki().CaCert);
        std::filesystem::remove_all(Folders().IncomingPdfFolder);
        Connection connection(ssl ? sslFront->Port() : server.Port(), ssl ? &files : nullptr);
        THostInstall<TConnectionLink> connectionInstall{SetConnectionLink, &connection};
        ServerFilesTransfer().reset();
        DocumentTransfer() = TDocumentTransfer{};
        DocumentTransfer().DownloadInProgress = true;
        window.ended = false;
        state.ResumeTiming();

        FileRequests::ProcGetFile(kFolder + kName, RemoteFile::AskedType);
        while (!window.ended)
            connection.Receive([&] {
                if (window.timer)
                    FileRequests::NextSectionTick();
            });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDocumentBytes));
}

void BM_DownloadPlain(benchmark::State& state) { Download(state, false); }
void BM_DownloadTls(benchmark::State& state) { Download(state, true); }

BENCHMARK(BM_DownloadPlain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DownloadTls)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    LibEay32().Load();
    LibSsl32().Load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
