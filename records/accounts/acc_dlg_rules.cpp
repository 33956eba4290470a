/*
 * Rules the account dialogs call without any widget; apart from the search text in TTypeAhead they
 * keep no state. AccListValue turns a list entry into the account's value and AccListIndex leads
 * back from it, within the counts of ListTexts, so a change to a list touches all three.
 * ReadNumberText judges the form of a text before converting it, and NumberTextFault words the
 * refusal. Texts are single bytes in Windows-1251, which the case folding relies on.
 */
#include "records/accounts/acc_dlg_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

struct TListTexts {
    int FirstText; // the text-table number of entry 0; the others follow
    int Count;
};

TListTexts ListTexts(TAccList list)
{
    switch (list) {
    case TAccList::AccKind: return {490, 3};
    case TAccList::HoldType: return {493, 10};
    case TAccList::AccType: return {503, 4};
    case TAccList::Seco: return {507, 9};
    case TAccList::MarketType: return {517, 3};
    }
    return {0, 0};
}

char Lower(char c)
{
    // Where char is signed, Cyrillic letters are negative and would miss the ranges below.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return char(u + 32);
    if (u >= 0xC0 && u <= 0xDF) // А..Я
        return char(u + 32);
    if (u == 0xA8) // Ё
        return char(0xB8);
    return c;
}

std::string Lowered(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

} // namespace

int AccListCount(TAccList list) { return ListTexts(list).Count; }

int AccListText(TAccList list, int index) { return ListTexts(list).FirstText + index; }

int32_t AccListValue(TAccList list, int i)
{
    switch (list) {
    case TAccList::AccKind: return i < 0 ? 0 : i + 1;
    // The values leave out 2 and 9: entries 0 to 1 give 0 to 1, entries 2 to 7 give 3 to 8,
    // entries 8 and 9 give 10 and 11.
    case TAccList::HoldType: return i < 0 ? -1 : i < 2 ? i : i < 8 ? i + 1 : i + 2;
    // The values leave out 4: entries 0 to 2 give 1 to 3, entry 3 gives 5.
    case TAccList::AccType: return i < 0 ? 0 : i < 3 ? i + 1 : i + 2;
    case TAccList::Seco: return i < 0 ? 0 : i + 1;
    case TAccList::MarketType: return i < 0 ? -1 : i;
    }
    return 0;
}

int AccListIndex(TAccList list, int32_t v)
{
    int i = -1;
    switch (list) {
    case TAccList::AccKind: i = v - 1; break;
    case TAccList::HoldType: i = v < 2 ? v : v < 9 ? v - 1 : v - 2; break;
    case TAccList::AccType: i = v < 5 ? v - 1 : v - 2; break;
    case TAccList::Seco: i = v - 1; break;
    case TAccList::MarketType: i = v; break;
    }
    // The one range check for all lists: account kind 0 gives index -1 and kind 4 gives index 3 of
    // 3 entries, so both show no entry.
    return i >= 0 && i < AccListCount(list) ? i : -1;
}

std::string CashAccName(const std::string& regNumber) { return "_" + regNumber + "_"; }

std::string TrdAccName(uint32_t marketType, const std::string& depoAcc, const std::string& regNumber)
{
    return marketType == 1 ? depoAcc : CashAccName(regNumber);
}

char PercentKey(const std::string& text, char typed)
{
    // Done before the tests, so a comma falls under the rule of one point too: in "1.5" it is
    // dropped.
    if (typed == ',')
        typed = '.';
    if (typed != '\b' && typed != '.' && (typed < '0' || typed > '9'))
        return 0;
    if (typed == '.' && !text.empty() && text.find('.') != std::string::npos)
        return 0;
    return typed;
}

std::optional<double> ReadNumberText(const std::string& text, int decimals, bool negative)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0.0;
    const size_t last = text.find_last_not_of(' ');
    const std::string number = text.substr(first, last - first + 1);
    size_t i = 0;
    if (number[0] == '-') {
        if (!negative)
            return std::nullopt;
        i = 1;
    }
    // Counted because "-", "." and "-." pass the loop without a single digit; "5." and ".5" are
    // accepted.
    int digits = 0;
    bool point = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9') {
            // The digits behind the point are not counted against decimals, which only decides
            // whether a point may stand at all.
            ++digits;
        } else if (c == '.' && !point && decimals > 0) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const double value = std::strtod(number.c_str(), nullptr);
    // A very long run of digits converts to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    // A double holds each 32-bit integer exactly, so the limits themselves are accepted and the
    // next integers refused.
    if (decimals == 0 && (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()))
        return std::nullopt;
    return value;
}

std::string NumberTextFault(const std::string& text, int decimals)
{
    return "'" + text + (decimals == 0 ? "' is not a valid integer value" : "' is not a valid floating point value");
}

bool FirmPrefixFault(const std::string& prefix, const std::string& nick)
{
    // At most two characters of each side are compared: prefix "AB1" accepts "ABX", while the nick
    // "A" fails against "AB".
    return !prefix.empty() && nick.compare(0, 2, prefix, 0, 2) != 0;
}

std::string PosInstrCode(bool money, bool clientMoney, const std::string& extCode)
{
    return money ? "500" : clientMoney ? "501" : extCode;
}

std::vector<size_t> ByteOrder(const std::vector<std::string>& texts)
{
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indices and leaves the texts in place: "b", "a", "b" gives 1, 0, 2, the equal texts
    // staying in their order.
    std::stable_sort(order.begin(), order.end(), [&texts](size_t a, size_t b) {
        // Byte order: the texts' chars taken as unsigned.
        return std::lexicographical_compare(texts[a].begin(), texts[a].end(), texts[b].begin(), texts[b].end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    });
    return order;
}

int TTypeAhead::Type(char typed, const std::vector<std::string>& texts)
{
    // The character stays in the search text even when nothing matches, so with the same texts
    // further typing finds nothing until Reset. Typing "e", then "m" searches for "em", which
    // "Demo" contains.
    FSearch += Lower(typed);
    for (size_t i = 0; i < texts.size(); ++i)
        if (Lowered(texts[i]).find(FSearch) != std::string::npos)
            return int(i);
    return -1;
}
