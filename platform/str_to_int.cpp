/*
 * Takes the text apart with one index: blanks, sign, base prefix, then digits gathered in 64 bits.
 * The result is checked against 32 bits, and value is written only once nothing can fail any more.
 */
#include "platform/str_to_int.h"

#include <cstdint>

namespace {

int digitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Above both bases, so the single test digit >= base refuses foreign characters, and also "A"
    // (10) in a decimal text.
    return 99;
}

} // namespace

bool TryStrToInt(const std::string& text, int& value)
{
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    int base = 10;
    if (text.compare(i, 1, "$") == 0) {
        base = 16;
        i += 1;
    } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    // A lone sign or prefix, such as "-" or "$", has no digits.
    if (i == text.size())
        return false;
    uint64_t n = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitOf(text[i]);
        if (digit >= base)
            return false;
        n = n * uint64_t(base) + uint64_t(digit);
        // Tested after each digit, so the 64-bit product cannot overflow, however long the text.
        if (n > 0xFFFFFFFFu)
            return false;
    }
    if (base == 16) {
        const uint32_t bits = uint32_t(n);
        value = int32_t(negative ? 0u - bits : bits);
    } else if (negative) {
        // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
        if (n > 0x80000000u)
            return false;
        value = int32_t(-int64_t(n));
    } else {
        if (n > 0x7FFFFFFFu)
            return false;
        value = int32_t(n);
    }
    return true;
}
