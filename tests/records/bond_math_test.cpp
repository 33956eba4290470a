// Price and yield arithmetic against values worked out by hand from the
// formulas: simple discounting by day-count method, discounted coupon flows
// over the calendar walk, the 30/360 walk, the half-year walk and the coupon
// schedule.
#include "core/values/math_error.h"
#include "records/instrument/coupon_dates.h"
#include "records/instrument/instrument.h"
#include "core/model/session_values.h"

#include <gtest/gtest.h>
#include <cmath>

namespace bond_math_test {
namespace {

namespace {

int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

class BondMath : public ::testing::Test {
protected:
    void SetUp() override { Session().PackedTradeDate = P(2024, 1, 10); }
    void TearDown() override { Session().PackedTradeDate = 0; }

    // A coupon bond: 10 % a year, two payments, as of the trading day.
    void Coupon(int method, int32_t close)
    {
        bond.Params.CuponBox = 1;
        bond.Params.CuponYear = int8_t(method);
        bond.BondBlock.Make().CuponTax = 10;
        bond.BondBlock.Make().PayCnt = 2;
        bond.CloseDate = close;
    }

    TOpList list;
    TCurInstr bond{&list};
};

// Without coupons: price = 100 / (days x y / (basis x 100) + 1) and
// yield = (100 - P) / P / days x basis x 100, 182 days from 10 Jan to 10 Jul
// 2024 (30E/360: 180 days from 31 Jan to 31 Jul).
TEST_F(BondMath, SimpleDiscountByMethod)
{
    struct Case {
        int method;
        int32_t day, close;
        double price10, yield95;
    } cases[] = {
        {0, P(2024, 1, 10), P(2024, 7, 10), 95.2505219207, 10.5552342394}, // basis 365
        {1, P(2024, 1, 31), P(2024, 7, 31), 95.2380952381, 10.5263157895}, // 180 days / 360
        {2, P(2024, 1, 10), P(2024, 7, 10), 95.1877313591, 10.4106419896}, // basis 360
        {3, P(2024, 1, 10), P(2024, 7, 10), 95.2380952381, 10.5263157895}, // basis 364
        {4, P(2024, 1, 10), P(2024, 7, 10), 95.2505219207, 10.5552342394}, // basis 365
        {5, P(2024, 1, 10), P(2024, 7, 10), 95.2628839146, 10.5841526894}, // 29 Feb ahead: 366
        {7, P(2024, 1, 10), P(2024, 7, 10), 95.2380952381, 10.5263157895}, // any other: 364
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Session().PackedTradeDate = c.day;
        bond.Params.CuponYear = int8_t(c.method);
        bond.CloseDate = c.close;
        EXPECT_NEAR(bond.PriceFromDohod(10), c.price10, 1e-9);
        EXPECT_NEAR(bond.DohodFromPrice(95), c.yield95, 1e-9);
    }
    // Actual/Actual without a 29 February in the twelve months ahead: 365,
    // 184 days from 10 Mar to 10 Sep 2024.
    Session().PackedTradeDate = P(2024, 3, 10);
    bond.Params.CuponYear = 5;
    bond.CloseDate = P(2024, 9, 10);
    EXPECT_NEAR(bond.PriceFromDohod(10), 95.2008346375, 1e-9);
}

// Coupon flows R = 10 / f (+ 100 at the end) discounted by
// (1 / (1 + r / f)) ^ (f x days / basis) at r = 8 %.
TEST_F(BondMath, CouponFlowsByWalk)
{
    // Actual/365: back by 182.5 days from 10 Jan 2026 to 11 Jul 2025,
    // 9 Jan 2025 and 10 Jul 2024.
    Coupon(0, P(2026, 1, 10));
    EXPECT_NEAR(bond.PriceFromDohod(8), 103.6106473761, 1e-8);

    // 30/360: 15 Jul 2025, 15 Jan 2025 and 15 Jul 2024 after 1 Mar 2024,
    // 30E/360 days over 360.
    Session().PackedTradeDate = P(2024, 3, 1);
    Coupon(1, P(2025, 7, 15));
    EXPECT_NEAR(bond.PriceFromDohod(8), 103.8103928666, 1e-8);

    // Half years: 10 Jan 2025 at f = 365/183, then 182 days back to 12 Jul
    // 2024 at f = 365/182, then 183 days back to 11 Jan 2024 at 365/183.
    Session().PackedTradeDate = P(2024, 1, 10);
    Coupon(4, P(2025, 1, 10));
    EXPECT_NEAR(bond.PriceFromDohod(8), 106.8761954838, 1e-8);

    // The schedule: 15 Jan 2025 and 15 Jul 2024 after 1 Mar 2024, each period
    // at f = 365 / its length (184 and 182 days).
    Session().PackedTradeDate = P(2024, 3, 1);
    Coupon(0, P(2025, 1, 15));
    bond.Flags[ifDatesBase] = 1;
    bond.BondBlock.Make().Dates1 = bond.EncodeDates("150124-150724;150724-150125;150125-150725;");
    EXPECT_NEAR(bond.PriceFromDohod(8), 102.9038917076, 1e-8);
}

TEST_F(BondMath, ExCouponWindowTakesTheNearestCoupon)
{
    Coupon(0, P(2026, 1, 10));
    // The last factor belongs to 10 Jul 2024: (1 / 1.04) ^ (2 x 182 / 365).
    const double lastFactor = 0.9616417883;
    struct Case {
        int32_t next, noAccrual;
        double price;
    } cases[] = {
        {P(2024, 1, 5), P(2024, 1, 15), 103.6106473761 - 5 * lastFactor},
        {P(2024, 1, 10), P(2024, 1, 10), 103.6106473761}, // equal dates: no window
        {P(2024, 1, 11), P(2024, 1, 15), 103.6106473761}, // the window opens later
    };
    for (const Case& c : cases) {
        bond.BondBlock.Make().NextPayDate = c.next;
        bond.BondBlock.Make().NoAccrualDate = c.noAccrual;
        EXPECT_NEAR(bond.PriceFromDohod(8), c.price, 1e-8);
    }
}

// A 10-year bond with semi-annual coupons, priced at a yield and back.
TEST_F(BondMath, PriceToYieldAndBack)
{
    for (int method : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(method);
        Coupon(method, P(2034, 1, 15));
        bond.BondBlock.Make().AccInt = 1.25;
        for (double yield : {0.5, 6.5, 10.0, 35.0}) {
            const double dirty = bond.PriceFromDohod(yield);
            ASSERT_GT(dirty, 0);
            EXPECT_NEAR(bond.DohodFromPrice(dirty - bond.Bond().AccInt), yield, 1e-5);
        }
    }
}

TEST_F(BondMath, EdgeCasesGiveTheFailureValue)
{
    // The first schedule date after the settlement day: no period length.
    Coupon(0, P(2025, 1, 15));
    bond.Flags[ifDatesBase] = 1;
    bond.BondBlock.Make().Dates1 = bond.EncodeDates("150124-150724;150724-150125;");
    Session().PackedTradeDate = P(2024, 1, 1);
    EXPECT_EQ(bond.PriceFromDohod(8), 0);
    EXPECT_FALSE(bond.TryPriceFromDohod(8));

    // 30/360 back from 30 Aug 2025 by 180 days: 30 Feb 2025.
    bond.Flags[ifDatesBase] = 0;
    Coupon(1, P(2025, 8, 30));
    Session().PackedTradeDate = P(2024, 6, 1);
    EXPECT_EQ(bond.PriceFromDohod(8), 0);
    EXPECT_EQ(bond.DohodFromPrice(100), 0);

    // No coupon left: the bond was redeemed before the settlement day.
    Coupon(0, P(2024, 1, 5));
    Session().PackedTradeDate = P(2024, 1, 10);
    EXPECT_EQ(bond.PriceFromDohod(8), 0);
    EXPECT_FALSE(bond.TryDohodFromPrice(99));

    // Circulation ended on the settlement day.
    Coupon(0, P(2026, 1, 10));
    bond.CirculationEnd = P(2024, 1, 10);
    EXPECT_EQ(bond.PriceFromDohod(8), 0);
    EXPECT_EQ(bond.DohodFromPrice(99), 0);
    bond.CirculationEnd = 0;

    // Without coupons, redeemed on the settlement day: price 100, yield fails.
    bond.Params.CuponBox = 0;
    bond.CloseDate = P(2024, 1, 10);
    EXPECT_EQ(bond.PriceFromDohod(8), 100);
    EXPECT_FALSE(bond.TryDohodFromPrice(99));
    EXPECT_EQ(bond.DohodFromPrice(0), 0) << "a zero price";

    // An invalid redemption date.
    bond.CloseDate = P(2024, 2, 30);
    EXPECT_FALSE(bond.TryPriceFromDohod(8));
}

// Priced at 0, the search closes in on a rate that discounts everything
// away and does not get there in 1,000 passes: the rate of the last pass
// stands, one whose price is near 0.
TEST_F(BondMath, TheLastPassGivesItsRate)
{
    Coupon(0, P(2034, 1, 15));
    const std::optional<double> yield = bond.TryDohodFromPrice(0);
    ASSERT_TRUE(yield);
    EXPECT_GT(*yield, 1000);
    EXPECT_EQ(bond.DohodFromPrice(0), *yield);
    EXPECT_GT(bond.PriceFromDohod(*yield), 0.00001);
    EXPECT_LT(bond.PriceFromDohod(*yield), 1);
}

// With the schedule and another method, a schedule without an entry on or
// before the settlement day ends the search after one pass: at r = 1 the
// flows are F = 110 and V = 105 x 1.5^-(2 x 320 / 364) + 5 x 1.5^-(2 x 136 /
// 364) = 55.1659105237, and r becomes (F - 100) / (F - V).
TEST_F(BondMath, ScheduleWithoutAnEarlierEntryStopsAfterOnePass)
{
    Session().PackedTradeDate = P(2024, 3, 1);
    Coupon(3, P(2025, 1, 15));
    bond.Flags[ifDatesBase] = 1;
    bond.BondBlock.Make().Dates1 = bond.EncodeDates("150724-150724;150125-150125;");
    EXPECT_NEAR(bond.DohodFromPrice(100), 18.2368305839, 1e-8);
}

TEST_F(BondMath, PayCntZeroCountsAsTwo)
{
    Coupon(0, P(2026, 1, 10));
    bond.BondBlock.Make().PayCnt = 0;
    EXPECT_NEAR(bond.PriceFromDohod(8), 103.6106473761, 1e-8);
}

TEST_F(BondMath, PricesEnteredAsYieldsOrRankedBackwardsPassThrough)
{
    Coupon(0, P(2026, 1, 10));
    bond.Flags[ifVolDoh] = 1;
    EXPECT_EQ(bond.DohodFromPrice(97.5), 97.5);
    bond.Flags[ifVolDoh] = 0;
    bond.Flags[ifObrat] = 1;
    EXPECT_EQ(bond.DohodFromPrice(97.5), 97.5);
}

TEST_F(BondMath, LibraryAnswerWithdrawsFailures)
{
    Coupon(0, P(2026, 1, 10));
    bond.BondBlock.Make().AccInt = 2;
    EXPECT_NEAR(bond.LibraryAnswer(8, 0), 103.6106473761 - 2, 1e-8);
    EXPECT_NEAR(bond.LibraryAnswer(0, 101.6106473761), 8, 1e-5);
    bond.CirculationEnd = P(2024, 1, 1);
    EXPECT_EQ(bond.LibraryAnswer(8, 0), 0) << "not 0 - AccInt";
    EXPECT_EQ(bond.LibraryAnswer(0, 99), 0);
}

TEST(CouponDates, ThirtyThreeSixtyWalkAndCount)
{
    struct Case {
        int32_t from;
        int n;
        bool leap;
        int32_t to;
    } cases[] = {
        {P(2025, 7, 15), 10, false, P(2025, 7, 5)},     // within the month
        {P(2025, 7, 15), 180, false, P(2025, 1, 15)},
        {P(2025, 3, 31), 180, false, P(2024, 9, 30)},   // across the year
        {P(2025, 8, 30), 180, false, P(2025, 2, 30)},   // no such day: left to the reader
        {P(2025, 8, 29), 180, false, P(2025, 3, 1)},    // 29 Feb without a leap year ahead
        {P(2025, 8, 29), 180, true, P(2025, 2, 29)},
        {P(2025, 6, 10), 360, false, P(2024, 6, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Back30360(c.from, c.n, c.leap), c.to) << std::hex << c.from << " " << c.n;

    EXPECT_EQ(Days30E(P(2024, 1, 31), P(2024, 7, 31)), 180);
    EXPECT_EQ(Days30E(P(2024, 2, 28), P(2025, 3, 1)), 360 + 30 + 1 - 28);
}

TEST(CouponDates, ScheduleRoundTrip)
{
    // Day, month, year of both dates, one character each: 10 and up as
    // letters from "A".
    const std::string typed = "150124-010724;311225-310126;";
    const std::string stored = EncodeScheduleText(typed, ScheduleCount(typed));
    EXPECT_EQ(stored, "F1O17OVCPV1Q");
    const std::string working = DecodeScheduleText(stored);
    EXPECT_EQ(working, "150124;010724;311225;310126;");
    ASSERT_EQ(ScheduleCount(working), 2);
    EXPECT_EQ(ScheduleEntry(working, 2, 1), P(2024, 1, 15));
    EXPECT_EQ(ScheduleEntry(working, 2, 2), P(2025, 12, 31));
    EXPECT_EQ(ScheduleEntry(working, 2, 3), 0);
    EXPECT_EQ(ScheduleEntry(working, 2, 0), 0);
    // A broken last entry is not counted; a stored text is read three
    // characters at a time.
    EXPECT_EQ(ScheduleCount("150124-010724;311225-3101"), 1);
    EXPECT_EQ(DecodeScheduleText("F1O1"), "150124;");
}

TEST_F(BondMath, ScheduleNeedsDatesBase)
{
    const std::string typed = "150124-010724;";
    EXPECT_EQ(bond.EncodeDates(typed), "");
    bond.Flags[ifDatesBase] = 1;
    EXPECT_EQ(bond.EncodeDates(typed), "F1O17O");
    EXPECT_EQ(bond.DatesEntry(1), P(2024, 1, 15));
}

TEST_F(BondMath, VolumesAreCutAfterTheThirdDecimal)
{
    bond.Params.Atom = 1;
    bond.SettleBlock.Make().KorrSwiftCnt = 12.34567;
    EXPECT_EQ(bond.CalcRazmVolume(1), 12.345);
    bond.Flags[ifRazm] = 1;
    EXPECT_EQ(bond.CalcVolume(2, 50), 24.691);
    bond.Flags[ifRazm] = 0;
    // factor x (n x ((x + AccInt) x IndexCoeff x KorrSwiftPrc)) x Atom + 1e-7
    bond.SettleBlock.Make().KorrSwiftCnt = 1;
    bond.Params.SwiftDiv = 0.5; // no whole part: divides by 1
    bond.Params.Atom = 10;
    bond.BondBlock.Make().AccInt = 0.5;
    bond.SettleBlock.Make().Kurs = 1.5;
    bond.SettleBlock.Make().KorrSwiftPrc = 1;
    EXPECT_EQ(bond.CalcVolume(3, 99.12345), 4483.055); // 3 x 99.62345 x 1.5 x 10
    EXPECT_EQ(bond.CalcPriceVolume(3, 99.12345), 2973.703);
    EXPECT_EQ(bond.CalcKursVolume(3, 99.12345), 4460.555);
    bond.Params.SwiftDiv = 4.7;
    EXPECT_EQ(bond.CalcRazmVolume(8), 20);
    bond.SettleBlock.Make().KorrSwiftCnt = 1e308;
    bond.Params.SwiftDiv = 0;
    EXPECT_THROW(bond.CalcRazmVolume(1e10), EMathError);
}

TEST_F(BondMath, IndexCoefficient)
{
    bond.SettleBlock.Make().Kurs = 30;
    EXPECT_EQ(bond.IndexCoeff(), 30) << "no base rate";
    bond.BondBlock.Make().koeff0 = 25;
    EXPECT_EQ(bond.IndexCoeff(), 1.2);
    bond.SettleBlock.Make().Kurs = 20;
    EXPECT_EQ(bond.IndexCoeff(), 0.8) << "the group allows less than 1";
}

} // namespace

}  // namespace
}  // namespace bond_math_test
