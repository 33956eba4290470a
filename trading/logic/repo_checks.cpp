/*
 * Turns the typed texts of a repo entry into checked values and stops at the first fault, naming
 * the field to focus. Prices go through checkedPrice, the quantity through WholeValue and the
 * percentages through rateInRange. Kred switches between two sets of rules, such as which texts
 * may stay empty and whether the close date is compared with the trade date. The output is filled
 * as checks pass, so it is complete only when no fault comes back.
 */
#include "trading/logic/repo_checks.h"

#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"

#include <cmath>
#include <cstdlib>

namespace {

std::string noBlanks(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != ' ')
            s += c;
    return s;
}

// The decimal number at the start of the text; 0 when there is none.
double leadingNumber(const std::string& text)
{
    const std::string s = noBlanks(text);
    return std::strtod(s.c_str(), nullptr);
}

TRepoFault fault(const std::string& text, TRepoField focus, bool select = false)
{
    return TRepoFault{text, focus, select, false};
}

// A price with the decimals the market allows, in short form.
std::optional<std::string> checkedPrice(const std::string& text, int allowedDecimals)
{
    const std::optional<double> value = PriceValue(text);
    if (!value)
        return std::nullopt;
    // A negative limit switches the decimals test off, as for the opening price outside an
    // auto-repo market.
    if (allowedDecimals >= 0 && ShortDecimals(*value) > allowedDecimals)
        return std::nullopt;
    return FloatToShortStr(&*value, false);
}

// A percentage within the bounds; an empty text is 0 unless it is required.
bool rateInRange(const std::string& text, double low, bool required)
{
    if (noBlanks(text).empty())
        return !required;
    if (!PriceValue(text, true))
        return false;
    const double v = TextToFloat(text);
    // Both bounds are inclusive: with low 0, 99.99 passes and 100 is refused.
    return v >= low && v <= 99.99;
}

} // namespace

std::optional<double> PriceValue(const std::string& text, bool minusAllowed)
{
    if (IsBadNumberText(text.c_str(), true, minusAllowed))
        return std::nullopt;
    const std::string s = noBlanks(text);
    if (s.empty())
        return 0.0;
    // A lone sign or point holds no digit and must not read as 0 the way an empty text does.
    if (s == "." || s == "-" || s == "-.")
        return std::nullopt;
    return TextToFloat(s);
}

std::optional<uint32_t> WholeValue(const std::string& text)
{
    if (IsBadNumberText(text.c_str(), false, false))
        return std::nullopt;
    const std::string s = noBlanks(text);
    if (s.empty())
        return 0u;
    // Ten digits are enough for 4294967295 and keep strtoull from overflowing; leading zeros count
    // too, so 00000000001 is refused.
    if (s.size() > 10)
        return std::nullopt;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(v);
}

int ShortDecimals(double value)
{
    const std::string s = FloatToShortStr(&value, true);
    const size_t point = s.find('.');
    return point == std::string::npos ? 0 : int(s.size() - point - 1);
}

std::optional<TRepoFault> CheckRepoEntry(const TRepoEntry& e, TRepoChecked& out)
{
    if (e.Direction != 0 && e.Direction != 1)
        return fault(Str(699), TRepoField::Direction);
    // The rate of an auto-repo order keeps the decimals of its currency.
    const int allowed = e.CurrGrp == 1 ? e.Precision : 4;
    const std::optional<std::string> open = checkedPrice(e.OpenPrice, e.Kred ? allowed : -1);
    if (!open)
        return fault(Str(722), TRepoField::OpenPrice, true);
    out.OpenPrice = *open;
    if (e.Kred && leadingNumber(*open) == 0)
        return fault(Str(716), TRepoField::OpenPrice);
    // The opening price is computed here, not typed, so a zero has no field to focus.
    if (!e.Kred && leadingNumber(e.OpnPrice) == 0)
        return fault(Str(716), TRepoField::None);
    const std::optional<std::string> close = checkedPrice(e.ClosePrice, allowed);
    if (!close)
        return fault(Str(722), TRepoField::ClosePrice, true);
    out.ClosePrice = *close;
    if (e.Kred && leadingNumber(*close) == 0)
        return fault(Str(716), TRepoField::ClosePrice);
    // The multiple of the nominal is looked at before the quantity's syntax.
    const double nominal = static_cast<double>(static_cast<int64_t>(e.Nominal));
    // The nominal has lost its fraction by now, so one below 1 counts as 0 and skips the test.
    if (nominal != 0) {
        // With nominal 1000, "1 500" reads as 1500 and the remainder 500 is a fault. A text
        // without a leading number reads as 0, passes here and is left to WholeValue.
        const double typed = std::strtod(noBlanks(e.Quantity).c_str(), nullptr);
        if (std::isfinite(typed) && std::fmod(std::trunc(typed), nominal) != 0)
            return fault(W1251("Количество не кратно номиналу"), TRepoField::Quantity);
    }
    const std::optional<uint32_t> quantity = WholeValue(e.Quantity);
    if (!quantity)
        return fault(Str(728), TRepoField::Quantity, true);
    out.Quantity = *quantity;
    if (*quantity == 0)
        return fault(Str(717), TRepoField::Quantity);
    if (!e.TrdAccChosen)
        return fault(Str(713), TRepoField::TrdAcc);
    if (e.FirmShown && !e.FirmChosen)
        return fault(Str(695), TRepoField::Firm);
    if (IsBadDateInput(e.Year, e.Month, e.Day))
        return fault(std::string(), TRepoField::None);
    if (e.Kred && e.Yield.empty())
        return fault(Str(720), TRepoField::Day, true);
    if (e.CollateralShown && !e.CollateralValid)
        return fault(W1251("Неверный залоговый инструмент"), TRepoField::Nins);
    if (e.ValuationChanged) {
        TRepoFault f = fault(W1251("Таблица оценочных цен изменилась. Повторите ввод заявки."), TRepoField::None);
        f.Renew = true;
        return f;
    }
    // Outside an auto-repo market the tax and the risk level must be filled in; the support
    // coefficient may stay empty on both.
    if (!rateInRange(e.RepoTax, -99.99, !e.Kred))
        return fault(Str(723), TRepoField::RepoTax);
    if (!rateInRange(e.RiskLevel, 0, !e.Kred))
        return fault(Str(724), TRepoField::RiskLevel);
    if (!rateInRange(e.SupportKoeff, -99.99, false))
        return fault(Str(725), TRepoField::SupportKoeff);
    if (!e.Kred) {
        // Year * 65536 + month * 256 + day compares in calendar order, given that TradeDate is
        // packed the same way. A close on the trade date itself is a fault.
        const int32_t closeDate = (TextToInt(e.Year) << 16) | (TextToInt(e.Month) << 8) | TextToInt(e.Day);
        if (closeDate <= e.TradeDate)
            return fault(Str(720), TRepoField::Day);
    }
    return std::nullopt;
}
