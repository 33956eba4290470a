/*
 * Opens one more port on a trading server whose connections speak TLS, and reads back what they
 * recorded in one shared endpoint.
 */
#include "support/fake_ssl_front.h"

#include "support/fake_trading_server.h"

FakeSslFront::FakeSslFront(FakeTradingServer& server, FakeSslOptions options, uint16_t listenPort)
    : server(server), endpoint(std::make_shared<FakeTlsEndpoint>(std::move(options)))
{
    // Each transport holds the endpoint too, so it outlasts the connections.
    port = server.Listen([endpoint = endpoint](int fd) { return std::make_unique<FakeTlsTransport>(fd, endpoint); },
                         listenPort);
}

FakeSslFront::~FakeSslFront() { server.StopListening(port); }

// Matches the start of an event's line, not the whole line.
bool FakeSslFront::HasEvent(const std::string& start) const
{
    for (const std::string& e : Events())
        if (e.rfind(start, 0) == 0)
            return true;
    return false;
}
