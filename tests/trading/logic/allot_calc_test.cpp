#include "core/model/item_group.h"
#include "records/instrument/instrument.h"
#include "records/schedule/command.h"
#include "trading/logic/allot_calc.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace allot_calc_test {
namespace {

namespace {

// One piece costs its price (no factors, no accrued interest); a piece
// price of 0 stands for an instrument whose factors multiply to 0.
struct TPlainInstr : TAllotInstr {
    double CalcVolume(double quantity, double price) override { return quantity * price; }
    double PieceVolume(double price) override { return Factor * price; }
    int Precision() override { return 2; }
    bool IsObrat() override { return Reverse; }
    double Factor = 1;
    bool Reverse = false;
};

using Fields = std::vector<std::string>;
const char* const kNone = "(unchanged)";

// TVolume, Volume, TQuantity, AverPrice, RealVol, TRealVol, LRealVol.
Fields Shown(const TAllotFields& f)
{
    Fields out;
    for (const auto* v : {&f.TVolume, &f.Volume, &f.TQuantity, &f.AverPrice, &f.RealVol,
                          &f.TRealVol, &f.LRealVol})
        out.push_back(v->has_value() ? **v : kNone);
    return out;
}

int32_t At(int h, int m) { return (h << 16) | (m << 8); }

std::unique_ptr<TCommand> Cmd(TItemGroup& group, bool sector, uint32_t obj, int32_t time,
                              uint8_t aucType, int32_t pct)
{
    static uint32_t id = 0;
    std::unique_ptr<TCommand> c;
    if (sector)
        c = std::make_unique<TSectorCmd>(++id, &group);
    else
        c = std::make_unique<TInstrCmd>(++id, &group);
    c->ObjID = obj;
    c->Time = time;
    c->AucType = aucType;
    c->Percent = pct;
    return c;
}

} // namespace

TEST(AllotCalc, AuctionTypesOfStates)
{
    const std::pair<int, int> cases[] = {{18, 18}, {21, 18}, {25, 18}, {26, 18}, {19, 19}, {22, 19},
                                         {20, 20}, {23, 20}, {24, 0}, {1, 0}, {0, 0}};
    for (auto [state, type] : cases)
        EXPECT_EQ(AuctionType(uint8_t(state)), type) << state;
}

TEST(AllotCalc, TheLatestDueCommandOfTheInstrumentOrSectorGivesThePercent)
{
    TItemGroup group(900, TCommand::kWndType, nullptr);
    std::vector<std::unique_ptr<TCommand>> owned;
    owned.push_back(Cmd(group, false, 7, At(11, 0), 20, 20));
    owned.push_back(Cmd(group, false, 7, At(12, 0), 20, 30)); // not due at 11:30
    owned.push_back(Cmd(group, false, 8, At(11, 10), 20, 40)); // another instrument
    owned.push_back(Cmd(group, false, 7, At(11, 5), 19, 50));  // another auction type
    std::vector<TCommand*> list;
    for (auto& c : owned)
        list.push_back(c.get());
    EXPECT_EQ(AuctionPercent(list, 7, 3, 20, At(11, 30)), 20);
    EXPECT_EQ(AuctionPercent(list, 7, 3, 20, At(10, 59)), std::nullopt);
    // A sector command at the same time, listed later, wins.
    owned.push_back(Cmd(group, true, 3, At(11, 0), 20, 25));
    list.push_back(owned.back().get());
    EXPECT_EQ(AuctionPercent(list, 7, 3, 20, At(11, 30)), 25);
    EXPECT_EQ(AuctionPercent(list, 7, 4, 20, At(11, 30)), 20);

    // The calculation runs only with a cut-off price, an auction state and a command.
    TPlainInstr instr;
    TAllotCalc calc(instr);
    EXPECT_FALSE(calc.Calculate(1000000, 0, 23, 7, 3, At(11, 30), list, {}));
    EXPECT_FALSE(calc.Calculate(1000000, 100, 24, 7, 3, At(11, 30), list, {}));
    EXPECT_FALSE(calc.Calculate(1000000, 100, 23, 7, 3, At(10, 0), list, {}));
    const auto f = calc.Calculate(1000000, 100, 23, 7, 3, At(11, 30), list, {});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TVolume, "250 000.00");
}

