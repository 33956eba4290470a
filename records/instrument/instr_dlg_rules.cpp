/*
 * Turns plain values taken from the parameter dialog into answers: which pages and controls show,
 * the first fault of a filled form, computed texts and the parsed dates file. Nothing is kept
 * between calls, so the functions can be called in any order. The kind that KindOfObjType gives
 * goes into TContext, where it drives both PageShown and ControlRules, and it also selects one of
 * the tests in Check. Message texts are bytes in Windows-1251, written as escapes so that the
 * encoding of the source does not matter.
 */
#include "records/instrument/instr_dlg_rules.h"

#include "core/model/common.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "records/instrument/coupon_dates.h"

#include <cctype>

namespace instr_dlg {

namespace {

// Message numbers that Check looks up through Str; its other messages are spelled out in place.
constexpr int kNoName = 711, kNoContrCurr = 709, kWrongHours = 735, kWrongMinutes = 737;

// Texts in Windows-1251 (the form's own, Russian in both languages).
const char* const kPageNames[PageCount] = {"Basic",  "Additional", "Rate",      "Positions", "Orders",
                                           "Limits", "Comission",  "TabSheet1", "TabSheet2", "Futures"};
// Indexed by TPage, like kPageNames, so both tables must follow the order of the enum. A page
// added to the enum without a text here would leave a null pointer at the end.
const char* const kPageCaptions[PageCount] = {
    "\xCE\xF1\xED\xEE\xE2\xED\xFB\xE5",             // Основные
    "\xC4\xEE\xEF\xEE\xEB\xED.",                     // Дополн.
    "\xD6\xE5\xED\xE0",                              // Цена
    "\xCF\xEE\xE7\xE8\xF6\xE8\xE8",                  // Позиции
    "\xC7\xE0\xFF\xE2\xEA\xE8",                      // Заявки
    "\xCB\xE8\xEC\xE8\xF2\xFB",                      // Лимиты
    "\xCA\xEE\xEC\xE8\xF1\xF1. \xF1\xE1\xEE\xF0",    // Комисс. сбор
    "\xC2\xE0\xEB\xFE\xF2\xFB",                      // Валюты
    "Swift",
    "Futures",
};

// The leading decimal number of a text (blanks first): how a count is read.
double leadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t end = i;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    bool point = false;
    // Takes digits and at most one point, so "3 pcs" is read as 3 and "12.5.3" as 12.5. An
    // exponent is cut off before std::stod could accept it: "1e5" gives 1.
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || (!point && text[end] == '.'))) {
        point = point || text[end] == '.';
        ++end;
    }
    try {
        // Throws when no digit was found, as for "", "-" or ".", and when the number is out of
        // range; either way the result is 0, which Check treats as no payments.
        return std::stod(text.substr(i, end - i));
    } catch (const std::exception&) {
        return 0;
    }
}

// The entry holds day, month, year, but the check takes the year first. True means the date is
// refused.
bool badDate(const TDateEntry& date, TDateCheck check) { return check(date.Year, date.Month, date.Day); }

// One line of the dates file: its text and where the next begins.
bool nextLine(const std::string& bytes, size_t& pos, std::string& line)
{
    // Skips a whole run of line breaks, so CR, LF and CRLF need no separate cases and an empty
    // line is not returned.
    while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    if (pos >= bytes.size())
        return false;
    const size_t end = bytes.find_first_of("\r\n", pos);
    line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Stops on the line break itself, not behind it; the next call skips it.
    pos = end == std::string::npos ? bytes.size() : end;
    return true;
}

// Entries of 14 characters, "DDMMYY;DDMMYY;", with real days and months.
bool goodDates(const std::string& text)
{
    // A date with its semicolon takes 7 characters and an entry is a pair of dates, hence 14. A
    // single "010125;" or an odd number of dates is refused, and so is an empty text.
    if (text.empty() || text.size() % 14 != 0)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // In a group of seven, places 0 to 5 must be digits and place 6 the semicolon. This pass
        // has to come before the next one, where std::stoi would throw on letters.
        const size_t at = i % 7;
        const char c = text[i];
        if (at == 6 ? c != ';' : !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    for (size_t i = 0; i < text.size(); i += 7) {
        // In "150326;" the day is 15 and the month 03. Day and month are tested separately, and
        // the year is left as it is.
        const int day = std::stoi(text.substr(i, 2)), month = std::stoi(text.substr(i + 2, 2));
        if (day < 1 || day > 31 || month < 1 || month > 12)
            return false;
    }
    return true;
}

// The dates file's own faults, in the interface's language (Windows-1251).
bool russian() { return TextSettings().LanguageRus == 1; }

std::string lineFault(int line, const char* english, const char* russianText)
{
    return russian() ? "\xD4\xE0\xE9\xEB \xE4\xE0\xF2, \xF1\xF2\xF0\xEE\xEA\xE0 " + std::to_string(line) + ": " + russianText
                     : "Dates file, line " + std::to_string(line) + ": " + english;
}

} // namespace

