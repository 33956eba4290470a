#include "support/fake_trading_session.h"

#include "core/values/crc32.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The local server checks passwords with its own digest: it must agree with
// the workstation's.
TEST(FakeSession, PasswordDigestAgreesWithTheWorkstations)
{
    for (const char* password : {"", "demo", "Demo", "a much longer password 1234567890"}) {
        uint32_t f1, s1, f2, s2;
        FakePasswordDigest(password, &f1, &s1);
        HashPassword(password, &f2, &s2);
        EXPECT_EQ(f1, f2) << password;
        EXPECT_EQ(s1, s2) << password;
    }
}

bool readExact(int fd, uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// Every time answer tells the time of the moment it is made, not one read
// once at the start.
TEST(FakeSession, EachTimeAnswerTellsItsOwnMoment)
{
    FakeTradingServer server;
    FakeTradingSession::Settings settings;
    settings.ServerDate = 1;
    settings.ServerTime = 2;
    std::atomic<uint32_t> seconds{0};
    settings.Now = [&](uint32_t& date, uint32_t& time) {
        date = 2026 << 16 | 3 << 8 | 2;
        time = 10 << 16 | ++seconds;
    };
    FakeTradingSession session(server, settings);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server.Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const FakeBytes kind = FakeFrame().Char(0).Bytes();  // plain TCP, first after the greeting
    ASSERT_EQ(::send(fd, kind.data(), kind.size(), 0), ssize_t(kind.size()));
    for (uint32_t ask = 1; ask <= 2; ++ask) {
        const FakeBytes request = FakeFrame().Char(15).Double(0.5).Bytes();
        ASSERT_EQ(::send(fd, request.data(), request.size(), 0), ssize_t(request.size()));
        // Frames until the time answer (the greeting comes first).
        for (;;) {
            uint8_t word[2];
            ASSERT_TRUE(readExact(fd, word, 2));
            FakeBytes body(size_t(word[0] | word[1] << 8));
            ASSERT_TRUE(readExact(fd, body.data(), body.size()));
            FakeFrameReader r(body);
            if (r.NextTag() != 1 || r.Char() != 15)
                continue;
            EXPECT_EQ(r.Long(), uint32_t(10 << 16) | ask);
            EXPECT_EQ(r.Long(), uint32_t(2026 << 16 | 3 << 8 | 2));
            break;
        }
    }
    ::close(fd);
}

} // namespace
