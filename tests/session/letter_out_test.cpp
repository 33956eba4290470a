#include "support/fake_trading_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A plain blocking client socket connected to the fake server.
struct Client {
    explicit Client(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        timeval tv{5, 0}; // reads give up after a bounded time
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { ::close(fd); }
    void Write(const FakeBytes& bytes) { ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    FakeBytes Read(size_t n)
    {
        FakeBytes out(n);
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::recv(fd, out.data() + done, n - done, 0);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        out.resize(done);
        return out;
    }
    int fd;
    bool connected;
};

} // namespace

TEST(FakeTradingServer, SpeaksFramesAndAnswersActionsWithTheScriptedCode)
{
    FakeTradingServer server;
    Client client(server.Port());
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(server.WaitForClient(5s));

    // The greeting: operation 19, the name, version 1.10, revision 0, test flag 1.
    ASSERT_TRUE(server.Send(FakeLetters::Greeting("S", 1, 10, 0, 1)));
    EXPECT_EQ(client.Read(15), (FakeBytes{13, 0, 1, 19, 6, 'S', 0, 1, 1, 1, 10, 1, 0, 1, 1}));

    server.AnswerActions([](const FakeActionHeader& h) { return uint16_t(h.Op == 6 ? 1402 : 0); });
    // A delete request, action 3 of user 0x0102, split across two writes.
    const FakeBytes request{18, 0, 1, 6, 0, 2, 1, 0, 0, 2, 1, 0, 2, 3, 0, 0, 9, 0, 0, 0};
    client.Write(FakeBytes(request.begin(), request.begin() + 7));
    client.Write(FakeBytes(request.begin() + 7, request.end()));
    auto body = server.NextFrame(5s);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, FakeBytes(request.begin() + 2, request.end()));
    // Operation 13: the unused long, the pair (3, 1402), the closing word 0.
    EXPECT_EQ(client.Read(16),
              (FakeBytes{16, 0, 1, 13, 0, 0, 0, 0, 0, 2, 3, 0, 2, 0x7A, 0x05, 2}));
    EXPECT_EQ(client.Read(2), (FakeBytes{0, 0}));
}