// The 0 for other types equals no TKind, so KindCaption answers it with an empty caption.
int KindOfObjType(int objType)
{
    switch (objType) {
    case 17: return kMarket;
    case 15: return kSector;
    case 46: return kGroup;
    case 48: return kInstrument;
    default: return 0;
    }
}

const char* PageName(TPage page) { return kPageNames[page]; }
const char* PageCaption(TPage page) { return kPageCaptions[page]; }

const char* KindCaption(int kind)
{
    switch (kind) {
    case kMarket: return "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xF0\xFB\xED\xEA\xE0"; // Параметры рынка
    case kSector: return "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xF1\xE5\xEA\xF2\xEE\xF0\xE0 \xF0\xFB\xED\xEA\xE0";
    case kGroup:
        return "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xE3\xF0\xF3\xEF\xEF\xFB "
               "\xE8\xED\xF1\xF2\xF0\xF3\xEC\xE5\xED\xF2\xEE\xE2";
    case kInstrument: return "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xE8\xED\xF1\xF2\xF0\xF3\xEC\xE5\xED\xF2\xE0";
    default: return "";
    }
}

bool PageShown(TPage page, const TContext& c)
{
    // Rate, Positions, Orders and Limits have no case of their own and fall to the default, which
    // uses this. A market therefore gets Basic alone, and a group Basic and Additional.
    const bool tradeParams = c.Kind == kSector || c.Kind == kInstrument;
    switch (page) {
    case Basic: return true;
    case Additional: return c.Kind != kMarket;
    // No kind shows this page, but it keeps its place in the enum because the name and caption
    // tables are indexed by it.
    case Comission: return false;
    case Currencies: return c.Kind == kInstrument;
    case Swift: return c.Kind == kInstrument && c.SwiftEnabled;
    case Futures: return c.Kind == kInstrument && c.MarketFutures;
    default: return tradeParams;
    }
}

