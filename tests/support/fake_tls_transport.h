#pragma once
// The exchange's side of the SSL road, spoken by the fake trading server on
// its own connections: the session starts plain; the workstation's
// certificate request is answered here with the key information (operation
// 30) and the user's certificate letter (operation 23, sub-operation 10);
// then TLS is accepted on the same socket with a client certificate
// required, "-handshake-" is expected, and the rest of the session's bytes
// go through TLS.  The server's own thread drives it, never blocking on a
// read, so no relay stands between the workstation and the server.
#include "support/fake_trading_server.h"
#include "support/fake_transport.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FakeSslOptions {
    std::string ServerCert, ServerKey;  // PEM: the server's identity
    std::string ClientCa;               // PEM: the CA of user certificates
    // PEM: each user's certificate, sent as <nick>.cert to the nick that
    // asks; a nick not here gets UserCert as UserCertName, or, when there is
    // none, its connection closed.
    std::map<std::string, std::string> UserCerts;
    std::string UserCert;
    std::string UserCertName = "demo.cert";
    std::string CaName = "exchange_ca.pem";
    uint8_t BeginKeysInfo = 1;
    bool OnlyTls10 = false;       // the server offers TLS 1.0 alone
    bool StallHandshake = false;  // the client's hello is never answered
    // A man in the middle: letters sent in the clear in answer to the
    // certificate request, before the key information; with Downgrade they
    // are the whole answer and the session stays plain.
    std::vector<FakeFrame> PlainFirst;
    bool Downgrade = false;
    // Letters sent first once TLS is open, before the session's own.
    std::vector<FakeFrame> TlsFirst;
};

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
// The server context TLS is accepted with: its certificate and key, the
// user CA, a client certificate required, level 1 (or TLS 1.0 alone).
SSL_CTX* FakeSslServerContext(const FakeSslOptions& options);

// What the connections of one SSL port share: the options, the context
// made of them, what happened on them, in order: "certificate request
// <nick>", "unknown user <nick>", "handshake ok <protocol>", "first bytes
// <text>", "handshake failed", "closed"; and every byte the workstation
// sent in the clear.
class FakeTlsEndpoint {
public:
    explicit FakeTlsEndpoint(FakeSslOptions options);
    ~FakeTlsEndpoint();
    FakeTlsEndpoint(const FakeTlsEndpoint&) = delete;
    FakeTlsEndpoint& operator=(const FakeTlsEndpoint&) = delete;

    const FakeSslOptions& Options() const { return options; }
    SSL_CTX* Context() const { return context; }
    void Event(const std::string& line);
    std::vector<std::string> Events() const;
    void AddPlain(const uint8_t* data, size_t size);
    FakeBytes Plain() const;

private:
    const FakeSslOptions options;
    SSL_CTX* context = nullptr;
    mutable std::mutex mutex;
    std::vector<std::string> events;
    FakeBytes plain;
};

// One connection of an SSL port; it owns the socket.  The server's thread
// reads through Receive; any thread may send, one at a time with the reads.
class FakeTlsTransport : public FakeTransport {
public:
    FakeTlsTransport(int fd, std::shared_ptr<FakeTlsEndpoint> endpoint);
    ~FakeTlsTransport() override;
    FakeTlsTransport(const FakeTlsTransport&) = delete;
    FakeTlsTransport& operator=(const FakeTlsTransport&) = delete;

    int Fd() const override { return fd; }
    ssize_t Receive(uint8_t* data, size_t size) override;
    bool Buffered() const override;
    bool SendAll(const uint8_t* data, size_t size) override;
    void Shutdown() override;

private:
    enum class Stage { Plain, Stalled, Handshake, FirstBytes, Open };
    ssize_t receivePlain(uint8_t* data, size_t size);
    bool answerCertificateRequest(const std::string& nick);
    ssize_t drainStalled();
    ssize_t handshake(uint8_t* data, size_t size);
    ssize_t readFirstBytes(uint8_t* data, size_t size);
    ssize_t readOpen(uint8_t* data, size_t size);
    // Waits for the socket after the TLS call's result; false when broken.
    bool waitFor(int sslResult);
    bool sendPlain(const uint8_t* data, size_t size);
    bool sendTls(const uint8_t* data, size_t size);

    const int fd;
    const std::shared_ptr<FakeTlsEndpoint> endpoint;
    mutable std::mutex mutex;
    Stage stage = Stage::Plain;
    SSL* ssl = nullptr;
    std::vector<uint8_t> frame;    // plain: the frame being read, no further
    size_t delivered = 0;          // plain: of a whole frame, bytes handed on
    std::string first;             // the first bytes through TLS
    std::vector<uint8_t> held;     // sent before TLS was open
    bool downgraded = false;       // the session stays plain
    bool full = false;             // the last TLS read filled its data, with bytes left
};
