// Price, yield and rate columns over a record that is its own instrument.
#include "core/columns/column_fix4.h"
#include "core/columns/column_number.h"
#include "core/columns/price_instrument.h"
#include "core/model/item.h"

#include <gtest/gtest.h>

namespace column_fix4_test {
namespace {

namespace {

// A record that answers as its own instrument, so a test can steer everything the columns ask
// about through plain public fields. The defaults describe an ordinary price: two decimals, no
// yields, atom 1.
class TPriced : public TItem, public TPriceInstrument {
public:
    TPriced() : TItem(static_cast<TOpList*>(nullptr)) {}
    uint8_t WndType() override { return 4; }
    // Clearing HasInstrument gives the columns a null instrument; prices then appear with four
    // decimals instead of Precision, as in "101.5000".
    TItem* Instrument() override { return HasInstrument ? this : nullptr; }
    TFix4 Price2() override { return Second; }
    uint8_t Kind() override { return KindFlag; }
    TFix4 Price() override { return First; }
    uint8_t Mark() override { return Marked; }

    int PricePrecision() override { return Precision; }
    bool PricesAreYields() override { return Yields; }
    bool IsObrat() override { return Obrat; }
    double DohodFromPrice(double price) override { return price / 10; }
    // Differs from any DohodFromPrice result used here, so the text shows which source was taken.
    // It is displayed as 6.13, with the half rounded up.
    double OpeningYieldField() override { return 6.125; }
    uint8_t PriceCalcWay() override { return CalcWay; }
    uint32_t Atom() override { return AtomValue; }
    int32_t RepoTermDays() override { return Term; }
    bool OnKredMarket() override { return Kred; }

