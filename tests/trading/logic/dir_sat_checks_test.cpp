// The checks of the answer to a direct order as the user types it.
#include "trading/logic/dir_sat.h"

#include <gtest/gtest.h>

namespace dir_sat_checks_test {
namespace {

namespace {

// An entry that passes every check, from which each case breaks one thing. The answer's direction
// must be the opposite of the offer's, hence 1 against 0. The quantities differ in text but not in
// value, so they pass only if blanks are ignored.
TDirSatEntry valid()
{
    TDirSatEntry e;
    e.Direction = 1;
    e.MyDirection = 0;
    e.Price = "100.5";
    e.MyPrice = "100.5";
    e.Quantity = "1 000";
    e.MyQuantity = "1000";
    e.TrdAccChosen = true;
    return e;
}

TEST(DirSatChecks, TheFirstFaultInTheFixedOrder)
{
    using F = TDirSatField;
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer. The two zero
        // cases set both sides to "0": with one side alone the values would differ and give 722 or
        // 728 instead of 716 or 717.
        void (*change)(TDirSatEntry&);
        int strNo;
        F focus;
        // Expected true only for a price or quantity that doesn't match the offer.
        bool select;
    } cases[] = {
        {"no direction", [](TDirSatEntry& e) { e.MyDirection = -1; }, 699, F::MyDirection, false},
        {"the offer's own direction", [](TDirSatEntry& e) { e.MyDirection = 1; }, 719, F::MyDirection, false},
        {"another price", [](TDirSatEntry& e) { e.MyPrice = "100.51"; }, 722, F::MyPrice, true},
        {"a price that is no number", [](TDirSatEntry& e) { e.MyPrice = "1OO"; }, 722, F::MyPrice, true},
        {"a zero offer", [](TDirSatEntry& e) { e.Price = e.MyPrice = "0"; }, 716, F::MyPrice, false},
        {"another quantity", [](TDirSatEntry& e) { e.MyQuantity = "999"; }, 728, F::MyQuantity, true},
        {"quantity 0 on both sides", [](TDirSatEntry& e) { e.Quantity = e.MyQuantity = "0"; }, 717,
         F::MyQuantity, false},
        {"no account", [](TDirSatEntry& e) { e.TrdAccChosen = false; }, 713, F::TrdAcc, false},
    };
    for (const auto& c : cases) {
        // A fresh entry for each case, or an earlier fault would hide the later ones.
        TDirSatEntry e = valid();
        c.change(e);
        TDirSatRewritten out;
        const auto f = CheckDirSatEntry(e, out);
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->StrNo, c.strNo) << c.what;
        EXPECT_EQ(f->Focus, c.focus) << c.what;
        EXPECT_EQ(f->Select, c.select) << c.what;
    }
}

TEST(DirSatChecks, AnEqualValueTypedOtherwisePassesInPlainForm)
{
    TDirSatEntry e = valid();
    e.MyPrice = "100.50";
    e.MyQuantity = "1 000";
    TDirSatRewritten out;
    // This call fills out, so it has to run before the two comparisons below.
    EXPECT_FALSE(CheckDirSatEntry(e, out));
    EXPECT_EQ(out.MyPrice, "100.5");
    EXPECT_EQ(out.MyQuantity, "1000");
}

} // namespace

}  // namespace
}  // namespace dir_sat_checks_test
