#include "support/fake_trading_session.h"

#include "core/values/crc32.h"

#include <gtest/gtest.h>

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

} // namespace