std::vector<TControlRule> ControlRules(const TContext& c)
{
    const bool market = c.Kind == kMarket, sector = c.Kind == kSector, group = c.Kind == kGroup,
               instr = c.Kind == kInstrument;
    std::vector<TControlRule> rules;
    // Adds a rule for each name, all with the same answers. Leaving out the last argument gives an
    // empty Enabled, which does not touch the control; that differs from false, which disables it.
    auto rule = [&rules](std::initializer_list<const char*> names, std::optional<bool> visible,
                         std::optional<bool> enabled = std::nullopt) {
        for (const char* name : names)
            rules.push_back({name, visible, enabled});
    };
    // The name can be typed for a new record only, whoever the user is.
    rule({"Name"}, true, c.New);
    rule({"FullNameRus", "L_FullNameRus", "FullNameEng", "L_FullNameEng"}, true, c.Admin);
    // These three rules show the levels above the edited one: a sector shows its market, a group
    // its market and sector, an instrument all three.
    rule({"Market", "L_Market"}, !market);
    rule({"Sector", "L_Sector"}, group || instr);
    rule({"Group", "L_Group"}, instr);
    rule({"ExtCode", "L_ExtCode"}, instr, c.Admin);
    rule({"SwiftCode", "L_SwiftCode"}, group, c.Admin);
    rule({"MarketCode", "Label53", "Stock", "Kred", "FuturesChk"}, market, c.Admin);
    rule({"Veksel"}, sector, c.Admin);
    // Hidden while the record is new. On an existing sector or instrument everyone sees the flag,
    // but only Admin can change it.
    rule({"Blocked"}, !c.New && (sector || instr), c.Admin);
    rule({"ShowDiscl", "IPOName", "Label69", "IPOTrdAcc", "Label70", "IPOTrdAccF", "Label71"}, instr, c.Admin);
    // Hidden for all four kinds, so no enabling rule is needed.
    rule({"AccCode", "L_AccCode", "AcntCode", "AcntCodelabel", "MinMM", "Label27", "OrderDeny"}, false);
    rule({"MarketLabel"}, group || instr);
    rule({"MarketGroup"}, group, c.Admin);
    rule({"MarketGroupI"}, instr);
    rule({"ChkObj", "IndexLess1", "Category1", "StopCat1"}, group, c.Admin);
    rule({"Label58"}, group);
    rule({"Clearing", "Opening", "StopStock", "DelaySettl", "VolContrExists"}, sector, c.Admin);
    rule({"StopStockPers", "AuctPers", "TimeOut"}, sector, c.Admin);
    rule({"Label59", "L_AuctPers", "L_TimeOut"}, sector);
    rule({"SpecTChk", "SwopChk", "tplus_sec", "ltplus_sec", "Depoex"}, sector);
    // Needs both a sector and a stock market above it; sectors of other markets do not show these.
    rule({"ClearingWay", "SecurityChar"}, sector && c.MarketStock, c.Admin);
    rule({"Dohod"}, instr, c.Admin);
    rule({"DaysClose", "L_DaysClose", "DaysCupon", "L_DaysCupon", "KredDays", "L_KredDays"}, instr);
    // Check tests the closing date only while its edits are visible and enabled, so this rule also
    // bears on whether the date is checked. The opening date below follows the same pattern.
    rule({"Day", "Month", "Year", "Label1", "PrDay", "PrMonth", "PrYear", "Label37"}, instr && c.SectorClearing,
         c.Admin);
    rule({"Day1", "Month1", "Year1", "Label2"}, instr && c.SectorOpening, c.Admin);
    // Admin decides visibility here, not enabling: for other users these controls disappear
    // instead of staying visible but disabled. The "newrules" rule below works the same way.
    rule({"NumSes", "DaySes", "MonthSes", "YearSes", "Label32", "Label33"}, instr && c.Admin);
    rule({"tplusn", "L_tplusn"}, false);
    rule({"OpeningPrice", "L_OpeningPrice", "MarketPrice", "Label39", "AverPrice", "Label40", "Nominal", "Label34"},
         instr);
    rule({"Frank", "NewFrank", "Nmin", "NminPlus", "Nmax", "OrdWait", "Label38", "Label42", "Label54", "Label55"},
         sector, c.Admin);
    rule({"Tplus", "BLimOrderEnabled", "RandomFrank", "Label56"}, sector);
    rule({"newrules", "RepoRestrict", "Label57"}, sector && c.Admin);
    rule({"Razm", "Obrat", "VolDoh"}, instr);
    rule({"BuyLim", "SellLim"}, sector || instr, c.Admin);
    rule({"CrossGroup", "CuponBox", "DatesBase", "Dates", "SpeedButton1", "Kurs", "Label13", "CuponYear"}, instr);
    rule({"Panel3"}, instr, c.Admin);
    // Enabled for an instrument without regard to Admin; whether the page that holds them appears
    // is up to SwiftEnabled in PageShown.
    rule({"KorrSwiftCnt", "KorrSwiftPrc"}, instr, instr);
    return rules;
}

