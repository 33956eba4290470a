/*
 * Decides which keys a price or quantity edit takes, rewrites its text on entry and exit, steps
 * values for the arrows and splits a swap name into its legs. Nothing here keeps state or touches
 * a control: text and numbers come in, and a verdict or new value goes back. The enter and exit
 * functions return no value when the text fails the number or range check. Both quantity ones
 * parse through QuantityOf, so they accept the same texts.
 */
#include "trading/logic/field_rules.h"

#include "core/values/fix.h"
#include "trading/logic/order_check.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsDigitKey(char c) { return c >= '0' && c <= '9'; }

// The text read as a whole unsigned number; 0 for anything else.
int LegNumber(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigitKey))
        return 0;
    return TextToInt(text);
}

const char* LegName(int leg)
{
    switch (leg) {
    case 0: return "TOD";
    case 1: return "TOM";
    case 2: return "SPT";
    default: return nullptr;
    }
}

} // namespace

TPriceKeyResult PriceKey(const TEditState& edit, char key, int precision, bool directionChosen)
{
    if (!directionChosen)
        return {TPriceKeyVerdict::NoDirection, 0};
    // The comma is changed before the other tests, so it obeys the single-point rule, and the
    // result carries the point instead of the typed key.
    if (key == ',')
        key = '.';
    const std::string& text = edit.Text;
    const size_t minus = text.find('-');
    // Nothing may go in ahead of an existing sign, so at position 0 even a digit or backspace is
    // dropped.
    if (minus != std::string::npos && (key == '-' || edit.SelStart == 0))
        return {TPriceKeyVerdict::Drop, 0};
    if (!IsDigitKey(key) && key != '.' && key != '-' && key != kBackspace)
        return {TPriceKeyVerdict::Drop, 0};
    const size_t point = text.find('.');
    if (key == '.' && point != std::string::npos)
        return {TPriceKeyVerdict::Drop, 0};
    // Only a caret behind the point is limited: with precision 2 and "1.25", a digit at position 2
    // is dropped but one at position 1 passes. A selection lifts the limit, since typing replaces
    // it.
    if (key != kBackspace && point != std::string::npos && edit.SelLength == 0 &&
        edit.SelStart > int(point)) {
        const auto decimals = std::count_if(text.begin() + point + 1, text.end(), IsDigitKey);
        if (decimals >= precision)
            return {TPriceKeyVerdict::Drop, 0};
    }
    if (key == '-')
        return {TPriceKeyVerdict::PrefixMinus, 0};
    return {TPriceKeyVerdict::Pass, key};
}

bool QuantityKeyPasses(char key) { return IsDigitKey(key) || key == kBackspace; }

std::optional<std::string> PriceEnterText(const std::string& text)
{
    if (text.empty() || IsBadNumberText(text.c_str(), true, false))
        return std::nullopt;
    const double value = TextToFloat(text);
    if (!PriceInRange(value, 0))
        return std::nullopt;
    return FloatToShortStr(&value, true);
}

std::optional<std::string> PriceExitText(const std::string& text, int precision)
{
    if (IsBadNumberText(text.c_str(), true, true))
        return std::nullopt;
    const double value = TextToFloat(text);
    if (!PriceInRange(value, precision))
        return std::nullopt;
    return FloatToSpacedStr(value, precision);
}

std::optional<int32_t> QuantityOf(const std::string& text)
{
    if (IsBadNumberText(text.c_str(), false, false))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (!IsDigitKey(c))
            continue;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return int32_t(value);
}

std::optional<std::string> QuantityEnterText(const std::string& text)
{
    const std::optional<int32_t> value = QuantityOf(text);
    if (!value)
        return std::nullopt;
    return *value == 0 ? std::string() : std::to_string(*value);
}

std::optional<std::string> QuantityExitText(const std::string& text)
{
    const std::optional<int32_t> value = QuantityOf(text);
    if (!value)
        return std::nullopt;
    return IntToSpacedStr(*value);
}

bool IsYieldText(const std::string& text) { return !IsBadNumberText(text.c_str(), true, true); }

double PriceArrow(double price, bool up, double priceStep, int precision)
{
    double step = 1;
    if (priceStep != 0)
        step = priceStep;
    else if (precision == 2)
        step = 0.01;
    else if (precision == 4)
        step = 0.0001;
    if (up)
        return price + step;
    // Stepping down must leave a price above zero: 0.01 less a step of 0.01 stays 0.01.
    return price > 0 && step < price ? price - step : price;
}

int64_t QuantityArrow(int64_t quantity, bool up, uint32_t lot, uint32_t min)
{
    // A lot of 0 would divide by zero: every quantity is then a multiple.
    const int64_t l = lot == 0 ? 1 : lot;
    const int64_t m = min;
    const int64_t q = quantity;
    // With lot 10, a minimum of 25 gives 30, and a minimum of 20 also gives 30. A quantity below
    // the minimum moves here on either arrow.
    const int64_t first = m - m % l + l;   // the first multiple above the minimum
    if (up)
        return m != 0 && q < m ? first : q - q % l + l;
    if (m == 0)
        return q <= l ? l : q - q % l - l;
    if (q < m)
        return first;
    return first < q ? q - q % l - l : first;
}

TSwapLegs SwapLegs(const std::string& name)
{
    TSwapLegs legs;
    const std::string firstText = name.size() > 7 ? name.substr(7, 1) : std::string();
    const std::string secondText = name.size() > 9 ? name.substr(9, 3) : std::string();
    // Missing or non-digit text reads as 0 and becomes TOD. A number above 2 has no name: the
    // first leg then shows "0", the second its own text.
    const char* first = LegName(LegNumber(firstText));
    const char* second = LegName(LegNumber(secondText));
    legs.First = first ? first : "0";
    legs.Second = second ? second : secondText;
    legs.FirstLegName = name.substr(0, std::min<size_t>(7, name.size())) + legs.First;
    return legs;
}
