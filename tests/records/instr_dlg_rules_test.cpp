// The instrument parameter dialog's rules: the checks after OK, the pages
// each level shows, the computed displays, the packed coupon dates and the
// dates file.
#include "records/instrument/instr_dlg_rules.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <functional>

namespace instr_dlg_rules_test {
namespace {

using namespace instr_dlg;

namespace {

// The source literals are UTF-8 while the rules give their messages in code page 1251, so expected
// texts are converted before they are compared.
std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }

// The date check of the tests: a day of "99" or an empty day is wrong.
bool badDay(const std::string&, const std::string&, const std::string& day)
{
    // Only the third argument, the day, decides. Check takes its date test as a parameter, so the
    // cases choose a wrong date without relying on the calendar.
    return day.empty() || day == "99";
}

// A form that passes every check: an edited sector with good values.
TCheckInput goodForm()
{
    // Each case breaks one or two fields of this form, so a fault can be put down to that change.
    // The kind is a sector because the Nmin and Nmax rule applies there and not to an instrument.
    TCheckInput in;
    in.Kind = kSector;
    in.Name = "SEC";
    in.Nmin = "5";
    in.Nmax = "10";
    // 23 and 59 are the highest values that pass; the cases show 24 and 60 being refused.
    in.Hours = "23";
    in.Minutes = "59";
    in.PayCnt = "2";
    for (TDateEntry* d : {&in.LastPay, &in.NextPay, &in.NoAccrual, &in.Closing, &in.Opening})
        *d = {"01", "02", "2025", true, true};
    return in;
}

// One row of the check table: a change made to a fresh good form, and the fault expected from it.
struct TCheckCase {
    const char* Name;
    std::function<void(TCheckInput&)> Change;
    std::string Message; // "-": the form passes; "": a date's own check told the user
    // Page is compared for each expected fault, Control only when it is not empty.
    std::string Page, Control;
};

} // namespace

TEST(InstrDlgRules, ChecksInTheirOrder)
{
    // Many rows come in pairs, a fault and the same value where the rule does not apply: hidden,
    // disabled, or another kind. The row with the wrong coupon date also lacks a trading currency,
    // yet expects the date's empty message, so the dates are checked before the currency. The
    // passing row without a coupon therefore has to set ContrCurrChosen. "4 a year" passes as a
    // number of payments, while "0.0" counts as zero.
    const TCheckCase cases[] = {
        {"good form", [](TCheckInput&) {}, "-", "", ""},
        {"hour 24", [](TCheckInput& f) { f.Hours = "24"; }, Str(735), "Orders", "Hours"},
        {"minute 60", [](TCheckInput& f) { f.Minutes = "60"; }, Str(737), "Orders", "Minutes"},
        {"hour 24 hidden", [](TCheckInput& f) { f.Hours = "24"; f.HoursVisible = false; }, "-", "", ""},
        {"Nmax below Nmin, sector", [](TCheckInput& f) { f.Nmax = "4"; },
         W("Макс. ожидание не должно быть меньше мин. ожидания"), "Orders", "Nmax"},
        {"Nmax below Nmin, instrument",
         [](TCheckInput& f) { f.Nmax = "4"; f.Kind = kInstrument; }, "-", "", ""},
        {"empty name", [](TCheckInput& f) { f.Name.clear(); }, Str(711), "Basic", "Name"},
        {"empty name, not editable", [](TCheckInput& f) { f.Name.clear(); f.NameEnabled = false; }, "-", "", ""},
        {"Cyrillic code, new", [](TCheckInput& f) { f.New = true; f.ExtCode = W("Код"); },
         W("Русские буквы во `Внешнем коде` недопустимы!"), "Basic", "ExtCode"},
        {"Cyrillic code, edited", [](TCheckInput& f) { f.ExtCode = W("Код"); }, "-", "", ""},
        {"Cyrillic name, new", [](TCheckInput& f) { f.New = true; f.Name = W("Имя"); },
         W("Русские буквы в `Наименовании` недопустимы!"), "Basic", "Name"},
        {"no trading currency", [](TCheckInput& f) { f.CurrencyPageShown = true; }, Str(709), "TabSheet1",
         "ContrCurr"},
        {"zero quantity correction", [](TCheckInput& f) { f.KorrCntEnabled = true; f.KorrCnt = "0"; },
         W("Коррекция кол-ва не должна быть равна нулю"), "TabSheet2", "KorrSwiftCnt"},
        {"zero price correction, disabled", [](TCheckInput& f) { f.KorrPrc = "0"; }, "-", "", ""},
        {"coupon: empty date refused", [](TCheckInput& f) { f.CuponBox = true; f.NextPay.Day.clear(); }, "", "", ""},
        {"no coupon: empty date passes", [](TCheckInput& f) { f.CurrencyPageShown = true; f.ContrCurrChosen = true;
                                                              f.NextPay.Day.clear(); }, "-", "", ""},
        {"typed coupon date wrong", [](TCheckInput& f) { f.CurrencyPageShown = true; f.LastPay.Day = "99"; }, "",
         "", ""},
        {"closing date wrong", [](TCheckInput& f) { f.Closing.Day = "99"; }, "", "", ""},
        {"closing date hidden", [](TCheckInput& f) { f.Closing.Day = "99"; f.Closing.Visible = false; }, "-", "", ""},
        {"coupon: no payments", [](TCheckInput& f) { f.CuponBox = true; f.PayCnt = "0.0"; },
         W("Количество выплат не может быть нулевым"), "", ""},
        {"coupon: payments typed with text", [](TCheckInput& f) { f.CuponBox = true; f.PayCnt = "4 a year"; }, "-",
         "", ""},
        // The first failing check wins: the name before the hours.
        {"two faults", [](TCheckInput& f) { f.Name.clear(); f.Hours = "30"; }, Str(711), "Basic", "Name"},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each row, so changes do not pile up.
        TCheckInput in = goodForm();
        c.Change(in);
        const std::optional<TFault> fault = Check(in, badDay);
        if (c.Message == "-") {
            // The message after the check is evaluated only when the check fails, that is when a
            // fault exists, so reading it through `fault` is valid.
            EXPECT_FALSE(fault) << fault->Message;
            continue;
        }
        // The lines below read through `fault`, so a missing one has to stop the test here.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Message, c.Message);
        EXPECT_EQ(fault->Page, c.Page);
        // Rows for dates and for the number of payments name no control, so for them whatever
        // control the fault carries is accepted.
        if (!c.Control.empty()) {
            EXPECT_EQ(fault->Control, c.Control);
        }
    }
}

TEST(InstrDlgRules, PagesByKind)
{
    struct TCase {
        int Kind;
        bool Futures;
        // The position in the string is the page's number. A sector shows pages 0 to 5, an
        // instrument adds 7 and 8, and a futures market adds 9. Page 6 is hidden in each row.
        const char* Shown; // one letter a page: 1 shown, 0 hidden
    } const cases[] = {
        {kMarket, false, "1000000000"},
        {kGroup, false, "1100000000"},
        {kSector, false, "1111110000"},
        {kInstrument, false, "1111110110"},
        {kInstrument, true, "1111110111"},
    };
    for (const TCase& c : cases) {
        TContext context;
        context.Kind = c.Kind;
        context.MarketFutures = c.Futures;
        // On for each row, so the rows differ only by kind and futures.
        context.SwiftEnabled = true;
        std::string shown;
        // The loop runs to PageCount, so a new page makes the result longer than the table's
        // strings and each row fails until it gets another digit.
        for (int page = 0; page < PageCount; ++page)
            shown += PageShown(TPage(page), context) ? '1' : '0';
        EXPECT_EQ(shown, c.Shown) << "kind " << c.Kind;
    }
}

TEST(InstrDlgRules, ControlsByKindAndRights)
{
    // Gives "visibility/enabling" for one control. "-" means that the rule leaves that half unset,
    // "untouched" that no rule names the control. If several rules name it, the last one counts,
    // since each match overwrites the text.
    const auto state = [](const TContext& context, const std::string& control) {
        std::string s = "untouched";
        for (const TControlRule& r : ControlRules(context))
            if (r.Control == control)
                s = std::string(r.Visible && *r.Visible ? "shown" : r.Visible ? "hidden" : "-") + "/" +
                    (r.Enabled ? (*r.Enabled ? "enabled" : "disabled") : "-");
        return s;
    };
    TContext oper{kInstrument, true, false};
    TContext trader{kInstrument, false, false};
    TContext newInstr{kInstrument, true, true};
    TContext sector{kSector, true, false};
    TContext market{kMarket, true, false};
    // Differs from `oper` only in SectorClearing, so the change of "Day" from hidden to shown
    // comes from that flag.
    TContext clearing = oper;
    clearing.SectorClearing = true;
    // The name can be edited only while the instrument is new; the same user on an existing one
    // sees it disabled.
    EXPECT_EQ(state(oper, "Name"), "shown/disabled");
    EXPECT_EQ(state(newInstr, "Name"), "shown/enabled");
    EXPECT_EQ(state(trader, "FullNameRus"), "shown/disabled");
    EXPECT_EQ(state(oper, "ExtCode"), "shown/enabled");
    // Visibility and enabling are set separately, so a hidden control may well be enabled.
    EXPECT_EQ(state(sector, "ExtCode"), "hidden/enabled");
    EXPECT_EQ(state(oper, "Blocked"), "shown/enabled");
    EXPECT_EQ(state(newInstr, "Blocked"), "hidden/enabled");
    EXPECT_EQ(state(market, "Blocked"), "hidden/enabled");
    EXPECT_EQ(state(oper, "Day"), "hidden/enabled");
    EXPECT_EQ(state(clearing, "Day"), "shown/enabled");
    EXPECT_EQ(state(trader, "NumSes"), "hidden/-");
    // Nmax is shown for a sector and hidden for an instrument, which fits Check comparing it with
    // Nmin for the sector only.
    EXPECT_EQ(state(sector, "Nmax"), "shown/enabled");
    EXPECT_EQ(state(oper, "Nmax"), "hidden/enabled");
    EXPECT_EQ(state(oper, "KorrSwiftCnt"), "shown/enabled");
    EXPECT_EQ(state(oper, "MinMM"), "hidden/-");
    EXPECT_EQ(state(oper, "DirOrderConfirm"), "untouched");
}

TEST(InstrDlgRules, UnsetTimeStaysEmpty)
{
    // An empty time must not turn into "00"; a single digit is padded to two, so "5" becomes "05".
    EXPECT_EQ(TimeEditText(""), "");
    EXPECT_EQ(TimeEditText("5"), "05");
    EXPECT_EQ(TimeEditText("15"), "15");
}

TEST(InstrDlgRules, FuturesLimits)
{
    // With a first argument of 100, the upper limit lies 10 above it and the lower one 5 below.
    // The last argument is the number of decimals: 2 gives "110.00" and 0 gives "110" with no
    // point.
    const TFuturesLimits limits = FuturesLimits(100, 20, 10, 5, 10, 2);
    EXPECT_EQ(limits.FirstMargin, "200.00");
    EXPECT_EQ(limits.LimUp, "110.00");
    EXPECT_EQ(limits.LimDown, "95.00");
    EXPECT_EQ(FuturesLimits(100, 20, 10, 5, 10, 0).LimUp, "110");
}

TEST(InstrDlgRules, SameCurrencyClearsConversion)
{
    // Equal codes clear the conversion, differing ones keep it.
    EXPECT_TRUE(ConversionCleared(810, 810));
    EXPECT_FALSE(ConversionCleared(810, 840));
}

TEST(InstrDlgRules, PackedDatesWrittenOutByHand)
{
    // Day, month, year - 2000, one base-36 digit each.
    EXPECT_EQ(PackedDates("010124;150124;010724;150724;"), "11OF1O17OF7O");
    // The upper end of the digits: 31 is V, 12 is C and 35 is Z, so 2035 is the last year that
    // fits in one digit. A year of 00 packs as 0.
    EXPECT_EQ(PackedDates("311235;010100;"), "VCZ110");
    // Only whole entries are packed.
    EXPECT_EQ(PackedDates("010124;150124;0107"), "11OF1O");
    // No entries give an empty string, not an error.
    EXPECT_EQ(PackedDates(""), "");
}

TEST(InstrDlgRules, DatesFile)
{
    // The language is a setting shared by the whole test program, so it is kept here and put back
    // at the end.
    const uint8_t was = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 0;
    const std::string dates = "010124;150124;010724;150724;";
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Error; // empty: read
        // The defaults let the rows that expect an error leave these two out.
        std::string CuponTax = {}, PayCnt = {};
    } const cases[] = {
        {"CRLF", "BOND1\r\n" + dates + "\r\n7.5;2\r\n", "", "7.5", "2"},
        {"LF", "BOND1\n" + dates + "\n7.5;2", "", "7.5", "2"},
        {"CR", "BOND1\r" + dates + "\r7.5;2\r", "", "7.5", "2"},
        {"blank lines between", "BOND1\r\n\r\n" + dates + "\n\n7.5;2;", "", "7.5", "2"},
        {"no semicolon", "BOND1\n" + dates + "\n7.5\n", "", "7.5", ""},
        {"another instrument", "BOND2\n" + dates + "\n7.5;2\n", "Wrong instrument"},
        {"name in another case", "bond1\n" + dates + "\n7.5;2\n", "Wrong instrument"},
        {"short entry", "BOND1\n010124;15012\n7.5;2\n",
         "Dates file, line 2: the coupon dates must be entries \"DDMMYY;DDMMYY;\"."},
        {"month 13", "BOND1\n011324;150124;\n7.5;2\n",
         "Dates file, line 2: the coupon dates must be entries \"DDMMYY;DDMMYY;\"."},
        {"no third line", "BOND1\n" + dates + "\n",
         "Dates file, line 3: the coupon rate and the number of payments are missing."},
        {"rate not a number", "BOND1\n" + dates + "\nseven;2\n",
         "Dates file, line 3: the coupon rate and the number of payments must be numbers."},
        {"too large", "BOND1\n" + dates + "\n7.5;2\n" + std::string(kMaxDatesFile, ' '),
         "The dates file is larger than 65536 bytes."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The second argument is the instrument the file must belong to. The comparison minds
        // upper and lower case, so "bond1" is refused.
        const TDatesFileResult read = ReadDatesFile(c.Bytes, "BOND1");
        if (!c.Error.empty()) {
            // A refused file gives no partial data: File stays empty even when the fault is only
            // in the third line.
            EXPECT_FALSE(read.File);
            EXPECT_EQ(read.Error, c.Error);
            continue;
        }
        ASSERT_TRUE(read.File) << read.Error;
        // The dates come back as they stand in the file, not packed.
        EXPECT_EQ(read.File->Dates, dates);
        EXPECT_EQ(read.File->CuponTax, c.CuponTax);
        // A rate without a semicolon still reads, with an empty number of payments, and a
        // semicolon after the number is dropped: "7.5;2;" gives "2".
        EXPECT_EQ(read.File->PayCnt, c.PayCnt);
    }
    TextSettings().LanguageRus = was;
}

// The file's own faults speak the interface's language; the name check keeps
// its one text.
TEST(InstrDlgRules, DatesFileFaultsInRussian)
{
    const uint8_t was = TextSettings().LanguageRus;
    // Set before any file is read, because the message is made in the language in force at the
    // time of the call.
    TextSettings().LanguageRus = 1;
    const struct {
        std::string Bytes, Error;
    } cases[] = {
        {"BOND1\n010124;15012\n7.5;2\n", W("Файл дат, строка 2: даты выплат должны идти записями \"ДДММГГ;ДДММГГ;\".")},
        {"BOND1\n010124;150124;\n", W("Файл дат, строка 3: нет купонной ставки и количества выплат.")},
        {"BOND1\n010124;150124;\nseven;2\n",
         W("Файл дат, строка 3: купонная ставка и количество выплат должны быть числами.")},
        {"BOND1\n" + std::string(kMaxDatesFile, ' '), W("Файл дат больше 65536 байт.")},
        {"BOND2\n010124;150124;\n7.5;2\n", "Wrong instrument"},
    };
    for (const auto& c : cases) {
        const TDatesFileResult read = ReadDatesFile(c.Bytes, "BOND1");
        EXPECT_FALSE(read.File);
        // Both sides are turned into UTF-8, so a failure prints readable Russian instead of raw
        // bytes of code page 1251.
        EXPECT_EQ(codepage::Cp1251ToUtf8(read.Error), codepage::Cp1251ToUtf8(c.Error));
    }
    TextSettings().LanguageRus = was;
}

}  // namespace
}  // namespace instr_dlg_rules_test