TEST(AllotCalc, FullCalculation)
{
    int key = 0;
    const std::vector<TAllotOrder> book = {
        {&key, false, true, 100, 10, 1000},      // at the cut-off price: not better
        {nullptr, false, true, 110, 100, 11000}, // better
        {nullptr, false, true, 90, 20, 1800},    // worse
        {nullptr, true, true, 0, 50, 0},         // market
        {nullptr, true, false, 0, 1000, 0},      // market, not confirmed
    };
    std::vector<TAllotOrder> twice = book;
    twice.push_back(book[0]); // the same order listed again counts once
    twice[0].Price = twice[5].Price = 120;
    twice[0].Volume = twice[5].Volume = 1500;

    struct Case {
        const char* name;
        double volume;
        bool reverse;
        std::vector<TAllotOrder> orders;
        Fields want;
    };
    const Case cases[] = {
        {"no orders", 1000000, false, {},
         {"200 000.00", "8000", "0", "100.00", "800 000.00", "0.00", "800 000.00"}},
        {"better limits and market orders", 1000000, false, book,
         {"200 000.00", "7990", "50", "100.13", "805 006.50", "5 006.50", "800 000.00"}},
        {"reverse ranking: lower is better", 1000000, true, book,
         {"200 000.00", "8002", "50", "99.98", "804 999.00", "4 999.00", "800 000.00"}},
        {"one order listed twice", 1000000, false, twice,
         {"200 000.00", "7985", "50", "100.19", "805 009.50", "5 009.50", "800 000.00"}},
        {"nothing left for the limit part", 50, false, {},
         {"10.00", "0", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        TPlainInstr instr;
        instr.Reverse = c.reverse;
        TAllotCalc calc(instr);
        EXPECT_EQ(Shown(calc.FullCalc(c.volume, 100, 20, c.orders)), c.want) << c.name;
    }
}

// The average price is an order field read back as a number: only the
// market quantity and the money get blanks.
TEST(AllotCalc, TheAveragePriceHasNoBlanks)
{
    TPlainInstr instr;
    TAllotCalc calc(instr);
    EXPECT_EQ(Shown(calc.FullCalc(10000000, 1234.5, 20, {{nullptr, true, true, 0, 2000, 0}})),
              (Fields{"2 000 000.00", "6480", "1 620", "1234.50", "9 999 450.00", "1 999 890.00",
                      "7 999 560.00"}));
}

TEST(AllotCalc, ZeroPieceSizeEmptiesTheFields)
{
    TPlainInstr instr;
    instr.Factor = 0;
    TAllotCalc calc(instr);
    EXPECT_EQ(Shown(calc.FullCalc(1000000, 100, 20, {})),
              (Fields{"200 000.00", "", "", "", "", "", ""}));
    EXPECT_EQ(Shown(calc.FromQuantity(10, 100, 0)), (Fields{kNone, kNone, "", "", "", "", ""}));
}

TEST(AllotCalc, RecalculationFromTheQuantityAndRealVolumes)
{
    TPlainInstr instr;
    TAllotCalc calc(instr);
    calc.FullCalc(1000000, 100, 20,
                  {{nullptr, false, true, 110, 100, 11000}, {nullptr, true, true, 0, 50, 0}});
    ASSERT_EQ(calc.LimQtySum, 100);
    // Below the better limit orders' quantity: only the real volumes empty.
    EXPECT_EQ(Shown(calc.FromQuantity(99, 100, 50)),
              (Fields{kNone, kNone, kNone, kNone, "", kNone, ""}));
    // 7900 pieces at 100 besides the 100 better ones: A = 801 000 / 8000.
    EXPECT_EQ(Shown(calc.FromQuantity(8000, 100, 50)),
              (Fields{kNone, kNone, "50", "100.13", "806 006.50", "5 006.50", "801 000.00"}));
    EXPECT_EQ(Shown(calc.RealVolumes(40)),
              (Fields{kNone, kNone, kNone, kNone, "805 005.20", "4 005.20", kNone}));
    // The cut-off price as the field holds it now, not as it was at the
    // full calculation: 7900 pieces at 90, A = 722 000 / 8000.
    EXPECT_EQ(Shown(calc.FromQuantity(8000, 90, 50)),
              (Fields{kNone, kNone, "50", "90.25", "726 512.50", "4 512.50", "722 000.00"}));
}

TEST(AllotCalc, AnInstrumentsPieceIsItsVolumeOfOne)
{
    TItemGroup group(901, 4, nullptr);
    TCurInstr in(1, &group);
    in.SettleBlock.Make().KorrSwiftCnt = 1;
    in.SettleBlock.Make().KorrSwiftPrc = 0.01; // prices in percent of the nominal
    in.BondBlock.Make().AccInt = 2;
    in.SettleBlock.Make().Kurs = 1;
    in.Params.Atom = 10;
    in.Params.VisualPrecision = 3;
    TInstrAllot allot(in);
    // The quantity factor is the stored correction over the whole part of
    // its divisor, as in the instrument's volumes.
    for (double divisor : {0.0, 10.0})
        for (double price : {100.0, 99.5, 0.0}) {
            in.Params.SwiftDiv = divisor;
            EXPECT_DOUBLE_EQ(allot.PieceVolume(price), in.CalcVolume(1, price)) << divisor << " " << price;
        }
    in.Params.SwiftDiv = 10;
    in.SettleBlock.Make().KorrSwiftPrc = 1;
    in.BondBlock.Make().AccInt = 0;
    in.Params.Atom = 1;
    {
        // 100 000 at 100 with a factor of 1/10: 10 000 pieces.
        TAllotCalc calc(allot);
        EXPECT_EQ(calc.FullCalc(100000, 100, 0, {}).Volume, "10000");
    }
    EXPECT_EQ(allot.Precision(), 3);

    // A zero conversion rate makes every piece worth 0: no quantity follows.
    in.SettleBlock.Make().Kurs = 0;
    TAllotCalc calc(allot);
    EXPECT_EQ(calc.FullCalc(1000, 100, 0, {}).Volume, "");
}

}  // namespace
}  // namespace allot_calc_test
