/*
 * Tests the repo arithmetic, the collateral valuation and the checks of an order entry by calling
 * their functions directly, with no dialog shown. Dates become a day count, which feeds the close
 * price, the real rate and the yield. For an auto-repo, the list of collateral supplies the row
 * that the valuation then prices and counts. An order entry goes in as typed texts and flags; the
 * check returns its first fault, or nothing and the converted values. The fixtures start from the
 * transit world, whose bond and collateral the tests adjust before calling.
 */
#include "trading/logic/repo_checks.h"
#include "trading/logic/repo_values.h"
#include "transit_world.h"

#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "records/valuation/mprice.h"

#include <gtest/gtest.h>

#include <functional>

namespace repo_values_test {
namespace {

// The repo market's prices as the order dialog shows them.
TEST(RepoValues, RepoMarketTable)
{
    // Close prices follow open + open x rate x days / (100 x year): 100 at 10 % over 30 days gives
    // 100.8219 on 365 days and 100.8197 on 366. The yield stays on 365 days, so the second row
    // shows 0.8197 x 365 / 30 = 9.9730 %, below the rate.
    const struct {
        const char* what;
        double open, rate;
        int32_t openDate, closeDate;
        bool leap;
        const char* close; // with 4 decimals
        const char* real;  // with 6 decimals, empty: none
        const char* yield; // empty: none
        int term;
    } cases[] = {
        {"30 days, 365-day year", 100, 10, Packed(2026, 3, 2), Packed(2026, 4, 1), false, "100.8219", "10.000000",
         "9.9998 %", 30},
        {"30 days, 366-day year", 100, 10, Packed(2028, 3, 2), Packed(2028, 4, 1), true, "100.8197", "10.000000",
         "9.9730 %", 30},
        {"closing on the trading day: one day accrues, no yield", 100, 10, Packed(2026, 3, 2), Packed(2026, 3, 2),
         false, "100.0274", "10.000000", "", 1},
        {"a negative rate", 100, -5, Packed(2026, 3, 2), Packed(2026, 4, 1), false, "99.5890", "-5.000000",
         "-5.0005 %", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<int> days = RepoDays(c.openDate, c.closeDate);
        ASSERT_TRUE(days);
        // Zero days accrue as one, while the yield below takes the unadjusted count and so is
        // empty for a close on the trading day.
        const int accrual = AccrualDays(*days);
        EXPECT_EQ(accrual, c.term);
        const int year = RepoYearLength(c.leap);
        const double close = RepoClosePrice(c.open, c.rate, accrual, year);
        EXPECT_EQ(FloatToSpacedStr(close, 4), c.close);
        // Takes the unrounded close price, so the entered rate comes back to six decimals; the
        // yield uses the rounded one and gives 9.9998 %.
        const std::optional<double> real = RepoRealRate(c.open, close, accrual, year);
        EXPECT_EQ(real ? FloatToSpacedStr(*real, 6) : "", c.real);
        // The yield counts the days as they are, on a 365-day year, from the
        // price shown.
        EXPECT_EQ(YieldText(RepoYield(c.open, RoundTo(close, 4), *days)), c.yield);
    }
    EXPECT_FALSE(RepoDays(Packed(2026, 3, 2), Packed(2026, 4, 31))) << "31 April is no date";
    EXPECT_FALSE(RepoRealRate(0, 10, 30, 365)) << "zero opening price";
    EXPECT_FALSE(RepoRealRate(100, 101, 0, 365)) << "zero days";
    EXPECT_FALSE(RepoYield(0, 101, 30)) << "zero opening price leaves the yield empty";
    // A negative closing price leaves the yield empty too.
    EXPECT_FALSE(RepoYield(100, -1, 30));
    EXPECT_DOUBLE_EQ(RepoOpenPrice(100, 0), 100);
    // The second argument is a percentage added to the first: 100 + 12.5 % = 112.5.
    EXPECT_DOUBLE_EQ(RepoOpenPrice(100, 12.5), 112.5);
}

TEST(RepoValues, CollateralArithmetic)
{
    // 1000 at 10 % over 7 days: 1001.91780... per unit, rounded before the count.
    EXPECT_EQ(FloatToSpacedStr(RoundTo(1000 + 1000 * 10.0 * 7 / 36500, 4), 4), "1 001.9178");
    // 50 units at 1 001.9178 each.
    EXPECT_EQ(FloatToSpacedStr(AutoRepoCloseVolume(1000, 10, 7, 50), 2), "50 095.89");
    // The count is the smallest whole number of units that covers the amount: 10 000 / 3 000 =
    // 3.33 gives 4, while an exact 10 050 / 100.5 stays 100. A count of 0 is a valid answer for a
    // zero amount; an empty result means that no count exists.
    const struct {
        double amount, price;
        std::optional<uint32_t> count;
    } cases[] = {
        {10000, 3000, 4u},     // 3 x 3 000 is below the amount
        {10050, 100.5, 100u},  // exact
        {10051, 100.5, 101u},
        {0, 100.5, 0u},
        {10000, 0, std::nullopt},     // no price, no divisor
        {1e12, 0.0001, std::nullopt}, // beyond the 32-bit range
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoveringCount(c.amount, c.price), c.count) << c.amount << " / " << c.price;
}

// A collateral leaving circulation, or in the window between its end of
// circulation and its next coupon, is not offered.
TEST(RepoValues, CollateralDates)
{
    // The close is seven days after trading. The windows below are placed around these two days: 5
    // to 12 March holds the close, 25 February to 3 March holds only the trading day, and 10 to 20
    // March starts one day too late to matter.
    const int32_t trade = Packed(2026, 3, 2), close = Packed(2026, 3, 9);
    const struct {
        const char* what;
        int32_t end, coupon;
        bool couponBond, out;
    } cases[] = {
        {"no end of circulation", 0, 0, false, false},
        {"leaves circulation after the close", Packed(2026, 6, 1), 0, false, false},
        {"leaves circulation before the close", Packed(2026, 3, 5), 0, false, true},
        {"a coupon window holding the close date", Packed(2026, 3, 5), Packed(2026, 3, 12), true, true},
        {"a coupon window holding the trading day", Packed(2026, 2, 25), Packed(2026, 3, 3), true, true},
        {"a coupon window after the close", Packed(2026, 3, 10), Packed(2026, 3, 20), true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollateralOutOfTerm(c.end, c.coupon, c.couponBond, trade, close), c.out) << c.what;
}

// Adds nothing to the transit world; it gives the collateral tests a suite name of their own.
class RepoCollateralTest : public TransitTest {};

TEST_F(RepoCollateralTest, ListsAndValuesTheSectorsCollateral)
{
    MakeAutoRepo(7);
    Bond->Params.Atom = 1000;
    const int32_t close = Packed(2026, 3, 9);
    std::vector<TCollateralChoice> list = AutoRepoCollateral(*Bond, close);
    // Stops the test before list[0] is read from an empty list.
    ASSERT_EQ(list.size(), 1u);
    // The text starts with the code padded to ten characters.
    EXPECT_EQ(list[0].Text.substr(0, 10), "COLL      ");
    // 10 x 1000 = 10 000 lent on units of 99.5: 101 units (100 x 99.5 falls short).
    TCollateralValue v = ValueCollateral(*Bond, list[0].Row, 10, close, TDtmTest::YieldMethodOnly);
    EXPECT_TRUE(v.Valid);
    EXPECT_EQ(v.Count, 101u);
    EXPECT_EQ(v.InstrID, 12u);
    EXPECT_EQ(v.PriceText, "99.5000");
    EXPECT_FALSE(ValueCollateral(*Bond, nullptr, 10, close, TDtmTest::Always).Valid) << "no row chosen";
    // The quantity factor is the correction over its divisor: 100 x 1000 /
    // 10 lends the same 10 000.
    Bond->Params.SwiftDiv = 10;
    EXPECT_DOUBLE_EQ(AutoRepoAmount(*Bond, 100), 10000);
    EXPECT_EQ(ValueCollateral(*Bond, list[0].Row, 100, close, TDtmTest::YieldMethodOnly).Count, 101u);
    Bond->Params.SwiftDiv = 0;

    // In its coupon window on the close date, the collateral is not listed.
    Coll->CirculationEnd = Packed(2026, 3, 5);
    Coll->BondBlock.Make().NextPayDate = Packed(2026, 3, 12);
    Coll->Params.CuponBox = 1;
    // The same call listed one row before the three changes above, so they are what removes it.
    EXPECT_TRUE(AutoRepoCollateral(*Bond, close).empty());
}

// The order dialog tests the days left only under the yield method; the
// answer dialog tests them under every method.
TEST_F(RepoCollateralTest, RemainingDaysUnderTheYieldMethodOrUnderEvery)
{
    MakeAutoRepo(7);
    // The parameters changed here are those behind the valuation rows.
    auto* params = dynamic_cast<TMprice*>(TItemGroup::Find(11)->Item(0));
    params->Nway = 0; // the yield method
    params->Rdays = 360;
    params->Ndays = 400; // the row of collateral with up to 400 days left
    // Installed after the parameters change, and the list is read after that, so the Row passed on
    // belongs to the current rows.
    InstallMpriceRows();
    std::vector<TCollateralChoice> list = AutoRepoCollateral(*Bond, Packed(2026, 3, 9));
    ASSERT_EQ(list.size(), 1u);
    // With the yield method both modes make the test: 364 - 360 - 7 = -3 days, so the row is
    // refused and PriceText carries the fault in place of a price.
    for (TDtmTest dtm : {TDtmTest::YieldMethodOnly, TDtmTest::Always}) {
        const TCollateralValue v = ValueCollateral(*Bond, list[0].Row, 10, Packed(2026, 3, 9), dtm);
        EXPECT_FALSE(v.Valid) << "364 days left less 360 less 7";
        EXPECT_EQ(v.PriceText, "Wrong DTM");
    }
    // The days are still short, but now only the Always mode looks at them. This separates the two
    // modes, which agreed above.
    params->Nway = 1; // priced, not by yield
    InstallMpriceRows();
    list = AutoRepoCollateral(*Bond, Packed(2026, 3, 9));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(ValueCollateral(*Bond, list[0].Row, 10, Packed(2026, 3, 9), TDtmTest::YieldMethodOnly).PriceText,
              "Wrong DTM");
    EXPECT_EQ(ValueCollateral(*Bond, list[0].Row, 10, Packed(2026, 3, 9), TDtmTest::Always).PriceText, "Wrong DTM");
}

// ---- the checks of a new order -----------------------------------------------------

class RepoChecksTest : public TransitTest {
protected:
    // A plain repo order that passes every check.
    TRepoEntry Good() const
    {
        // The terms are texts as typed, so the checks also cover their syntax. Closing on 1 April
        // is 30 days after the trading date, and two decimals of precision admit 100.82. Each test
        // takes its own copy and spoils it.
        TRepoEntry e;
        e.Direction = 0;
        e.OpenPrice = "100";
        e.OpnPrice = "100";
        e.ClosePrice = "100.82";
        e.Quantity = "1 000";
        e.TrdAccChosen = true;
        e.FirmChosen = true;
        e.Day = "1";
        e.Month = "4";
        e.Year = "2026";
        e.RepoTax = "10";
        e.RiskLevel = "0";
        e.Precision = 2;
        e.TradeDate = Packed(2026, 3, 2);
        return e;
    }
};

// A case gives the one field it spoils, or the few it needs, with the text and the field to focus
// that the check must return.
TEST_F(RepoChecksTest, FirstFaultInOrder)
{
    // Converted to code page 1251 so that it compares equal to the text returned.
    const std::string multiple = W1251("Количество не кратно номиналу");
    // An empty text marks a fault already told to the user by the date check's own box; the fault
    // is still returned, so the order stops. 1 500 is one and a half nominals of 1000 and fails as
    // a multiple.
    const struct {
        const char* what;
        std::function<void(TRepoEntry&)> change;
        std::string text;
        TRepoField focus;
    } cases[] = {
        {"no direction", [](TRepoEntry& e) { e.Direction = -1; }, Str(699), TRepoField::Direction},
        {"a price with letters", [](TRepoEntry& e) { e.OpenPrice = "12abc"; }, Str(722), TRepoField::OpenPrice},
        {"a price with a comma", [](TRepoEntry& e) { e.OpenPrice = "12,5"; }, Str(722), TRepoField::OpenPrice},
        {"no opening price on the repo market", [](TRepoEntry& e) { e.OpnPrice = "0"; }, Str(716), TRepoField::None},
        {"1 500 on a nominal of 1000, before the quantity's syntax",
         [](TRepoEntry& e) { e.Nominal = 1000; e.Quantity = "1 500"; e.Direction = 0; }, multiple,
         TRepoField::Quantity},
        {"a quantity with a point", [](TRepoEntry& e) { e.Quantity = "10.5"; }, Str(728), TRepoField::Quantity},
        {"a quantity of 0", [](TRepoEntry& e) { e.Quantity = "0"; }, Str(717), TRepoField::Quantity},
        {"no account", [](TRepoEntry& e) { e.TrdAccChosen = false; }, Str(713), TRepoField::TrdAcc},
        {"no firm", [](TRepoEntry& e) { e.FirmChosen = false; }, Str(695), TRepoField::Firm},
        {"31 April: the date check tells", [](TRepoEntry& e) { e.Day = "31"; }, "", TRepoField::None},
        {"a rate above 99.99", [](TRepoEntry& e) { e.RepoTax = "100"; }, Str(723), TRepoField::RepoTax},
        {"no rate on the repo market", [](TRepoEntry& e) { e.RepoTax = ""; }, Str(723), TRepoField::RepoTax},
        {"a negative risk level", [](TRepoEntry& e) { e.RiskLevel = "-1"; }, Str(724), TRepoField::RiskLevel},
        {"a support factor of 100", [](TRepoEntry& e) { e.SupportKoeff = "100"; }, Str(725),
         TRepoField::SupportKoeff},
        {"closing on the trading day", [](TRepoEntry& e) { e.Day = "2"; e.Month = "3"; }, Str(720),
         TRepoField::Day},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh good entry for each case, so that an earlier fault cannot hide the one under
        // test.
        TRepoEntry e = Good();
        c.change(e);
        TRepoChecked out;
        // Cleared because the date case compares the whole list of boxes shown.
        transitBoxes.Texts.clear();
        const std::optional<TRepoFault> f = CheckRepoEntry(e, out);
        // The fault is read through the optional below, so the test must stop here if there is
        // none.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Text, c.text);
        EXPECT_EQ(f->Focus, c.focus);
        if (c.text.empty()) {
            EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{Str(720)}) << "the date check shows its own text";
        }
    }
    TRepoChecked out;
    // No fault means the entry passed, and only then are the converted values looked at: the
    // quantity loses its space and becomes a number, while the close price stays a text.
    EXPECT_FALSE(CheckRepoEntry(Good(), out));
    EXPECT_EQ(out.Quantity, 1000u);
    EXPECT_EQ(out.ClosePrice, "100.82");
}

// One entry is carried through all the steps. Each fault is put right before the next is made,
// since the check reports only the first it meets.
TEST_F(RepoChecksTest, AutoRepoRateAndCollateral)
{
    TRepoEntry e = Good();
    // With this set, the entry passes with no repo rate or risk level, and OpenPrice holds a rate.
    e.Kred = true;
    e.FirmShown = false;
    // Not a fault here, because the firm field is not shown.
    e.FirmChosen = false;
    e.RepoTax = e.RiskLevel = "";
    e.Yield = "10.0000 %";
    e.CollateralShown = true;
    e.CollateralValid = true;
    e.OpenPrice = e.ClosePrice = "10.12345";
    TRepoChecked out;
    std::optional<TRepoFault> f = CheckRepoEntry(e, out);
    ASSERT_TRUE(f) << "five decimals of a rate in tenge";
    EXPECT_EQ(f->Text, Str(722));
    // Both settings change together: the rate is now held to the instrument's precision, and 5
    // admits the five decimals of 10.12345.
    e.CurrGrp = 1;
    e.Precision = 5;
    EXPECT_FALSE(CheckRepoEntry(e, out)) << "the instrument's precision in the trading currency";
    // Back to a short rate before CurrGrp returns to 0, where five decimals would be refused ahead
    // of the missing yield.
    e.OpenPrice = e.ClosePrice = "10";
    e.CurrGrp = 0;
    // An empty yield is what a close on the trading day gives, and it is refused with the same
    // text 720.
    e.Yield = "";
    f = CheckRepoEntry(e, out);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Text, Str(720));
    e.Yield = "10.0000 %";
    e.CollateralValid = false;
    f = CheckRepoEntry(e, out);
    ASSERT_TRUE(f);
    // Collateral that could not be valued sends the user back to its list.
    EXPECT_EQ(f->Focus, TRepoField::Nins);
    e.CollateralValid = true;
    e.ValuationChanged = true;
    f = CheckRepoEntry(e, out);
    ASSERT_TRUE(f);
    // Renew tells this fault apart from a wrong entry: the fields are good, but the valuation they
    // rest on has changed.
    EXPECT_TRUE(f->Renew);
    e.ValuationChanged = false;
    // A zero rate gives the same text as a zero opening price on the plain repo market, but here
    // the focus goes to OpenPrice.
    e.OpenPrice = e.ClosePrice = "0";
    f = CheckRepoEntry(e, out);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Text, Str(716));
    EXPECT_EQ(f->Focus, TRepoField::OpenPrice);
}

}  // namespace
}  // namespace repo_values_test
