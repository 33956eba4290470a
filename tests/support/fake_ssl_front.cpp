#include "support/fake_ssl_front.h"

#include "support/fake_trading_server.h"
#include "support/test_pki.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int fd, const uint8_t* data, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        data += k;
        n -= size_t(k);
    }
    return true;
}

X509* readCert(const std::string& text)
{
    BIO* b = BIO_new_mem_buf(text.data(), int(text.size()));
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return x;
}

} // namespace

SSL_CTX* FakeSslServerContext(const FakeSslOptions& o)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // Level 1 takes the users' 1024-bit keys, as the exchange does.
    SSL_CTX_set_cipher_list(ctx, o.OnlyTls10 ? "DEFAULT:@SECLEVEL=0" : "DEFAULT:@SECLEVEL=1");
    if (o.OnlyTls10) {
        SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx, TLS1_VERSION);
    }
    X509* cert = readCert(o.ServerCert);
    SSL_CTX_use_certificate(ctx, cert);
    X509_free(cert);
    BIO* b = BIO_new_mem_buf(o.ServerKey.data(), int(o.ServerKey.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    SSL_CTX_use_PrivateKey(ctx, key);
    EVP_PKEY_free(key);
    X509* ca = readCert(o.ClientCa);
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), ca);
    SSL_CTX_add_client_CA(ctx, ca);
    X509_free(ca);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    return ctx;
}

FakeSslFront::FakeSslFront(uint16_t backendPort, FakeSslOptions o, uint16_t listenPort)
    : backendPort(backendPort), options(std::move(o))
{
    LoadLegacyProvider();
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(listenPort);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd, 16) != 0) {
        ::close(listenFd);
        throw std::runtime_error("FakeSslFront: cannot listen on port " + std::to_string(listenPort));
    }
    socklen_t len = sizeof a;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread = std::thread([this] { run(); });
}

FakeSslFront::~FakeSslFront()
{
    stopping = true;
    thread.join();
    ::close(listenFd);
}

std::vector<std::string> FakeSslFront::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

bool FakeSslFront::HasEvent(const std::string& start) const
{
    for (const std::string& e : Events())
        if (e.rfind(start, 0) == 0)
            return true;
    return false;
}

void FakeSslFront::event(const std::string& line)
{
    std::lock_guard lock(mutex);
    events.push_back(line);
}

void FakeSslFront::run()
{
    while (!stopping) {
        reapConnections(false);
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, 50) != 1)
            continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Connection& c = connections.emplace_back();
        c.Thread = std::thread([this, client, &c] {
            serve(client);
            ::close(client);
            event("closed");
            c.Done = true;
        });
    }
    reapConnections(true);
}

// Joins the connections that ended (all of them when stopping).
void FakeSslFront::reapConnections(bool all)
{
    for (auto c = connections.begin(); c != connections.end();) {
        if (all || c->Done) {
            c->Thread.join();
            c = connections.erase(c);
        } else {
            ++c;
        }
    }
}

