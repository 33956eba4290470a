/*
 * Writes the values of a user-action record as display text and as coded tokens, and reads them
 * back. The Parse calls share one cursor, which LogToken moves past a token and its ":", so fields
 * must be read in the order they were coded.
 */
#include "core/logs/log_field.h"

#include <algorithm>
#include <climits>
#include <cstdio>

std::string_view LogToken(std::string_view& cursor)
{
    const size_t colon = cursor.find(':');
    std::string_view token = cursor.substr(0, colon);
    // "12:AB" gives "12" and leaves "AB"; without a ":" the rest is the token and the cursor ends
    // empty.
    cursor.remove_prefix(colon == std::string_view::npos ? cursor.size() : colon + 1);
    return token;
}

int LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Value stops growing once past INT_MAX, so it fits 64 bits however many digits follow:
    // "-99999999999" stops at 9999999999 and is clamped to INT_MIN.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

void TStrLogField::AddText(std::string& text) const
{
    text += Before();
    text += Value;
    text += After();
}

void TStrLogField::AddCode(std::string& code) const
{
    code += ':';
    code += Value;
}

void TStrLogField::Parse(std::string_view& cursor) { Value = LogToken(cursor); }

void TLFDirection::AddText(std::string& text) const { text += Value == 0 ? "buy " : "sell "; }

void TLFDirection::AddCode(std::string& code) const { code += ':' + std::to_string(Value); }

void TLFDirection::Parse(std::string_view& cursor)
{
    Value = int8_t(LeadingNumber(LogToken(cursor)));
}

void TLFCloseDate::AddText(std::string& text) const
{
    text += " till ";
    text += Value.Text();
}

void TLFCloseDate::AddCode(std::string& code) const
{
    char buf[16];
    // 5 March 2024 is coded ":050324"; adding 100 keeps a negative remainder within two digits.
    std::snprintf(buf, sizeof buf, ":%02d%02d%02d", Value.Day(), Value.Month(),
                  (Value.Year() % 100 + 100) % 100);
    code += buf;
}

void TLFCloseDate::Parse(std::string_view& cursor)
{
    const std::string_view token = LogToken(cursor);
    // Reset first, so a token of the wrong length leaves the default date, not the one held
    // before.
    Value = TDate1();
    if (token.size() != 6)
        return;
    // Each part is applied only when the date's own setter accepts it.
    Value.SetDay(LeadingNumber(token.substr(0, 2)));
    Value.SetMonth(LeadingNumber(token.substr(2, 2)));
    Value.SetYear(LeadingNumber(token.substr(4, 2)));
}

void TLFAllText::Parse(std::string_view& cursor)
{
    Value = cursor;
    cursor = {};
}
