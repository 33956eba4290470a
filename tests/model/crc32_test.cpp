#include "core/values/crc32.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <vector>

namespace crc32_test {
namespace {

namespace {

uint32_t CrcOfText(const char* text)
{
    uint32_t s;
    Crc32Init(&s);
    Crc32Text(&s, text);
    return Crc32Value(&s);
}

uint32_t FromLittleEndian(const uint8_t (&b)[4])
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

TEST(Crc32, StandardCheckValues)
{
    uint32_t s;
    Crc32Init(&s);
    EXPECT_EQ(s, 0xFFFFFFFFu);
    EXPECT_EQ(Crc32Value(&s), 0u);
    EXPECT_EQ(CrcOfText("abc"), 0x352441C2u);
    EXPECT_EQ(CrcOfText("123456789"), 0xCBF43926u);
}

TEST(Crc32, ByteLongAndBulkUpdatesAgree)
{
    uint32_t text, word;
    Crc32Init(&text);
    Crc32Text(&text, "abcd");
    Crc32Init(&word);
    Crc32Long(&word, 0x64636261u);  // 'a' 'b' 'c' 'd', least significant first
    EXPECT_EQ(word, text);

    // Long enough for the bulk path; zero bytes count when a length is given.
    std::vector<uint8_t> data(10007);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + (i >> 7));
    uint32_t bulk, bytewise;
    Crc32Init(&bulk);
    Crc32Update(&bulk, data.data(), data.size());
    Crc32Init(&bytewise);
    for (uint8_t b : data)
        Crc32Byte(&bytewise, b);
    EXPECT_EQ(bulk, bytewise);

    uint32_t upToZero, ab;
    Crc32Init(&upToZero);
    Crc32Update(&upToZero, "ab\0cd", 0);
    Crc32Init(&ab);
    Crc32Text(&ab, "ab");
    EXPECT_EQ(upToZero, ab);
}

TEST(Crc32, TakingTheValueLeavesTheStateGoingOn)
{
    uint32_t s;
    Crc32Init(&s);
    Crc32Text(&s, "abc");
    EXPECT_EQ(Crc32Value(&s), 0x352441C2u);
    Crc32Text(&s, "def");
    EXPECT_EQ(Crc32Value(&s), CrcOfText("abcdef"));
}

// Digests computed once by a separate bit-by-bit implementation; the bytes
// are as the two longs travel in the login letter.
TEST(HashPassword, KnownDigests)
{
    const struct {
        std::string password;
        uint8_t first[4], second[4];
    } cases[] = {
        {"", {0x6A, 0x40, 0x47, 0x11}, {0x45, 0xBC, 0xD2, 0x1A}},
        {"abc", {0xF5, 0x49, 0xB6, 0xC2}, {0x87, 0x3C, 0x7C, 0x52}},
        {W1251("Пароль"), {0x56, 0xF8, 0x6B, 0xD0}, {0xC5, 0xC9, 0x7D, 0x05}},
    };
    for (const auto& c : cases) {
        uint32_t first = 0, second = 0;
        HashPassword(c.password, &first, &second);
        EXPECT_EQ(first, FromLittleEndian(c.first)) << c.password;
        EXPECT_EQ(second, FromLittleEndian(c.second)) << c.password;
    }
}

TEST(HashPassword, CaseMattersAndTheTextEndsAtItsFirstZero)
{
    uint32_t a1, a2, b1, b2, c1, c2;
    HashPassword("abc", &a1, &a2);
    HashPassword("ABC", &b1, &b2);
    EXPECT_NE(a1, b1);
    EXPECT_NE(a2, b2);
    HashPassword(std::string("abc\0def", 7), &c1, &c2);
    EXPECT_EQ(c1, a1);
    EXPECT_EQ(c2, a2);
}

} // namespace

}  // namespace
}  // namespace crc32_test
