#include "support/fake_trading_session.h"
#include "support/frame_client.h"

#include "core/values/crc32.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace fake_session_test {
namespace {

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

    TFrameClient client(server.Port());
    client.Send(FakeFrame().Char(0)); // plain TCP, first after the greeting
    for (uint32_t ask = 1; ask <= 2; ++ask) {
        client.Send(FakeFrame().Char(15).Double(0.5));
        // Frames until the time answer (the greeting comes first).
        for (;;) {
            const std::optional<FakeBytes> body = client.Next();
            ASSERT_TRUE(body);
            FakeFrameReader r(*body);
            if (r.NextTag() != 1 || r.Char() != 15)
                continue;
            EXPECT_EQ(r.Long(), uint32_t(10 << 16) | ask);
            EXPECT_EQ(r.Long(), uint32_t(2026 << 16 | 3 << 8 | 2));
            break;
        }
    }
}

} // namespace

}  // namespace
}  // namespace fake_session_test
