/*
 * Reads numbers from text by hand-written scans that keep no state between calls. The two lenient
 * readers share SkipBlanksAndSign, which leaves the index on the first character after the sign,
 * and stop quietly where the number ends. The strict reader does its own scan, skips only spaces
 * in front, and throws on anything left over.
 */
#include "core/options/option_text.h"

#include "core/values/convert_error.h"
#include "platform/codepage.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past leading blanks and an optional sign; true for a minus.
bool SkipBlanksAndSign(const std::string& text, size_t& i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        return text[i++] == '-';
    return false;
}

} // namespace

int64_t LenientInt64(const std::string& text)
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    // Unsigned, because signed overflow would be undefined; here extra digits wrap modulo 2^64,
    // and so does the negation below.
    uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (negative)
        value = 0 - value;
    return static_cast<int64_t>(value);
}

double LenientFloat(const std::string& text)
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    // The sign stays outside the parsed range, since from_chars refuses a plus; the minus is
    // applied at the end.
    const size_t start = i;
    size_t digits = 0;
    long intDigits = 0; // significant digits before the point
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        if (intDigits || text[i] != '0')
            ++intDigits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j, so an "e" without digits stays outside the number: "2e+" gives 2.
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            expNegative = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j)
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    (void)end;
    // from_chars leaves value untouched here, so the magnitude decides: "1e400" gives 1 + 400 > 0,
    // infinity; "1e-400" gives -399, zero.
    if (ec == std::errc::result_out_of_range)
        value = intDigits + exponent > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

int32_t StrictInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    size_t first = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // One above the maximum may pass, for "-2147483648"; breaking leaves i on a digit, so the
        // check below throws.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            break;
    }
    if (negative)
        value = -value;
    if (i == first || i != text.size() || value < std::numeric_limits<int32_t>::min()
        || value > std::numeric_limits<int32_t>::max())
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int32_t>(value);
}
