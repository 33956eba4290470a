/*
 * Pins a Russian word to its exact Windows-1251 bytes and decodes them back to UTF-8.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, RussianWordRoundTripsThroughWindows1251)
{
    const std::string bytes = W1251("Заявка");
    EXPECT_EQ(bytes, std::string("\xC7\xE0\xFF\xE2\xEA\xE0"));
    EXPECT_EQ(codepage::Cp1251ToUtf8(bytes), "Заявка");
}
