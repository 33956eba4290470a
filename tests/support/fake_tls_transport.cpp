/*
 * Carries one connection from a plain start to TLS on the same socket, moved on by the server's
 * calls to Receive. The usual stages are Plain, Handshake, FirstBytes and Open; a stalled
 * handshake and a downgraded session leave that path. In the plain stage a frame of one text is
 * answered here as the certificate request, while other frames go on to the server. Bytes sent
 * between the plain stage and Open wait in held. A mutex per connection guards its stage and
 * buffers, and one in the endpoint guards the events and plain bytes.
 */
#include "support/fake_tls_transport.h"

#include "support/fake_file_server.h"
#include "support/fake_trading_server.h"
#include "support/test_pki.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kFirstBytes = 11;  // "-handshake-"
// How long a write waits for the workstation to take bytes.
constexpr int kWriteWaitMs = 30000;

// The caller owns the certificate and frees it; it is null when the text cannot be parsed.
X509* readCert(const std::string& text)
{
    BIO* b = BIO_new_mem_buf(text.data(), int(text.size()));
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return x;
}

// The TLS calls take int sizes; the loops around them handle whatever is cut off here.
int clampToInt(size_t n) { return int(std::min<size_t>(n, INT_MAX)); }

} // namespace

// The caller owns the context and releases it with SSL_CTX_free.
SSL_CTX* FakeSslServerContext(const FakeSslOptions& o)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // Level 1 takes the users' 1024-bit keys, as the exchange does.
    SSL_CTX_set_cipher_list(ctx, o.OnlyTls10 ? "DEFAULT:@SECLEVEL=0" : "DEFAULT:@SECLEVEL=1");
    if (o.OnlyTls10) {
        // Both bounds are needed: with the minimum alone a newer protocol would be agreed on.
        SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx, TLS1_VERSION);
    }
    X509* cert = readCert(o.ServerCert);
    SSL_CTX_use_certificate(ctx, cert);
    // The context holds its own reference, so this gives up the local one; the same goes for the
    // key and the CA below.
    X509_free(cert);
    BIO* b = BIO_new_mem_buf(o.ServerKey.data(), int(o.ServerKey.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    SSL_CTX_use_PrivateKey(ctx, key);
    EVP_PKEY_free(key);
    X509* ca = readCert(o.ClientCa);
    // The CA serves twice: the store is what a client's certificate is verified against, the
    // client CA list is what the server names when it asks for one.
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), ca);
    SSL_CTX_add_client_CA(ctx, ca);
    X509_free(ca);
    // With SSL_VERIFY_PEER alone, a client that sends no certificate would still get through.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    return ctx;
}

// ---- endpoint -----------------------------------------------------------------

FakeTlsEndpoint::FakeTlsEndpoint(FakeSslOptions o) : options(std::move(o))
{
    // The legacy provider goes first, for the options that offer TLS 1.0 alone.
    LoadLegacyProvider();
    context = FakeSslServerContext(options);
    // TLS writes to the socket with write(): a workstation that hangs up
    // must not end the server's process.
    static const bool pipeIgnored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)pipeIgnored;
}

// Each transport shares ownership of the endpoint, so this runs after the last of them is gone.
FakeTlsEndpoint::~FakeTlsEndpoint() { SSL_CTX_free(context); }

void FakeTlsEndpoint::Event(const std::string& line)
{
    std::lock_guard lock(mutex);
    events.push_back(line);
}

std::vector<std::string> FakeTlsEndpoint::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

void FakeTlsEndpoint::AddPlain(const uint8_t* data, size_t size)
{
    std::lock_guard lock(mutex);
    plain.insert(plain.end(), data, data + size);
}

FakeBytes FakeTlsEndpoint::Plain() const
{
    std::lock_guard lock(mutex);
    return plain;
}

// ---- transport ------------------------------------------------------------------

FakeTlsTransport::FakeTlsTransport(int fd, std::shared_ptr<FakeTlsEndpoint> endpoint)
    : fd(fd), endpoint(std::move(endpoint))
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

FakeTlsTransport::~FakeTlsTransport()
{
    // SSL_free leaves a descriptor given by SSL_set_fd open, so the socket is closed separately
    // afterwards.
    if (ssl)
        SSL_free(ssl);
    ::close(fd);
    endpoint->Event("closed");
}

// Takes no lock, so it can break off a connection whose Receive or SendAll is waiting. The
// descriptor stays open until the destructor.
void FakeTlsTransport::Shutdown() { ::shutdown(fd, SHUT_RDWR); }

// Tells the server's loop about bytes that have already left the socket, which poll cannot show.
bool FakeTlsTransport::Buffered() const
{
    std::lock_guard lock(mutex);
    if (stage == Stage::Plain)
        return delivered > 0 && delivered < frame.size();
    // SSL_has_pending also counts the start of an incomplete record; without full the loop would
    // spin on it instead of sleeping until the rest comes.
    return ssl && (stage == Stage::FirstBytes || stage == Stage::Open) && full && SSL_has_pending(ssl) == 1;
}

