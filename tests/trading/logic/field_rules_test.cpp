// The editing rules of the order dialogs' numeric fields on plain values.
#include "trading/logic/field_rules.h"

#include <gtest/gtest.h>

namespace field_rules_test {
namespace {

namespace {

// An edit field with the caret at selStart, counted from 0, and selLength characters selected from
// there. At("101.25", 6) has the caret at the end; At("101.25", 0, 6) has the whole text selected,
// so a typed key replaces it.
TEditState At(const std::string& text, int selStart, int selLength = 0)
{
    return {text, selStart, selLength};
}

} // namespace

TEST(FieldRules, PriceKeyFilter)
{
    using V = TPriceKeyVerdict;
    // Decimals count only where the key would land: in "101.25" a digit at 6 would be the third
    // decimal and is dropped, while at 1 it joins the whole part and passes. A minus typed behind
    // "5" gets its own verdict, since passing it at the caret would give "5-".
    struct Case {
        const char* what;
        TEditState edit;
        char key;
        bool directed;
        V verdict;
        // The key as it reaches the field, which may differ from the one typed: a comma passes as
        // a point. It is compared for Pass only; the 0 elsewhere is a filler.
        char passed;
    } cases[] = {
        {"third decimal at precision 2", At("101.25", 6), '3', true, V::Drop, 0},
        {"digit over the whole text", At("101.25", 0, 6), '3', true, V::Pass, '3'},
        {"digit in front of the point", At("101.25", 1), '7', true, V::Pass, '7'},
        {"backspace after full decimals", At("101.25", 6), kBackspace, true, V::Pass, kBackspace},
        {"comma becomes a point", At("101", 3), ',', true, V::Pass, '.'},
        {"second point", At("101.2", 5), '.', true, V::Drop, 0},
        {"second point as comma", At("101.2", 5), ',', true, V::Drop, 0},
        {"second minus", At("-5", 2), '-', true, V::Drop, 0},
        {"digit in front of a minus", At("-5", 0), '1', true, V::Drop, 0},
        {"minus goes in front", At("5", 1), '-', true, V::PrefixMinus, 0},
        {"letter", At("5", 1), 'a', true, V::Drop, 0},
        {"no direction", At("5", 1), '1', false, V::NoDirection, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole table runs at precision 2; precision 4 is checked after the loop.
        const TPriceKeyResult r = PriceKey(c.edit, c.key, 2, c.directed);
        EXPECT_EQ(r.Verdict, c.verdict);
        if (c.verdict == V::Pass) {
            EXPECT_EQ(r.Key, c.passed);
        }
    }
    // Precision 4 still takes a third and a fourth decimal.
    EXPECT_EQ(PriceKey(At("1.12", 4), '3', 4, true).Verdict, V::Pass);
    EXPECT_EQ(PriceKey(At("1.1234", 6), '5', 4, true).Verdict, V::Drop);
}

// Entering a field turns its text into a plain form for editing, leaving it restores blanks
// between thousands and, for a price, the fixed decimals. nullopt means the text is left alone,
// which is not the same as an empty string.
TEST(FieldRules, EnterAndExitTexts)
{
    EXPECT_EQ(PriceEnterText("1 234.50"), "1234.5");
    // Entering takes no precision, so a third decimal survives until the field is left.
    EXPECT_EQ(PriceEnterText("101.125"), "101.125");
    EXPECT_EQ(PriceEnterText("-5"), std::nullopt);   // a minus keeps the text
    EXPECT_EQ(PriceEnterText(""), std::nullopt);
    EXPECT_EQ(PriceExitText("1234.5", 2), "1 234.50");
    EXPECT_EQ(PriceExitText("-1.5", 4), "-1.5000");
    EXPECT_EQ(PriceExitText("1.2.3", 2), std::nullopt);
    EXPECT_EQ(PriceExitText("12a", 2), std::nullopt);

    EXPECT_EQ(QuantityEnterText("1 000"), "1000");
    // A zero is rewritten to an empty field, whereas "1.5" below is not touched at all.
    EXPECT_EQ(QuantityEnterText("0"), "");
    EXPECT_EQ(QuantityEnterText("1.5"), std::nullopt);
    EXPECT_EQ(QuantityExitText("1234567"), "1 234 567");
    EXPECT_EQ(QuantityExitText("-3"), std::nullopt);
    EXPECT_EQ(QuantityExitText("1x0"), std::nullopt);

    // Numbers no order carries stay as typed: refused on leaving, never
    // rewritten into another number.
    EXPECT_EQ(PriceEnterText("99999999999999999999"), std::nullopt);
    EXPECT_EQ(PriceExitText("99999999999999999999", 2), std::nullopt);
    // The largest price that passes at two decimals; the next line, 10^12, is already refused.
    EXPECT_EQ(PriceExitText("999999999999.99", 2), "999 999 999 999.99");
    EXPECT_EQ(PriceExitText("1000000000000", 2), std::nullopt);
    EXPECT_EQ(QuantityEnterText("99999999999"), std::nullopt);
    EXPECT_EQ(QuantityExitText("99999999999"), std::nullopt);
    // 2^31, one more than a signed 32-bit quantity holds; the line after it is the largest that
    // fits.
    EXPECT_EQ(QuantityExitText("2147483648"), std::nullopt);
    EXPECT_EQ(QuantityExitText("2147483647"), "2 147 483 647");
    // Empty text reads as quantity 0, while text that is no valid quantity gives nullopt.
    EXPECT_EQ(QuantityOf(""), 0);
    EXPECT_EQ(QuantityOf("1 000"), 1000);
    EXPECT_EQ(QuantityOf("-3"), std::nullopt);

    EXPECT_TRUE(IsYieldText("-7.25"));
    EXPECT_FALSE(IsYieldText("7.25 %"));
}

TEST(FieldRules, PriceArrows)
{
    struct Case {
        double price;
        bool up;
        // A step of 0 falls back on the precision: 0.01 at 2, 0.0001 at 4 and 1 at others. A step
        // down that would reach zero is not taken, so 0.05 less 0.05 stays 0.05 while 0.10 goes to
        // 0.05.
        double step;
        int precision;
        double result;
    } cases[] = {
        {0.05, false, 0.05, 2, 0.05},   // the step is not smaller than the price
        {0.10, false, 0.05, 2, 0.05},
        {1.00, true, 0.05, 2, 1.05},
        {0.01, false, 0, 2, 0.01},
        {0.02, false, 0, 2, 0.01},
        {1.00, true, 0, 2, 1.01},
        {1.00, true, 0, 4, 1.0001},
        {0.0001, false, 0, 4, 0.0001},
        {5.00, true, 0, 0, 6.00},
        {1.00, false, 0, 3, 1.00},      // other precisions step by 1 and only from above 1
        {0, false, 0.05, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << (c.up ? " up" : " down") << " step "
                                        << c.step << " precision " << c.precision);
        // Steps such as 0.05 have no exact binary form, so the result is compared within 1e-9, far
        // below the smallest step of 0.0001.
        EXPECT_NEAR(PriceArrow(c.price, c.up, c.step, c.precision), c.result, 1e-9);
    }
}

TEST(FieldRules, QuantityArrows)
{
    // The remainder is dropped before a lot is added or taken: with a lot of 10, 25 becomes 20,
    // then 30 going up or 10 going down. No result is below the first multiple of the lot above
    // min: 10 for a min of 0, 20 for 15. A lot of 0 counts as 1, so a min of 3 gives 4.
    struct Case {
        uint32_t lot, min;
        int64_t quantity;
        bool up;
        int64_t result;
    } cases[] = {
        {10, 0, 0, true, 10},   {10, 0, 25, true, 30},   {10, 0, 30, true, 40},
        {10, 0, 10, false, 10}, {10, 0, 25, false, 10},  {10, 0, 30, false, 20},
        {10, 15, 5, true, 20},  {10, 15, 17, false, 20}, {10, 15, 45, false, 30},
        {10, 15, 5, false, 20}, {10, 15, 25, true, 30},
        // A lot of 0 steps by one piece instead of dividing by zero.
        {0, 0, 5, true, 6},     {0, 0, 5, false, 4},     {0, 0, 0, false, 1},
        {0, 3, 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lot " << c.lot << " min " << c.min << " from "
                                        << c.quantity << (c.up ? " up" : " down"));
        EXPECT_EQ(QuantityArrow(c.quantity, c.up, c.lot, c.min), c.result);
    }
}

TEST(FieldRules, SwapLegsFromTheName)
{
    // The numbers 0, 1 and 2 read as TOD, TOM and SPT. An unknown one differs by leg: 7 as the
    // first gives "0", 14 as the second stays "14". Text that is no number counts as 0, so "1W"
    // gives TOD.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        // The front of the name, with its underscore if it has one, followed by the first leg:
        // "USDKZT_" and "TOD" give "USDKZT_TOD".
        const char* firstLegName;
    } cases[] = {
        {"USDKZT_0_1", "TOD", "TOM", "USDKZT_TOD"},
        {"EURKZT_1_2", "TOM", "SPT", "EURKZT_TOM"},
        {"USDKZT_7_1W", "0", "TOD", "USDKZT_0"},   // 7 unknown; "1W" is no number
        {"USDKZT_X_14", "TOD", "14", "USDKZT_TOD"}, // a letter reads as 0
        {"USD", "TOD", "TOD", "USDTOD"},            // too short: nothing to read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSwapLegs legs = SwapLegs(c.name);
        EXPECT_EQ(legs.First, c.first);
        EXPECT_EQ(legs.Second, c.second);
        EXPECT_EQ(legs.FirstLegName, c.firstLegName);
    }
}

}  // namespace
}  // namespace field_rules_test
