#pragma once
// The exchange's side of the SSL road, in front of a plain fake trading
// server: it relays the plain session until the workstation's certificate
// request, answers it with the key information (operation 30) and the
// user's certificate letter (operation 23, sub-operation 10), then accepts
// TLS on the same socket with a client certificate required, expects
// "-handshake-", and relays the rest of the session to the plain server.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
};

typedef struct ssl_ctx_st SSL_CTX;
// The server context the front accepts with: its certificate and key, the
// user CA, a client certificate required, level 1 (or TLS 1.0 alone).
SSL_CTX* FakeSslServerContext(const FakeSslOptions& options);

class FakeSslFront {
public:
    // Listens on 127.0.0.1 at the port, a free one when 0; serves each
    // connection on a thread of its own.
    FakeSslFront(uint16_t backendPort, FakeSslOptions options, uint16_t port = 0);
    ~FakeSslFront();
    FakeSslFront(const FakeSslFront&) = delete;
    FakeSslFront& operator=(const FakeSslFront&) = delete;

    uint16_t Port() const { return port; }
    // What happened, in order: "certificate request <nick>", "unknown user
    // <nick>", "handshake ok <protocol>", "first bytes <text>", "handshake
    // failed", "closed".
    std::vector<std::string> Events() const;
    bool HasEvent(const std::string& start) const;

private:
    struct Connection {
        std::thread Thread;
        std::atomic<bool> Done{false};
    };
    void run();
    void reapConnections(bool all);
    void serve(int client);
    void event(const std::string& line);

    const uint16_t backendPort;
    const FakeSslOptions options;
    int listenFd = -1;
    uint16_t port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> events;
    std::list<Connection> connections;  // only the accepting thread touches it
    std::thread thread;
};
