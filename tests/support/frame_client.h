#pragma once
// A small client of the trading server's frames for tests: a blocking
// socket to 127.0.0.1 that logs in and sends requests written out by hand.
#include "support/fake_trading_session.h"

#include <cstdint>
#include <optional>
#include <string>

class TFrameClient {
public:
    explicit TFrameClient(uint16_t port);
    ~TFrameClient();
    TFrameClient(const TFrameClient&) = delete;
    TFrameClient& operator=(const TFrameClient&) = delete;

    void Send(const FakeFrame& frame);
    // The next frame's body; none when nothing came within ten seconds.
    std::optional<FakeBytes> Next();
    // Frames up to and including the first whose operation code is op.
    std::vector<FakeBytes> Until(uint8_t op);

    // The session kind, the login and the password digest; the user type of
    // the login answer (0 when refused).
    uint8_t LogIn(const std::string& nick, const std::string& password);
    // Asks for the group's changes from the newest stamp on: the server then
    // sends the group's updates.
    void Follow(uint32_t gid);
    // Asks for one record (an update request); the server then sends its changes.
    void Fetch(uint32_t gid, uint32_t id);
    // An action request: the header (operation, user, first and own index),
    // then the values; the answer letter's body.
    FakeBytes Action(uint8_t op, const FakeFrame& values);

private:
    int fd = -1;
    uint32_t user = 0;
    uint16_t index = 1;
};

// An action answer: the leading long and the (index, code) pairs.
struct TActionAnswer {
    uint32_t Lead = 0;
    uint16_t Index = 0, Code = 0;
};
TActionAnswer ReadActionAnswer(const FakeBytes& body);