// The first fault ends the run, so the user hears of one problem at a time and the order of the
// tests decides which. A TFault without a message still means refusal: the date check has already
// spoken. Only nullopt lets the form through.
std::optional<TFault> Check(const TCheckInput& in, TDateCheck check)
{
    const auto date = [check](const TDateEntry& d) { return badDate(d, check); };
    // An empty day counts as a date not entered and passes. Visibility and enabling are tested
    // before the date, so the user gets no complaint about edits that cannot be changed.
    const auto typedDate = [&](const TDateEntry& d) {
        return in.CurrencyPageShown && d.Enabled && d.Visible && !d.Day.empty() && date(d);
    };
    if (in.New && HasCyrillic(in.ExtCode))
        return TFault{"\xD0\xF3\xF1\xF1\xEA\xE8\xE5 \xE1\xF3\xEA\xE2\xFB \xE2\xEE `\xC2\xED\xE5\xF8\xED\xE5\xEC "
                      "\xEA\xEE\xE4\xE5` \xED\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB!",
                      "Basic", "ExtCode"};
    if (typedDate(in.LastPay) || typedDate(in.NextPay) || typedDate(in.NoAccrual))
        return TFault{};
    if (in.New && HasCyrillic(in.Name))
        return TFault{"\xD0\xF3\xF1\xF1\xEA\xE8\xE5 \xE1\xF3\xEA\xE2\xFB \xE2 `\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0"
                      "\xED\xE8\xE8` \xED\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB!",
                      "Basic", "Name"};
    if (in.KorrCntEnabled && TextToFloat(in.KorrCnt) == 0)
        return TFault{"\xCA\xEE\xF0\xF0\xE5\xEA\xF6\xE8\xFF \xEA\xEE\xEB-\xE2\xE0 \xED\xE5 \xE4\xEE\xEB\xE6\xED\xE0 "
                      "\xE1\xFB\xF2\xFC \xF0\xE0\xE2\xED\xE0 \xED\xF3\xEB\xFE",
                      "TabSheet2", "KorrSwiftCnt"};
    if (in.KorrPrcEnabled && TextToFloat(in.KorrPrc) == 0)
        return TFault{"\xCA\xEE\xF0\xF0\xE5\xEA\xF6\xE8\xFF \xF6\xE5\xED\xFB \xED\xE5 \xE4\xEE\xEB\xE6\xED\xE0 "
                      "\xE1\xFB\xF2\xFC \xF0\xE0\xE2\xED\xE0 \xED\xF3\xEB\xFE",
                      "TabSheet2", "KorrSwiftPrc"};
    // Equal values pass: with Nmin 5, an Nmax of 5 is accepted and 4 is refused.
    if (in.Kind == kSector && TextToInt(in.Nmax) < TextToInt(in.Nmin))
        return TFault{"\xCC\xE0\xEA\xF1. \xEE\xE6\xE8\xE4\xE0\xED\xE8\xE5 \xED\xE5 \xE4\xEE\xEB\xE6\xED\xEE "
                      "\xE1\xFB\xF2\xFC \xEC\xE5\xED\xFC\xF8\xE5 \xEC\xE8\xED. \xEE\xE6\xE8\xE4\xE0\xED\xE8\xFF",
                      "Orders", "Nmax"};
    // Tested only while the edit is enabled, so a record whose name cannot be changed is not held
    // up here.
    if (in.NameEnabled && in.Name.empty())
        return TFault{Str(kNoName), "Basic", "Name"};
    if (in.CurrencyPageShown && !in.ContrCurrChosen)
        return TFault{Str(kNoContrCurr), "TabSheet1", "ContrCurr"};
    if (in.Closing.Enabled && in.Closing.Visible && date(in.Closing))
        return TFault{};
    if (in.Opening.Enabled && in.Opening.Visible && date(in.Opening))
        return TFault{};
    // With the coupon box set, all three dates go to the check even when empty, hidden or
    // disabled, which typedDate above would have let pass.
    if (in.CuponBox && (date(in.LastPay) || date(in.NextPay) || date(in.NoAccrual)))
        return TFault{};
    // Only the leading number counts, so "4 pcs" passes as 4, while an empty text reads as 0 and
    // is refused. Page and control are empty, so the focus stays where it is.
    if (in.CuponBox && leadingNumber(in.PayCnt) == 0)
        return TFault{"\xCA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE2\xFB\xEF\xEB\xE0\xF2 \xED\xE5 \xEC\xEE\xE6\xE5\xF2 "
                      "\xE1\xFB\xF2\xFC \xED\xF3\xEB\xE5\xE2\xFB\xEC",
                      "", ""};
    // 23 passes and 24 is refused; a hidden edit is not tested. The last member, set here and for
    // the minutes, asks for the typed text to be selected.
    if (in.HoursVisible && TextToInt(in.Hours) > 23)
        return TFault{Str(kWrongHours), "Orders", "Hours", true};
    if (in.MinutesVisible && TextToInt(in.Minutes) > 59)
        return TFault{Str(kWrongMinutes), "Orders", "Minutes", true};
    return std::nullopt;
}

std::string TimeEditText(const std::string& text) { return text.size() == 1 ? "0" + text : text; }

TFuturesLimits FuturesLimits(double s, double f, double u, double d, double atom, int precision)
{
    // The last three factors are percentages of the settlement price s, and the margin is also
    // multiplied by atom. With s 200, f 10, u 5, d 5 and atom 2, the margin is 2 * 200 * 10 * 0.01
    // = 40, the upper limit 200 + 10 = 210 and the lower 200 - 10 = 190. The values must stay in
    // the field order of TFuturesLimits.
    return {FloatToSpacedStr(atom * s * f * 0.01, precision), FloatToSpacedStr(u * s * 0.01 + s, precision),
            FloatToSpacedStr(s - d * s * 0.01, precision)};
}

