/*
 * Checks number, address, date, time and amount columns: the text each shows, its header data and
 * its ordering. Each column is built on the address of a local variable, so the expected results
 * come from that variable's value and the calls can pass null for the other arguments. The first
 * test walks a table through the base pointer; the later ones call CompareTo directly, first
 * within one family of columns, then on dates, then across classes, where the texts decide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/columns/column_number.h"

namespace column_number_test {
namespace {

namespace {

// The year takes the high bits, then the month, then the day, so comparing two packed values as
// plain integers puts them in calendar order. 5 March 2024 gives 2024 * 65536 + 3 * 256 + 5 =
// 132645637.
constexpr int32_t Packed(int day, int month, int year) { return year << 16 | month << 8 | day; }
// Same layout as the date: 09:05:07 gives 9 * 65536 + 5 * 256 + 7 = 591111, and midnight gives 0.
constexpr int32_t PackedTime(int h, int m, int s) { return h << 16 | m << 8 | s; }

// One column with the five answers expected of it; what labels a failure, since all rows run
// through the same loop.
struct Case {
    const char* what;
    std::shared_ptr<TColumn1> column;
    // The shown form: digits grouped by spaces, dates and addresses spelled out, blank where a
    // zero is hidden.
    std::string contents;
    // The raw form: integers lose their grouping, addresses and dates give their stored integer.
    // Amounts keep the shown form, spaces included.
    std::string text;
    int align;
    uint8_t kind;
    int32_t width;
};

TEST(NumberColumnTest, TextsAlignmentKindAndWidth)
{
    // The columns keep pointers to these variables, so they are declared before the table and must
    // outlive it.
    int32_t i0 = 0, i1234567 = 1234567, iNeg = -1234;
    uint32_t u0 = 0, u1234 = 1234, uBig = 4000000000u;
    uint32_t ip = 0xC0A8010Au; // 192.168.1.10
    // An empty date is 0, but an empty time is -1, because 0 is what midnight packs to.
    int32_t noDate = 0, date = Packed(5, 3, 2024), noTime = -1, time = PackedTime(9, 5, 7);
    TFix2 f0(0), f1234(1234.5), fRound(0.005), fNeg(-1234567.891);
    uint8_t set = 1, unset = 0;

    const Case cases[] = {
        {"int 0", std::make_shared<TIntColumn>(5, 0, &i0, 9), "0", "0", caRight, ckSigned, 9},
        {"int", std::make_shared<TIntColumn>(5, 0, &i1234567, 9), "1 234 567", "1234567", caRight,
         ckSigned, 9},
        {"int negative", std::make_shared<TIntColumn>(5, 0, &iNeg, 9), "-1 234", "-1234", caRight,
         ckSigned, 9},
        {"int kind given", std::make_shared<TIntColumn>(5, 0, &i0, 9, ckUnsigned), "0", "0", caRight,
         ckUnsigned, 9},
        {"uint blank 0", std::make_shared<TUINTColumn>(45, 0, &u0, 10, true), "", "0", caRight,
         ckUnsigned, 10},
        {"uint blank 1234", std::make_shared<TUINTColumn>(45, 0, &u1234, 10, true), "1 234", "1234",
         caRight, ckUnsigned, 10},
        {"uint 0", std::make_shared<TUINTColumn>(45, 0, &u0, 10, false), "0", "0", caRight,
         ckUnsigned, 10},
        {"uint above 2^31", std::make_shared<TUINTColumn>(45, 0, &uBig, 10, false),
         "4 000 000 000", "4000000000", caRight, ckUnsigned, 10},
        {"ip 0", std::make_shared<TIPAddrColumn>(36, 0, &u0), "", "0", caCenter, ckUnsigned, 12},
        {"ip", std::make_shared<TIPAddrColumn>(36, 0, &ip), "192.168.1.10", "3232235786", caCenter,
         ckUnsigned, 12},
        {"no date", std::make_shared<TDateColumn>(70, 0, &noDate), "--.--.----", "0", caCenter,
         ckDate, 8},
        {"date", std::make_shared<TDateColumn>(70, 0, &date), "05.03.2024", std::to_string(date),
         caCenter, ckDate, 8},
        {"no time", std::make_shared<TTimeColumn>(71, 0, &noTime), "--:--:--", "-1", caCenter,
         ckText, 8},
        {"time", std::make_shared<TTimeColumn>(71, 0, &time), "09:05:07", std::to_string(time),
         caCenter, ckText, 8},
        {"date time", std::make_shared<TDateTimeColumn>(78, 0, &date, &time), "05.03.2024  09:05:07",
         std::to_string(date), caLeft, ckDate, 8},
        {"date no time", std::make_shared<TDateTimeColumn>(78, 0, &noDate, &noTime),
         "--.--.----  --:--:--", "0", caLeft, ckDate, 8},
        {"fix2 0", std::make_shared<TFix2Column>(46, 0, &f0), "0.00", "0.00", caRight, ckDecimal, 10},
        {"fix2", std::make_shared<TFix2Column>(46, 0, &f1234), "1 234.50", "1 234.50", caRight,
         ckDecimal, 10},
        {"fix2 rounds", std::make_shared<TFix2Column>(46, 0, &fRound), "0.01", "0.01", caRight,
         ckDecimal, 10},
        {"fix2 negative", std::make_shared<TFix2Column>(46, 0, &fNeg), "-1 234 567.89",
         "-1 234 567.89", caRight, ckDecimal, 10},
        {"limit set", std::make_shared<TCLimColumn>(28, 0, &f1234, &set), "1 234.50", "1 234.50",
         caRight, ckDecimal, 10},
        {"limit unset", std::make_shared<TCLimColumn>(28, 0, &f1234, &unset), "XXX", "XXX", caCenter,
         ckDecimal, 10},
    };
    for (const Case& c : cases) {
        // The blank zero, the address and the date rows are where Contents and Text differ, so
        // both are checked on the same column.
        EXPECT_EQ(c.column->Contents(nullptr), c.contents) << c.what;
        EXPECT_EQ(c.column->Text(nullptr), c.text) << c.what;
        EXPECT_EQ(c.column->Align(nullptr), c.align) << c.what;
        EXPECT_EQ(c.column->Kind(), c.kind) << c.what;
        EXPECT_EQ(c.column->Width(), c.width) << c.what;
    }
    // The field keeps its value; only the text is rounded.
    EXPECT_EQ(fRound.Value, 0.005);
}

// Comparisons by value: -1, 0 or 1, never by the grouped display text.
TEST(NumberColumnTest, ComparedByValue)
{
    int32_t small = 9, large = 10, neg = -5;
    TIntColumn a(5, 0, &small, 8), b(5, 0, &large, 8), n(5, 0, &neg, 8);
    EXPECT_EQ(a.CompareTo(nullptr, &b, nullptr), -1); // "9" > "10" as texts
    EXPECT_EQ(b.CompareTo(nullptr, &a, nullptr), 1);
    EXPECT_EQ(n.CompareTo(nullptr, &a, nullptr), -1);
    EXPECT_EQ(a.CompareTo(nullptr, &a, nullptr), 0);

    // 0x80000000 read as a signed number would be -2147483648 and sort below 9.
    uint32_t u9 = 9, uBig = 0x80000000u;
    TUINTColumn ua(45, 0, &u9, 8, false), ub(45, 0, &uBig, 8, false);
    // Reads the same variable as ub, so only the class differs between the two columns.
    TIPAddrColumn ip(45, 0, &uBig);
    EXPECT_EQ(ua.CompareTo(nullptr, &ub, nullptr), -1); // unsigned: 2^31 is large
    EXPECT_EQ(ub.CompareTo(nullptr, &ua, nullptr), 1);
    EXPECT_EQ(ip.CompareTo(nullptr, &ua, nullptr), 1); // a subclass compares as its base
    EXPECT_EQ(ua.CompareTo(nullptr, &ip, nullptr), -1);

    // NaN is neither less nor greater than a number, so both tests fail and the result is 0. That
    // makes fn equal to fa here even though other amounts differ from fa, so 0 does not prove
    // equal values.
    TFix2 f1(2.5), f2(10), nan(std::numeric_limits<double>::quiet_NaN());
    uint8_t unset = 0;
    TFix2Column fa(46, 0, &f1), fb(46, 0, &f2), fn(46, 0, &nan);
    // Reads f2 like fb does, with the flag unset: it would show XXX, yet it still compares as 10.
    TCLimColumn lim(46, 0, &f2, &unset);
    EXPECT_EQ(fa.CompareTo(nullptr, &fb, nullptr), -1);
    EXPECT_EQ(fb.CompareTo(nullptr, &fa, nullptr), 1);
    EXPECT_EQ(fa.CompareTo(nullptr, &lim, nullptr), -1); // the amount, whatever the flag
    EXPECT_EQ(lim.CompareTo(nullptr, &fb, nullptr), 0);
    EXPECT_EQ(fn.CompareTo(nullptr, &fa, nullptr), 0); // unordered
    EXPECT_EQ(fa.CompareTo(nullptr, &fn, nullptr), 0);
}

TEST(NumberColumnTest, DatesComparedByDateOnly)
{
    // d1 and d3 hold the same date in separate variables, so the 0 below comes from the values and
    // not from a shared address.
    int32_t d1 = Packed(5, 3, 2024), d2 = Packed(6, 3, 2024), d3 = Packed(5, 3, 2024);
    // b has the later date but an earlier time than a, so its result shows that the date decides.
    int32_t t1 = PackedTime(17, 0, 0), t2 = PackedTime(9, 0, 0), t3 = PackedTime(9, 0, 0);
    TDateTimeColumn a(78, 0, &d1, &t1), b(78, 0, &d2, &t2), c(78, 0, &d3, &t3);
    EXPECT_EQ(a.CompareTo(nullptr, &c, nullptr), 0); // same date, different times
    EXPECT_EQ(c.CompareTo(nullptr, &a, nullptr), 0);
    EXPECT_EQ(a.CompareTo(nullptr, &b, nullptr), -1);
    EXPECT_EQ(b.CompareTo(nullptr, &a, nullptr), 1);
    // Packed dates order by year first, although the day leads the text.
    int32_t early = Packed(31, 12, 2023);
    // 31.12.2023 packs to 132582431, below 132645637 for 05.03.2024, while as text "31" would sort
    // after "05".
    TDateColumn e(70, 0, &early), f(70, 0, &d1);
    EXPECT_EQ(e.CompareTo(nullptr, &f, nullptr), -1);
}

TEST(NumberColumnTest, OtherClassesComparedAsTexts)
{
    // By value 10 is above 9, so the -1 below can only come from comparing texts.
    int32_t n = 10;
    std::string s = "9";
    TIntColumn number(5, 0, &n, 8);
    TStrColumn text(5, 0, &s, 8);
    // "10" sorts before "9" as text.
    EXPECT_EQ(number.CompareTo(nullptr, &text, nullptr), -1);
    EXPECT_EQ(text.CompareTo(nullptr, &number, nullptr), 1);

    uint32_t u = 10;
    // These columns share the ID 5 with number but not its class, and that is enough to switch to
    // texts: equal numbers 10 and 10.00 then differ, the longer text sorting after its own prefix.
    TUINTColumn unsignedColumn(5, 0, &u, 8, false);
    TFix2 amount(10);
    TFix2Column amountColumn(5, 0, &amount);
    EXPECT_EQ(number.CompareTo(nullptr, &unsignedColumn, nullptr), 0);     // "10" and "10"
    EXPECT_EQ(amountColumn.CompareTo(nullptr, &number, nullptr), 1);       // "10.00" after "10"
    EXPECT_EQ(unsignedColumn.CompareTo(nullptr, &amountColumn, nullptr), -1);
}

} // namespace

}  // namespace
}  // namespace column_number_test