// One connection: plain relay, the letters, TLS, then the relay through TLS.
void FakeSslFront::serve(int client)
{
    const int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(backendPort);
    if (::connect(backend, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(backend);
        return;
    }
    // Small letters go on at once both ways, as from the trading server
    // itself: without this each relayed answer could wait for a delayed
    // acknowledgement.
    const int noDelay = 1;
    ::setsockopt(backend, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    FakeBytes pending;
    bool tls = false;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    auto finish = [&] {
        if (ssl)
            SSL_free(ssl);
        if (ctx)
            SSL_CTX_free(ctx);
        ::close(backend);
    };
    while (!stopping && !tls) {
        pollfd p[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        uint8_t buf[65536];
        if (p[1].revents) {
            const ssize_t n = ::recv(backend, buf, sizeof buf, 0);
            if (n <= 0 || !sendAll(client, buf, size_t(n)))
                return finish();
        }
        if (!p[0].revents)
            continue;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0)
            return finish();
        pending.insert(pending.end(), buf, buf + n);
        while (pending.size() >= 2) {
            const size_t len = size_t(pending[0] | pending[1] << 8);
            if (pending.size() < len + 2)
                break;
            const FakeBytes body(pending.begin() + 2, pending.begin() + 2 + long(len));
            pending.erase(pending.begin(), pending.begin() + 2 + long(len));
            // A body that is one text alone is the certificate request.
            if (!body.empty() && body[0] >= 5 && size_t(body[0] - 5) + 2 == body.size()) {
                const std::string nick(body.begin() + 1, body.end() - 1);
                event("certificate request " + nick);
                const auto own = options.UserCerts.find(nick);
                const bool known = own != options.UserCerts.end();
                if (!known && options.UserCert.empty()) {
                    event("unknown user " + nick);
                    return finish();
                }
                const std::string& userCert = known ? own->second : options.UserCert;
                FakeFrame keys;
                keys.Char(30).Char(options.BeginKeysInfo).Text(options.CaName).Text("ts.pem");
                FakeFrame cert;
                cert.Char(23).Char(10).Long(2).Text("").Text(known ? nick + ".cert" : options.UserCertName)
                    .Long(uint32_t(userCert.size()));
                for (size_t at = 0; at < userCert.size(); at += 250) {
                    const size_t k = std::min<size_t>(250, userCert.size() - at);
                    FakeBytes chunk(k + 1);
                    chunk[0] = uint8_t(5 + k);
                    std::memcpy(chunk.data() + 1, userCert.data() + at, k);
                    cert.Raw(chunk);
                }
                FakeBytes out = keys.Bytes();
                cert.AppendTo(out);
                if (!sendAll(client, out.data(), out.size()))
                    return finish();
                tls = true;
                break;
            }
            FakeBytes whole(len + 2);
            whole[0] = uint8_t(len);
            whole[1] = uint8_t(len >> 8);
            if (len)
                std::memcpy(whole.data() + 2, body.data(), len);
            if (!sendAll(backend, whole.data(), whole.size()))
                return finish();
        }
    }
    if (!tls)
        return finish();
    if (options.StallHandshake) {
        // Read the hello and never answer, until the workstation gives up.
        uint8_t buf[4096];
        for (;;) {
            pollfd p{client, POLLIN, 0};
            if (stopping)
                return finish();
            if (::poll(&p, 1, 50) == 1 && ::recv(client, buf, sizeof buf, 0) <= 0) {
                event("handshake failed");
                return finish();
            }
        }
    }
    ctx = FakeSslServerContext(options);
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, client);
    timeval tv{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (SSL_accept(ssl) != 1) {
        event("handshake failed");
        return finish();
    }
    event(std::string("handshake ok ") + SSL_get_version(ssl));
    char first[11];
    int got = 0;
    while (got < 11) {
        const int r = SSL_read(ssl, first + got, 11 - got);
        if (r <= 0)
            return finish();
        got += r;
    }
    event("first bytes " + std::string(first, 11));
    tv = {0, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (!stopping) {
        pollfd p[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
        if (SSL_pending(ssl) == 0 && ::poll(p, 2, 50) <= 0)
            continue;
        uint8_t buf[65536];
        if (p[1].revents) {
            const ssize_t n = ::recv(backend, buf, sizeof buf, 0);
            if (n <= 0)
                return finish();
            for (ssize_t at = 0; at < n;) {
                const int w = SSL_write(ssl, buf + at, int(n - at));
                if (w <= 0)
                    return finish();
                at += w;
            }
        }
        if (p[0].revents || SSL_pending(ssl) > 0) {
            const int r = SSL_read(ssl, buf, sizeof buf);
            if (r <= 0 || !sendAll(backend, buf, size_t(r)))
                return finish();
        }
    }
    finish();
}
