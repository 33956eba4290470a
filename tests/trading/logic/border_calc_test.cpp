// The two-sided order's spread and the checks of its entry.
#include "trading/logic/border_calc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace border_calc_test {
namespace {

namespace {

// A yield that falls one point per price unit above 100; accrued interest 1.
struct TLinearCurve : TYieldCurve {
    // Returns a price with the accrued interest in it, while DohodFromPrice takes one without it.
    // A yield of 10 gives 101 here, yet a price of 100 gives the yield 10, so code that forgets to
    // take AccInt off again is wrong by exactly 1.
    double PriceFromDohod(double yield) override { return 100 - (yield - 10) + 1; }
    double DohodFromPrice(double price) override { return 10 - (price - 100); }
    double AccInt() override { return 1; }
};

TEST(BOrderSpread, EachModeKeepsTheSellPriceAboveTheBuyPrice)
{
    TLinearCurve curve;
    const struct {
        const char* what;
        TSpreadMode mode;
        // A sell or buy price of 0 means that side is not set.
        double spread, sell, buy;
        // Tells which side is expected to be worked out: true for the sell price, false for the
        // buy price.
        bool derivesSell;
        double want;
    } cases[] = {
        {"absolute 0.5 from a sell price", TSpreadMode::Price, 0.5, 100, 0, false, 99.5},
        {"absolute 0.5 from a buy price", TSpreadMode::Price, 0.5, 0, 100, true, 100.5},
        {"2 % from a buy price", TSpreadMode::Percent, 2, 0, 100, true, 102},
        {"2 % from a sell price", TSpreadMode::Percent, 2, 102, 0, false, 100},
        {"both set: the sell side follows the buy side", TSpreadMode::Price, 1, 50, 100, true, 101},
        // the buy yield 0.5 above the sell yield: 10 - 0.5 at price 100
        {"0.5 yield points from a buy price", TSpreadMode::Yield, 0.5, 0, 100, true, 100.5},
        {"0.5 yield points from a sell price", TSpreadMode::Yield, 0.5, 100, 0, false, 99.5},
    };
    // The percentage is taken of the buy price in both directions: 100 x 1.02 = 102, and back 102
    // / 1.02 = 100, not 102 less 2 %. In yield mode a buy price of 100 yields 10, the sell side
    // gets 9.5, the curve gives 101.5 and taking off the interest of 1 leaves 100.5.
    for (const auto& c : cases) {
        const auto derived = ApplySpread(c.mode, c.spread, c.sell, c.buy, curve);
        // A fatal check, because the lines below read the result, which is empty when nothing can
        // be derived.
        ASSERT_TRUE(derived) << c.what;
        EXPECT_EQ(derived->Sell, c.derivesSell) << c.what;
        // Compared with a tolerance, since the division and the yield steps need not be exact in
        // binary.
        EXPECT_NEAR(derived->Price, c.want, 1e-9) << c.what;
    }
    EXPECT_FALSE(ApplySpread(TSpreadMode::Price, 0, 100, 0, curve)) << "no spread changes only its own side";
    EXPECT_FALSE(ApplySpread(TSpreadMode::Price, 1, 0, 0, curve)) << "no price to start from";
    // A spread of -100 % makes the divisor 1 + spread / 100 zero, and the answer is then 0 instead
    // of an infinite price.
    EXPECT_EQ(BuyFromSell(TSpreadMode::Percent, -100, 50, curve), 0) << "no division by zero";
}

TEST(BOrderSpread, TwoDigitYearsGetTheirCentury)
{
    // Small numbers fall in the 2000s and 99 in the 1900s, while a full year stays as typed. The
    // first pair is spelled out because braces alone would give the list no element type.
    for (auto [typed, want] : {std::pair{24, 2024}, {99, 1999}, {5, 2005}, {0, 2000}, {2024, 2024}})
        EXPECT_EQ(ExpiryYear(typed), want) << typed;
}

// An entry that passes every check, with the sell price one above the buy price. Yields and expiry
// date are not switched on here, so rows that test them must do so themselves.
TBOrderEntry valid()
{
    TBOrderEntry e;
    e.Price = "101";
    e.BPrice = "100";
    e.Volume = "10";
    e.BVolume = "10";
    e.TrdAccChosen = e.BTrdAccChosen = true;
    e.Precision = 2;
    // Packs year, month and day as 2 March 2026. No brackets are needed, since shifts bind tighter
    // than the bitwise or.
    e.TradeDate = 2026 << 16 | 3 << 8 | 2;
    return e;
}

TEST(BOrderChecks, TheFirstFaultInTheFixedOrder)
{
    using F = TBOrderField;
    const struct {
        const char* what;
        void (*change)(TBOrderEntry&);
        int strNo;
        F focus;
        // True where the typed text itself is not accepted, such as 1x or too many decimals. It is
        // false for an empty or zero field, prices in the wrong relation and a missing account or
        // date. Message 722 occurs with both values, so the number alone does not tell them apart.
        bool select;
    } cases[] = {
        {"a sell price that is no number", [](TBOrderEntry& e) { e.Price = "1x"; }, 722, F::Price, true},
        {"100.125 at precision 2", [](TBOrderEntry& e) { e.Price = "100.125"; }, 722, F::Price, true},
        {"no sell price", [](TBOrderEntry& e) { e.Price = ""; }, 716, F::Price, false},
        {"a negative buy price", [](TBOrderEntry& e) { e.BPrice = "-1"; }, 722, F::BPrice, true},
        {"a buy price of 0", [](TBOrderEntry& e) { e.BPrice = "0"; }, 716, F::BPrice, false},
        {"a buy yield that is no number",
         [](TBOrderEntry& e) { e.YieldsShown = true; e.BOpeningYield = "a"; }, 727, F::BOpeningYield, true},
        {"a sell yield that is no number",
         [](TBOrderEntry& e) { e.YieldsShown = true; e.OpeningYield = "1.2.3"; }, 727, F::OpeningYield, true},
        {"a sell quantity with a point", [](TBOrderEntry& e) { e.Volume = "1.5"; }, 728, F::Volume, true},
        {"a sell quantity beyond 31 bits", [](TBOrderEntry& e) { e.Volume = "3000000000"; }, 728, F::Volume, true},
        {"quantity 0 on both sides", [](TBOrderEntry& e) { e.Volume = e.BVolume = "0"; }, 717, F::Volume, false},
        {"no buy quantity", [](TBOrderEntry& e) { e.BVolume = ""; }, 717, F::BVolume, false},
        {"equal prices", [](TBOrderEntry& e) { e.BPrice = "101"; }, 722, F::BPrice, false},
        {"reverse ranking with a positive spread", [](TBOrderEntry& e) { e.Obrat = true; }, 722, F::BPrice, false},
        {"no sell account", [](TBOrderEntry& e) { e.TrdAccChosen = false; }, 713, F::TrdAcc, false},
        {"no buy account", [](TBOrderEntry& e) { e.BTrdAccChosen = false; }, 713, F::BTrdAcc, false},
        // The date check reports the day typed alone itself, before the quantities.
        {"daily placement with only the day",
         [](TBOrderEntry& e) { e.DateShown = true; e.Day = "5"; e.Volume = "x"; }, -1, F::None, false},
        {"daily placement with only the month",
         [](TBOrderEntry& e) { e.DateShown = true; e.Month = "5"; }, 0, F::Day, false},
    };
    // Every row starts from a fresh valid entry, so its fault is the only one unless the row
    // itself sets two. Reverse ranking needs just the flag: 101 over 100 is then the wrong way
    // round.
    for (const auto& c : cases) {
        TBOrderEntry e = valid();
        c.change(e);
        TBOrderRewritten out;
        const auto f = CheckBOrderEntry(e, out);
        // A fatal check, as the fault is read right below and an empty result must not be.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->StrNo, c.strNo) << c.what;
        EXPECT_EQ(f->Focus, c.focus) << c.what;
        EXPECT_EQ(f->Select, c.select) << c.what;
    }
}

TEST(BOrderChecks, AValidEntryIsRewrittenInItsSentForm)
{
    TBOrderEntry e = valid();
    // Four decimals are typed at a precision of 3, but the last is a zero, so the price passes and
    // goes out without it.
    e.Price = "100.1250";
    e.BPrice = "99.50";
    // The blank between the thousands is accepted and removed.
    e.Volume = "10 000";
    e.Precision = 3;
    TBOrderRewritten out;
    EXPECT_FALSE(CheckBOrderEntry(e, out));
    EXPECT_EQ(out.Price, "100.125");
    EXPECT_EQ(out.BPrice, "99.5");
    EXPECT_EQ(out.Volume, "10000");

    // A reverse-ranked instrument needs its sell price below the buy price.
    e = valid();
    e.Obrat = true;
    // 99 against a buy price of 100 would be a fault without the flag.
    e.Price = "99";
    EXPECT_FALSE(CheckBOrderEntry(e, out));

    // Daily placement without any date part: no expiry date.
    e = valid();
    // Day and month stay empty. Filling in just one of them is a fault, as the table above shows,
    // but leaving both out is not.
    e.DateShown = true;
    EXPECT_FALSE(CheckBOrderEntry(e, out));
}

} // namespace

}  // namespace
}  // namespace border_calc_test