// Answers as recv does: a count, 0 for the end, or -1 with errno set. EAGAIN also covers steps
// that moved the connection on but brought no session bytes.
ssize_t FakeTlsTransport::Receive(uint8_t* data, size_t size)
{
    std::lock_guard lock(mutex);
    switch (stage) {
    case Stage::Plain:
        return receivePlain(data, size);
    case Stage::Stalled:
        return drainStalled();
    case Stage::Handshake:
        return handshake(data, size);
    case Stage::FirstBytes:
        return readFirstBytes(data, size);
    case Stage::Open:
        return readOpen(data, size);
    }
    return 0;
}

bool FakeTlsTransport::SendAll(const uint8_t* data, size_t size)
{
    std::lock_guard lock(mutex);
    switch (stage) {
    case Stage::Plain:
        return sendPlain(data, size);
    case Stage::Open:
        return sendTls(data, size);
    default:
        // The session's letters wait for TLS to open.
        held.insert(held.end(), data, data + size);
        // True means kept here, not sent.
        return true;
    }
}

// Reads one frame at a time and no further, so that the bytes after the
// certificate request (the TLS hello) stay in the socket for TLS.
ssize_t FakeTlsTransport::receivePlain(uint8_t* data, size_t size)
{
    // Nothing of a whole frame is waiting, so read on; a frame cut short by an earlier call is
    // continued.
    if (delivered == 0) {
        for (;;) {
            // First the two length bytes, then the rest. With 05 00 read, want is 2 + 5 - 2 = 5;
            // after three more bytes it is 2.
            const size_t want = frame.size() < 2 ? 2 - frame.size() : 2 + size_t(frame[0] | frame[1] << 8) - frame.size();
            if (want == 0)
                break;
            uint8_t buf[65536];
            const ssize_t n = ::recv(fd, buf, want, 0);
            if (n <= 0)
                return n;
            endpoint->AddPlain(buf, size_t(n));
            frame.insert(frame.end(), buf, buf + n);
        }
        // A body that is one text alone is the certificate request.
        const size_t body = frame.size() - 2;
        // A text's tag is 5 plus its length and a zero byte ends it: "demo" makes a body of 6
        // bytes with tag 9, and (9 - 5) + 2 = 6. After a downgrade such a frame goes to the server
        // like the others.
        if (!downgraded && body >= 2 && frame[2] >= 5 && size_t(frame[2] - 5) + 2 == body) {
            const std::string nick(frame.begin() + 3, frame.end() - 1);
            frame.clear();
            if (!answerCertificateRequest(nick))
                return 0;
            // The request was used up here, so the server is told that nothing has come yet.
            errno = EAGAIN;
            return -1;
        }
    }
    // The caller's buffer may be smaller than the frame: 20002 bytes read into 16384 leave 3618
    // for the next call.
    const size_t n = std::min(size, frame.size() - delivered);
    std::memcpy(data, frame.data() + delivered, n);
    delivered += n;
    if (delivered == frame.size()) {
        frame.clear();
        delivered = 0;
    }
    return ssize_t(n);
}

// Sends the whole plain answer before the stage changes, since the TLS hello follows it on the
// same socket. False makes receivePlain report the end of the connection.
bool FakeTlsTransport::answerCertificateRequest(const std::string& nick)
{
    endpoint->Event("certificate request " + nick);
    const FakeSslOptions& o = endpoint->Options();
    const auto own = o.UserCerts.find(nick);
    const bool known = own != o.UserCerts.end();
    if (!known && o.UserCert.empty()) {
        endpoint->Event("unknown user " + nick);
        return false;
    }
    const std::string& userCert = known ? own->second : o.UserCert;
    FakeBytes out;
    for (const FakeFrame& f : o.PlainFirst)
        f.AppendTo(out);
    if (o.Downgrade) {
        downgraded = true;
        return sendPlain(out.data(), out.size());
    }
    FakeFrame keys;
    keys.Char(30).Char(o.BeginKeysInfo).Text(o.CaName).Text("ts.pem");
    keys.AppendTo(out);
    FakeCertificateLetter(known ? nick + ".cert" : o.UserCertName, userCert).AppendTo(out);
    if (!sendPlain(out.data(), out.size()))
        return false;
    if (o.StallHandshake) {
        stage = Stage::Stalled;
        return true;
    }
    ssl = SSL_new(endpoint->Context());
    SSL_set_fd(ssl, fd);
    // With partial writes SSL_write may return after some of the data, and sendTls continues from
    // there.
    SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // One socket read takes every record that has come, not a record's
    // header and then its body.
    SSL_set_read_ahead(ssl, 1);
    stage = Stage::Handshake;
    return true;
}