    bool HasInstrument = true;
    int Precision = 2;
    bool Yields = false, Obrat = false, Kred = false;
    uint8_t CalcWay = 0, KindFlag = 0, Marked = 0;
    uint32_t AtomValue = 1;
    int32_t Term = 0;
    TFix4 First, Second;
};

TEST(Fix4Columns, DisplayTexts)
{
    TPriced r;
    TFix4 v;
    TFix4Column plain(31, 0xFF, &r, &v);
    TFix4Column full(140, 0xFF, &r, &v, true);
    TFix4Column1 zeroShown(44, 0xFF, &r, &v);
    // A price of 99.5 shows its yield in brackets when Yields is set; with Obrat set as well, the
    // price itself takes the percent sign. A mark replaces the whole text with "-".
    TFix4DohColumn doh(32, 0xFF, &r, &v);
    TFix4DohColumn1 doh1(44, 0xFF, &r, &v);
    // Parentheses appear for 7.5 when Kind is 1 and both prices are 99. A second price of 98, two
    // zero prices or a clear Kind leave it bare.
    TFix4Doh1Column yield(165, 0xFF, &r, &v);
    TFix4Doh2Column opening(92, 0xFF, &r, &v);

    struct Case {
        const char* what;
        double value;
        std::function<void()> setup;
        const TColumn1* column;
        std::string text;
    } cases[] = {
        {"0 is empty", 0, [] {}, &plain, ""},
        {"0 is printed", 0, [] {}, &zeroShown, "0.00"},
        {"precision", 101.5, [] {}, &plain, "101.50"},
        {"grouped", 1234567.5, [] {}, &plain, "1 234 567.50"},
        {"full precision", 101.5, [] {}, &full, "101.500000..."},
        {"no instrument", 101.5, [&] { r.HasInstrument = false; }, &plain, "101.5000"},
        {"price only", 99.5, [] {}, &doh, "99.50"},
        {"with yield", 99.5, [&] { r.Yields = true; }, &doh, "99.50 [9.95%]"},
        {"reverse ranked", 99.5, [&] { r.Yields = r.Obrat = true; }, &doh, "99.50%"},
        {"marked", 99.5, [&] { r.Marked = 1; }, &doh, "-"},
        {"marked 0", 0, [&] { r.Marked = 1; }, &doh1, "-"},
        {"0 printed", 0, [] {}, &doh1, "0.00"},
        {"no second price", 7.5, [&] { r.KindFlag = 1; }, &yield, "7.50"},
        {"second equal", 7.5, [&] { r.KindFlag = 1; r.First = r.Second = 99; }, &yield, "(7.50)"},
        {"second below", 7.5, [&] { r.KindFlag = 1; r.First = 99; r.Second = 98; }, &yield, "7.50"},
        {"kind clear", 7.5, [&] { r.First = r.Second = 99; }, &yield, "7.50"},
        {"opening yield of the price", 98, [&] { r.Yields = true; }, &opening, "98.00 [9.80%]"},
        {"opening yield field", 98, [&] { r.Yields = true; r.CalcWay = 1; }, &opening, "98.00 [6.13%]"},
        {"opening no instrument", 98, [&] { r.HasInstrument = false; r.Yields = true; }, &opening, "98.0000"},
    };
    // The columns point at the same r and v, so everything a setup can touch is reset before it
    // runs; otherwise one case would colour the next.
    for (const Case& c : cases) {
        r.HasInstrument = true;
        r.Yields = r.Obrat = false;
        r.Marked = r.KindFlag = r.CalcWay = 0;
        r.First = r.Second = 0.0;
        v = c.value;
        c.setup();
        EXPECT_EQ(c.column->Contents(nullptr), c.text) << c.what;
        EXPECT_EQ(v.Value, c.value) << "showing never changes the field";
    }
}

TEST(Fix4Columns, ExportText)
{
    TPriced r;
    TFix4 v;
    TFix4Column column(31, 0xFF, &r, &v);
    // Trailing zeros go but the point stays, so 12 becomes "12.". 0.000005 counts as zero and
    // gives nothing, while 0.00002 still prints, with no digits left after the point.
    const std::pair<double, const char*> cases[] = {
        {12.34, "12.34"}, {12, "12."}, {12.5, "12.5"}, {0, ""}, {0.000005, ""},
        {0.00002, "0."}, {-3.1, "-3.1"},
    };
    for (const auto& [value, text] : cases) {
        v = value;
        EXPECT_EQ(column.Text(nullptr), text) << value;
    }
}

TEST(Fix4Columns, CompareByValueWithinTheFamily)
{
    TPriced r;
    // Chosen so that the two orders disagree: 9.5 is the smaller number, but as text "9.50" sorts
    // after "10.25".
    TFix4 a = 9.5, b = 10.25;
    TFix4Column ca(31, 0xFF, &r, &a);
    TFix4DohColumn cb(31, 0xFF, &r, &b);
    EXPECT_LT(ca.CompareTo(nullptr, &cb, nullptr), 0) << "by value, not by text";
    EXPECT_GT(cb.CompareTo(nullptr, &ca, nullptr), 0);
    TFix2 amount = 10.25;
    TFix2Column other(31, 0xFF, &amount);
    EXPECT_GT(ca.CompareTo(nullptr, &other, nullptr), 0) << "text order against another kind";
}

TEST(Fix4Columns, RateColumn)
{
    TPriced r;
    TFix2 amount = 1000, amount2 = 1010, quantity = 10;
    TRateColumn rate(124, true, 0xFF, &r, &amount, &amount2, &quantity);
    r.Kred = true;
    // (1010 - 1000) / 1000 * 365 days * 100 gives 365.00; a term of 2 days halves it.
    EXPECT_EQ(rate.Contents(nullptr), "365.00") << "a repo rate over one day for a term of 0";
    r.Term = 2;
    EXPECT_EQ(rate.Contents(nullptr), "182.50");
    r.Kred = false;
    // Off that market the second amount plays no part: 1000 / 10 gives 100.00, which an atom of 4
    // then divides to 25.00.
    EXPECT_EQ(rate.Contents(nullptr), "100.00") << "the average price";
    r.AtomValue = 4;
    EXPECT_EQ(rate.Contents(nullptr), "25.00");
    r.AtomValue = 0;
    EXPECT_EQ(rate.Contents(nullptr), "100.00") << "no atom: unscaled";
    quantity = 0;
    EXPECT_EQ(rate.Contents(nullptr), "");
    quantity = 1e-300;
    amount = 1e300;
    // 1e300 / 1e-300 would be 1e600, beyond the range of a double.
    EXPECT_EQ(rate.Contents(nullptr), "") << "a rate that is no number shows empty";

    // Without the instrument flag there is no atom and no auto-repo market.
    r.Kred = true;
    r.AtomValue = 4;
    amount = 1000;
    quantity = 10;
    TRateColumn plain(125, false, 0xFF, &r, &amount, &amount2, &quantity);
    // Honouring Kred would give 182.50 here, and honouring the atom 25.00.
    EXPECT_EQ(plain.Contents(nullptr), "100.00") << "atom 1, shown as the owner's prices";

    TFix2 amount3 = 50, quantity3 = 1;
    TRateColumn lower(125, false, 0xFF, &r, &amount3, &amount2, &quantity3);
    // 100 against 50. The rate of lower has never been displayed, so the comparison cannot rely on
    // an earlier Contents call; as text, "100.00" would sort before "50.00".
    EXPECT_GT(plain.CompareTo(nullptr, &lower, nullptr), 0) << "both recomputed first";
}

} // namespace

}  // namespace
}  // namespace column_fix4_test