// Two ids of 0, the value before a currency is chosen, also count as alike.
bool ConversionCleared(uint32_t contrCurr, uint32_t crossCurr) { return contrCurr == crossCurr; }

std::string PackedDates(const std::string& typedText)
{
    // The count comes from the same text, so the number of payments typed in the dialog does not
    // affect how much is packed.
    return EncodeScheduleText(typedText, ScheduleCount(typedText));
}

TDatesFileResult ReadDatesFile(const std::string& bytes, const std::string& name)
{
    // Beyond the name check, a file is refused rather than taken in part: a
    // line that is not coupon dates would be packed into wrong dates, and a
    // rate or a count that is not a number would go out as 0.
    if (bytes.size() > kMaxDatesFile)
        return {std::nullopt,
                russian() ? "\xD4\xE0\xE9\xEB \xE4\xE0\xF2 \xE1\xEE\xEB\xFC\xF8\xE5 " + std::to_string(kMaxDatesFile)
                                + " \xE1\xE0\xE9\xF2."
                          : "The dates file is larger than " + std::to_string(kMaxDatesFile) + " bytes."};
    // The first line is the instrument's name, from the very first byte.
    const size_t end = bytes.find_first_of("\r\n");
    // Without a line break end is npos and substr takes the whole text, so a file of one line
    // still has its name compared. The comparison is byte for byte: a leading blank or a byte
    // order mark makes it a different name.
    const std::string first = bytes.substr(0, end);
    if (first != name)
        return {std::nullopt, "Wrong instrument"};
    size_t pos = end == std::string::npos ? bytes.size() : end;
    TDatesFile file;
    // The order matters: goodDates looks at the text only once a line has been read.
    if (!nextLine(bytes, pos, file.Dates) || !goodDates(file.Dates))
        return {std::nullopt,
                lineFault(2, "the coupon dates must be entries \"DDMMYY;DDMMYY;\".",
                          "\xE4\xE0\xF2\xFB \xE2\xFB\xEF\xEB\xE0\xF2 \xE4\xEE\xEB\xE6\xED\xFB \xE8\xE4\xF2\xE8 "
                          "\xE7\xE0\xEF\xE8\xF1\xFF\xEC\xE8 \"\xC4\xC4\xCC\xCC\xC3\xC3;\xC4\xC4\xCC\xCC\xC3\xC3;\".")};
    std::string third;
    if (!nextLine(bytes, pos, third))
        return {std::nullopt,
                lineFault(3, "the coupon rate and the number of payments are missing.",
                          "\xED\xE5\xF2 \xEA\xF3\xEF\xEE\xED\xED\xEE\xE9 \xF1\xF2\xE0\xE2\xEA\xE8 \xE8 "
                          "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE0 \xE2\xFB\xEF\xEB\xE0\xF2.")};
    const size_t semicolon = third.find(';');
    // "12.5;4" gives the rate "12.5" and the count "4"; text after a second semicolon is ignored.
    // Without any semicolon the whole line is the rate and the count stays empty.
    file.CuponTax = third.substr(0, semicolon);
    if (semicolon != std::string::npos) {
        const std::string rest = third.substr(semicolon + 1);
        file.PayCnt = rest.substr(0, rest.find(';'));
    }
    // An empty count is accepted at this point, but Check refuses it once the coupon box is set,
    // since it reads as 0.
    if (IsBadNumber(file.CuponTax) || (!file.PayCnt.empty() && IsBadNumber(file.PayCnt)))
        return {std::nullopt,
                lineFault(3, "the coupon rate and the number of payments must be numbers.",
                          "\xEA\xF3\xEF\xEE\xED\xED\xE0\xFF \xF1\xF2\xE0\xE2\xEA\xE0 \xE8 "
                          "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE2\xFB\xEF\xEB\xE0\xF2 "
                          "\xE4\xEE\xEB\xE6\xED\xFB \xE1\xFB\xF2\xFC \xF7\xE8\xF1\xEB\xE0\xEC\xE8.")};
    // Lines after the third are not read.
    return {file, {}};
}

} // namespace instr_dlg