// Reads the hello and never answers, until the workstation gives up.
ssize_t FakeTlsTransport::drainStalled()
{
    uint8_t buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // What was read is dropped and reported as EAGAIN, which keeps the connection open and silent.
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) {
        errno = EAGAIN;
        return -1;
    }
    endpoint->Event("handshake failed");
    return 0;
}

ssize_t FakeTlsTransport::handshake(uint8_t* data, size_t size)
{
    for (;;) {
        // SSL_get_error also looks at the thread's error queue, so an old entry would distort the
        // result; the other TLS calls clear it for the same reason.
        ERR_clear_error();
        const int r = SSL_accept(ssl);
        if (r == 1)
            break;
        const int error = SSL_get_error(ssl, r);
        // Goes back to the server's loop, which polls for reading. A wait for writing is done
        // here, as that loop does not poll for it.
        if (error == SSL_ERROR_WANT_READ) {
            errno = EAGAIN;
            return -1;
        }
        if (!waitFor(error)) {
            endpoint->Event("handshake failed");
            return 0;
        }
    }
    endpoint->Event(std::string("handshake ok ") + SSL_get_version(ssl));
    stage = Stage::FirstBytes;
    // Goes straight on, because the next bytes may already have been read ahead and poll would not
    // report them.
    return readFirstBytes(data, size);
}

ssize_t FakeTlsTransport::readFirstBytes(uint8_t* data, size_t size)
{
    while (first.size() < kFirstBytes) {
        char buf[kFirstBytes];
        ERR_clear_error();
        // Asks for no more than is missing, so that session bytes behind the first ones are left
        // for readOpen.
        const int r = SSL_read(ssl, buf, int(kFirstBytes - first.size()));
        if (r > 0) {
            first.append(buf, size_t(r));
            continue;
        }
        const int error = SSL_get_error(ssl, r);
        if (error == SSL_ERROR_WANT_READ) {
            errno = EAGAIN;
            return -1;
        }
        if (!waitFor(error))
            return 0;
    }
    endpoint->Event("first bytes " + first);
    stage = Stage::Open;
    FakeBytes out;
    for (const FakeFrame& f : endpoint->Options().TlsFirst)
        f.AppendTo(out);
    // The held bytes follow the option's letters. The mutex is held throughout, so no SendAll can
    // slip in between.
    out.insert(out.end(), held.begin(), held.end());
    held.clear();
    if (!out.empty() && !sendTls(out.data(), out.size()))
        return 0;
    return readOpen(data, size);
}

ssize_t FakeTlsTransport::readOpen(uint8_t* data, size_t size)
{
    // The records read ahead are taken in this call, one after another, and
    // the socket is asked again only when none is left: bytes held back
    // once the data is full are read at once (Buffered), a record's start
    // waits for the socket to bring the rest.
    size_t total = 0;
    full = false;
    while (total < size) {
        ERR_clear_error();
        const int r = SSL_read(ssl, data + total, clampToInt(size - total));
        if (r > 0) {
            total += size_t(r);
            if (SSL_has_pending(ssl) != 1)
                return ssize_t(total);
            continue;
        }
        if (total > 0)
            return ssize_t(total);  // what stopped this read shows on the next one
        const int error = SSL_get_error(ssl, r);
        if (error == SSL_ERROR_WANT_READ) {
            errno = EAGAIN;
            return -1;
        }
        if (!waitFor(error))
            return 0;
    }
    // Reached when data is filled while bytes remain in TLS, which is what Buffered needs to know.
    full = true;
    return ssize_t(total);
}

// Takes a code from SSL_get_error, not the TLS call's own result. Codes other than the two waits
// mean that the connection cannot go on.
bool FakeTlsTransport::waitFor(int sslError)
{
    short events;
    if (sslError == SSL_ERROR_WANT_READ)
        events = POLLIN;
    else if (sslError == SSL_ERROR_WANT_WRITE)
        events = POLLOUT;
    else
        return false;
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, kWriteWaitMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A timeout gives 0 and so false. A hangup also counts as ready; the socket call that is
        // tried next then reports it.
        return n == 1;
    }
}

bool FakeTlsTransport::sendPlain(const uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full socket buffer is waited for; any other failure, or a wait that runs out, gives up
        // with part of the data perhaps sent.
        if (!(n < 0 && errno == EAGAIN && waitFor(SSL_ERROR_WANT_WRITE)))
            return false;
    }
    return true;
}

bool FakeTlsTransport::sendTls(const uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        ERR_clear_error();
        // After a wait the call is repeated with the same data and size, as SSL_write requires,
        // because done has not moved.
        const int r = SSL_write(ssl, data + done, clampToInt(size - done));
        if (r > 0)
            done += size_t(r);
        else if (!waitFor(SSL_get_error(ssl, r)))
            return false;
    }
    return true;
}
