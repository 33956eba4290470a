#pragma once
// The exchange's SSL port of a fake trading server: the server itself
// speaks the SSL road (FakeTlsTransport) on the connections of one more
// port, and this tells what happened on them.  It must end before the
// server does.
#include "support/fake_tls_transport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FakeTradingServer;

class FakeSslFront {
public:
    // Listens on 127.0.0.1 at the port, a free one when 0.
    FakeSslFront(FakeTradingServer& server, FakeSslOptions options, uint16_t port = 0);
    // Closes the port and its connections.
    ~FakeSslFront();
    FakeSslFront(const FakeSslFront&) = delete;
    FakeSslFront& operator=(const FakeSslFront&) = delete;

    uint16_t Port() const { return port; }
    // What happened, in order (see FakeTlsEndpoint).
    std::vector<std::string> Events() const { return endpoint->Events(); }
    bool HasEvent(const std::string& start) const;
    // Every byte the workstation sent in the clear.
    FakeBytes Plain() const { return endpoint->Plain(); }

private:
    FakeTradingServer& server;
    const std::shared_ptr<FakeTlsEndpoint> endpoint;
    uint16_t port = 0;
};
