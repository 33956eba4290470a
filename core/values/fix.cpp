/*
 * Formats, rounds, compares and parses decimal numbers. Output and the lenient readers go through
 * CFormat and CRead, which fix the decimal point as "." under any locale; only StrToFloatAny
 * follows the program's locale. Rounding works on printed decimal digits rather than by binary
 * arithmetic. TextToInt and TextToFloat take what they can and never report an error,
 * StrToFloatAny throws, and the IsBad functions let a caller test the characters first.
 */
#include "core/values/fix.h"

#include "core/values/convert_error.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Large enough for any double printed with up to 10 decimals (the integer
// part of the largest double has 309 digits), so no magnitude can overrun.
constexpr size_t kTextBuf = 352;

locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// printf with "." as the decimal point whatever locale the program runs under.
__attribute__((format(printf, 3, 4))) void CFormat(char* buf, size_t size, const char* fmt, ...)
{
    // uselocale switches the calling thread alone, so other threads keep their locale; the old one
    // must be put back before returning.
    const locale_t old = uselocale(CLocale());
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    uselocale(old);
}

double CRead(const char* text)
{
    // Text that does not start with a number reads as 0.
    return strtod_l(text, nullptr, CLocale());
}

// A blank before the characters at positions start, start - 3, ... above 1
// (counted from 1 over the whole text).
std::string Grouped(const std::string& text, int start)
{
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    for (int q = 1; q <= int(text.size()); ++q) {
        // For "1234567" and start 5, blanks go before positions 5 and 2, giving "1 234 567".
        // Position 1 is left out so that the result never begins with a blank.
        if (q > 1 && q <= start && (start - q) % 3 == 0)
            out += ' ';
        out += text[size_t(q - 1)];
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The locale's own reading of the whole text (blanks around it allowed).
bool ReadLocaleFloat(const std::string& text, double& value)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    const std::string t = text.substr(b, text.find_last_not_of(' ') - b + 1);
    const char* point = std::localeconv()->decimal_point;
    // strtod alone would also accept "inf", "nan" and hexadecimal, so other characters are refused
    // beforehand.
    for (char c : t)
        if (!IsDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E' &&
            std::strchr(point, c) == nullptr)
            return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, and a value too large for a double comes back infinite and
    // is refused. On failure the caller's value stays untouched.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

const char* Fix2Text(const TFix2* value)
{
    // The buffer is shared by all calls of this function, so a result must be copied before the
    // next one.
    static char buf[kTextBuf];
    CFormat(buf, sizeof buf, "%.2lf", value->Value);
    return buf;
}

const char* Fix4Text(const TFix4* value)
{
    static char buf[kTextBuf];
    CFormat(buf, sizeof buf, "%.4lf", value->Value);
    return buf;
}

// The tolerance is a tenth of the last decimal place, which absorbs binary noise but still
// separates 1.00 from 1.01. A NaN is never the same as anything.
bool SameFix2(const double* a, double b) { return std::fabs(*a - b) < 0.001; }
bool SameFix4(const double* a, double b) { return std::fabs(*a - b) < 0.00001; }
bool DiffersFix4(const double* a, double b) { return !SameFix4(a, b); }

double RoundTo(double x, int n)
{
    // "inf" and "nan" print without a point, and the search for it below would return null.
    if (!std::isfinite(x))
        return x;
    const double sign = x < 0 ? -1.0 : 1.0;
    // A leading "0" takes the carry out of a run of nines.
    char buf[kTextBuf] = "0";
    CFormat(buf + 1, sizeof buf - 1, "%.8f", std::fabs(x));
    // Any other n leaves all eight printed decimals in place.
    if (n >= 0 && n < 8) {
        // Points at the first digit to drop. RoundTo(9.996, 2) prints "09.99600000" and cut is at
        // the 6; the carry turns both decimal nines and the 9 before the point into 0 and the
        // leading 0 into 1, leaving "10.00".
        char* cut = std::strchr(buf, '.') + n + 1;
        if (*cut >= '5') {
            for (char* p = cut - 1;; --p) {
                if (*p == '.')
                    continue;
                if (*p == '9') {
                    *p = '0';
                    continue;
                }
                ++*p;
                break;
            }
        }
        *cut = '\0';
    }
    return CRead(buf) * sign;
}

double RoundFix(double x, int n)
{
    if (x == 0 || std::isnan(x))
        return 0;
    // Only 0, 4 and 6 are taken as given; every other n rounds to 2 places.
    const int places = (n == 0 || n == 4 || n == 6) ? n : 2;
    char buf[kTextBuf];
    // The small addition lifts a positive half that binary stores slightly too low: 1.005 would
    // print as 1.00, but becomes 1.01.
    CFormat(buf, sizeof buf, "%.*f", places, x + 0.0000001);
    return CRead(buf);
}

std::string FloatToSpacedStr(double x, int decimals)
{
    if (decimals < 0 || decimals > 6)
        decimals = 6;
    char buf[kTextBuf];
    CFormat(buf, sizeof buf, "%.*lf", decimals, RoundFix(x, decimals));
    const std::string s = buf;
    // A minus sign counts as a digit: -123.45 gets a blank after the sign.
    const size_t dot = s.find('.');
    // Without a point, the position just past the end stands in for it, so whole numbers group the
    // same way. "1234567.89" has its point at 8, so grouping starts at 5.
    const int point = dot == std::string::npos ? int(s.size()) + 1 : int(dot) + 1;
    return Grouped(s, point - 3);
}

std::string FloatToShortStr(const double* x, bool zeroShown)
{
    char buf[kTextBuf];
    CFormat(buf, sizeof buf, "%.10lf", *x);
    std::string s = buf;
    while (!s.empty()) {
        const char c = s.back();
        if (c != '0') {
            // Stopping at the point protects the zeros of the whole part: 100 prints as
            // "100.0000000000" and ends as "100", not "1".
            if (c == '.')
                s.pop_back();
            break;
        }
        s.pop_back();
    }
    if (s.empty() && zeroShown)
        return std::string(1, '0');
    if (!zeroShown && s == "0")
        return std::string();
    return s;
}

std::string IntToSpacedStr(int n)
{
    const std::string s = std::to_string(n);
    // The last group starts at size - 2, the third character from the end.
    return Grouped(s, int(s.size()) - 2);
}

std::string FloatToStdStr(double x)
{
    char buf[kTextBuf];
    CFormat(buf, sizeof buf, "%f", x);
    return buf;
}

std::string FloatToFixedStr(double x, unsigned width, unsigned decimals)
{
    std::string s = FloatToStdStr(x);
    const size_t e = s.rfind('.');
    // Extra decimals are cut, not rounded: 1.239 with 2 decimals gives "1.23". Asking for more
    // than the six printed adds no zeros.
    if (e != std::string::npos && e + 1 < s.size() - decimals)
        s = s.substr(0, e + decimals + 1);
    // Pads on the left only; a text longer than width is kept whole.
    if (s.size() < width)
        s = std::string(width - s.size(), ' ') + s;
    return s;
}

int TextToInt(const std::string& text)
{
    std::string taken;
    for (char c : text) {
        // White space is skipped even between digits, so "1 234.56" gives 1234: the point ends the
        // number.
        if (IsWhite(c))
            continue;
        if (!IsNumChar(c))
            break;
        taken += c;
    }
    // A long is 32 bits: out-of-range texts clamp as its conversion does.
    const long long v = std::strtoll(taken.c_str(), nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int(v);
}

double TextToFloat(const std::string& text)
{
    std::string taken;
    bool dot = false;
    // Unlike TextToInt, this drops foreign characters and reads on: "1,234.50" gives 1234.5. Later
    // points are dropped too, so "1.2.3" reads as 1.23.
    for (char c : text) {
        if (IsNumChar(c)) {
            taken += c;
        } else if (c == '.' && !dot) {
            taken += c;
            dot = true;
        }
    }
    return CRead(taken.c_str());
}

double StrToFloatAny(const std::string& text)
{
    double v;
    if (ReadLocaleFloat(text, v))
        return v;
    // The second try lets "1.5" through where the locale's decimal point is a comma. The error
    // text quotes this changed form, not the input.
    std::string commas = text;
    for (char& c : commas)
        if (c == '.')
            c = ',';
    if (ReadLocaleFloat(commas, v))
        return v;
    throw EConvertError("'" + commas + "' is not a valid floating point value");
}

bool IsNumChar(char c) { return c == '-' || IsDigit(c); }

bool IsBadNumber(const std::string& text)
{
    // Empty text counts as bad here, whereas IsBadNumberText accepts it.
    if (text.empty())
        return true;
    bool dot = false;
    for (char c : text) {
        // Only the kind of character is tested, not its place, so a minus may stand anywhere and
        // more than once.
        if (IsNumChar(c))
            continue;
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        return true;
    }
    return false;
}

bool IsBadNumberText(const char* text, bool dotAllowed, bool minusAllowed)
{
    if (text == nullptr)
        return false;
    bool dot = false, minus = false;
    for (; *text; ++text) {
        const char c = *text;
        // Blanks are accepted anywhere, so grouped numbers such as "1 234" pass.
        if (c == ' ' || IsDigit(c))
            continue;
        if (c == '-') {
            // One minus at most, but at any position.
            if (!minusAllowed || minus)
                return true;
            minus = true;
        } else if (c == '.') {
            if (!dotAllowed || dot)
                return true;
            dot = true;
        } else {
            return true;
        }
    }
    return false;
}
