/*
 * Runs TryStrToInt over a table of texts and checks both its result and the variable it fills. The
 * accepted texts are decimal, or hexadecimal after $ or 0x, with leading spaces and one sign
 * allowed; whatever is left over after the number refuses the whole text.
 */
#include "platform/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(TryStrToInt, ReadsTheWholeTextOrNothing)
{
    struct Case {
        std::string text;
        std::optional<int> value; // none: not a number
    };
    // Decimal texts must fit the int range, while up to 32 bits of hexadecimal are taken as a
    // pattern. The last row has a NUL inside its three characters, so the string's length counts,
    // not the first terminator.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FF", 255},
        {"$ff", 255},
        {"0x10", 16},
        {"0XaB", 171},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},        // the 32-bit pattern
        {"-$FFFFFFFF", 1},        // negated modulo 2^32
        {"$100000000", std::nullopt},
        {"$000000001", 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"-0x-5", std::nullopt},
        {"$ 5", std::nullopt},
        {"42 ", std::nullopt},
        {"\t42", std::nullopt},
        {"12abc", std::nullopt},
        {"15x", std::nullopt},
        {"$FG", std::nullopt},
        {"1.5", std::nullopt},
        {std::string("4\0" "2", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        // A value no row expects: after a refused text such as "42 " it must still be there.
        int value = 12345;
        const bool ok = TryStrToInt(c.text, value);
        EXPECT_EQ(ok, c.value.has_value()) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value.value_or(12345)) << "'" << c.text << "'";
    }
}
