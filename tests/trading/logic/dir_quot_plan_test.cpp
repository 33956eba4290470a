// The requests of the direct quotes editor: one per row whose line must
// change, nothing at all for a one-sided fault.
#include "trading/logic/dir_quot_plan.h"

#include "records/dirquot/dir_quot.h"

#include <gtest/gtest.h>

namespace dir_quot_plan_test {
namespace {

namespace {

// Sector states as the rows carry them. In the cases below only kClosed makes a request inactive;
// kPaused, like kTrading, still gives a live one.
constexpr uint8_t kClosed = 1, kTrading = 3, kPaused = 2;

// A firm's active line: buy 10 at 99.5, sell 10 at 100.5, note "n".
std::unique_ptr<TFirmDirQuot> line(uint8_t active = 1)
{
    auto l = std::make_unique<TFirmDirQuot>(nullptr);
    l->BuyPrice = 99.5;
    l->SellPrice = 100.5;
    l->BuyQty = l->SellQty = 10;
    l->Note = "n";
    l->LineActive = active;
    return l;
}

// The default texts repeat what line() holds, so row(l, state) is a row without a change. An empty
// price empties its quantity too, so a one-sided row can't be built here and is spelled out field
// by field in the test. The row keeps the raw pointer: the line must outlive it.
TDirQuotRow row(TFirmDirQuot* l, uint8_t state, const char* buy = "99.5", const char* sell = "100.5",
                const char* note = "n")
{
    return TDirQuotRow{buy, *buy ? "10" : "", sell, *sell ? "10" : "", note, l, state};
}

// Writes the plan as text so that one comparison covers rows, steps, activity and order: "1X+ 3D+
// " is a live change of row 1, then a live removal of row 3. Each request ends in a blank, which
// the expected texts must have too.
std::string steps(const TDirQuotPlan& plan)
{
    std::string s;
    // The step's numeric value picks the letter, so the enum's order matters: 0 is C for a new
    // line, 1 is X for a change, 2 is D for an emptied row.
    for (const TQuotRequest& r : plan.Requests)
        s += std::to_string(r.Row) + "CXD"[int(r.Step)] + (r.Active ? "+" : "-") + " ";
    return s;
}

TEST(DirQuotPlan, AOneSidedRowStopsEverything)
{
    auto l = line();
    TDirQuotRow changed = row(l.get(), kTrading, "99", "100.5");
    TDirQuotRow buyOnlyPrice{"99.5", "", "", "", "", nullptr, kTrading};
    TDirQuotRow sellOnlyQty{"", "", "", "5", "", nullptr, kTrading};
    for (const auto& [bad, column] : {std::pair{buyOnlyPrice, 1}, {sellOnlyQty, 3}}) {
        // The good row comes first on purpose: alone it would give "0X+ ", so requests gathered
        // before the fault was found would show up here.
        const TDirQuotPlan plan = PlanDirQuotApply({changed, bad}, false);
        // Must be an ASSERT, as the fault is dereferenced next.
        ASSERT_TRUE(plan.Fault);
        EXPECT_EQ(plan.Fault->Row, 1u);
        EXPECT_EQ(plan.Fault->Column, column);
        EXPECT_TRUE(plan.Requests.empty()) << "not even for the earlier row";
    }
    TDirQuotRow sellOnly{"", "", "100", "5", "", nullptr, kTrading};
    EXPECT_FALSE(PlanDirQuotApply({sellOnly}, false).Fault) << "a side may be left out";
}

TEST(DirQuotPlan, OneRequestPerChangedRow)
{
    // Declared before the table because its rows point into these lines.
    auto kept = line(), changed = line(), emptied = line(), noted = line(), tiny = line(), idle = line(0);
    const struct {
        const char* what;
        std::vector<TDirQuotRow> rows;
        const char* want;
        // Ask is expected where no row's texts differ from its line, even if a request results, as
        // for the inactive line that gives "0X+ ".
        bool ask, closed;
    } cases[] = {
        {"an open sector: a change, a new row, an emptied row, an unchanged one",
         {row(kept.get(), kTrading), row(changed.get(), kTrading, "99"), row(nullptr, kTrading),
          row(emptied.get(), kTrading, "", "", "")},
         "1X+ 2C+ 3D+ ", false, false},
        {"only the note changed", {row(noted.get(), kTrading, "99.5", "100.5", "m")}, "0X+ ", false, false},
        {"a price change below 0.00001 is no change", {row(tiny.get(), kTrading, "99.500001")}, "", true, false},
        {"an inactive line is made live again once", {row(idle.get(), kPaused)}, "0X+ ", true, false},
        {"a fully closed sector: the changed rows only, inactive",
         {row(kept.get(), kClosed), row(changed.get(), kClosed, "99"), row(nullptr, kClosed)}, "1X- 2C- ",
         false, true},
        {"an empty row without a line is nothing", {row(nullptr, kTrading, "", "", "")}, "", true, false},
    };
    for (const auto& c : cases) {
        // The saving flag is off, so an unchanged row yields nothing.
        const TDirQuotPlan plan = PlanDirQuotApply(c.rows, false);
        EXPECT_FALSE(plan.Fault) << c.what;
        EXPECT_EQ(steps(plan), c.want) << c.what;
        EXPECT_EQ(plan.Ask, c.ask) << c.what;
        EXPECT_EQ(plan.Closed, c.closed) << c.what;
    }
    // The saving flag is a change of every line.
    EXPECT_EQ(steps(PlanDirQuotApply({row(kept.get(), kTrading)}, true)), "0X+ ");
}

} // namespace

}  // namespace
}  // namespace dir_quot_plan_test
