// The valuation price: the row that applies, its method, the discount for the
// term and the rounding, against values worked out by hand.
#include "records/board_sources.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "core/model/session_values.h"

#include <gtest/gtest.h>

namespace valuation_test {
namespace {

namespace {

int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

struct TRows : TMpriceRows {
    std::vector<const TMpriceRow*> Rows() override
    {
        std::vector<const TMpriceRow*> out;
        for (const TMpriceRow& row : rows)
            out.push_back(&row);
        return out;
    }
    std::vector<TMpriceRow> rows;
};

struct TFacts : TMarketFacts {
    bool SectorClearing(TItem*) override { return true; }
    uint32_t GroupMarketGroup(TItem*) override { return groupValuation; }
    uint32_t groupValuation = 0;
};

TMpriceRow Row(uint32_t group, int32_t days, uint8_t way, double yield = 0)
{
    TMpriceRow row;
    row.NGroup = group;
    row.Ndays = days;
    row.Nway = way;
    row.Nyield = yield;
    row.Ndiskont1 = 1;
    row.Ndiskont2 = 2;
    row.Ndiskont3 = 3;
    return row;
}

class Valuation : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session().PackedTradeDate = P(2024, 1, 10);
        SetMpriceRows(&rows);
        SetMarketFacts(&facts);
        bond.Params.MarketGroupI = 5;
        bond.DaysToClose = 182;
        bond.CloseDate = P(2024, 7, 10);
        bond.SettleBlock.Make().Kurs = 1;
        bond.SettleBlock.Make().KorrSwiftPrc = 1;
    }
    void TearDown() override
    {
        SetMpriceRows(nullptr);
        SetMarketFacts(nullptr);
        Session().PackedTradeDate = 0;
    }

    TRows rows;
    TFacts facts;
    TOpList list;
    TCurInstr bond{&list};
};

TEST_F(Valuation, RowWithTheLeastSufficientBound)
{
    rows.rows = {Row(5, 90, 0), Row(5, 365, 0), Row(6, 200, 0), Row(5, 200, 0), Row(5, 250, 0)};
    EXPECT_EQ(bond.FindMprice(), &rows.rows[3]);
    // An average-price row is taken whatever its bound, and then bounds.
    rows.rows = {Row(5, 365, 0), Row(5, 10, 2), Row(5, 300, 0)};
    EXPECT_EQ(bond.FindMprice(), &rows.rows[1]);
    // Without its own group the instrument takes its group's.
    bond.Params.MarketGroupI = 0;
    EXPECT_EQ(bond.FindMprice(), nullptr);
    facts.groupValuation = 5;
    EXPECT_EQ(bond.FindMprice(), &rows.rows[1]);
}

TEST_F(Valuation, PriceByMethod)
{
    // Method 0 at 8 %: 100 x 365 / (0.08 x 182 + 365), less 1 % for a term
    // up to 30 days.
    rows.rows = {Row(5, 365, 0, 8)};
    EXPECT_EQ(bond.CalcMprice(0, 10, false), 95.2023);
    EXPECT_EQ(bond.CalcMprice(0, 10, true), 96.164);
    // Method 1: r = (2 ln 182 + 1) %, less 2 % for 31 to 60 days.
    rows.rows[0].Nway = 1;
    rows.rows[0].KoefA = 2;
    rows.rows[0].KoefB = 1;
    EXPECT_EQ(bond.CalcMprice(0, 45, false), 92.7254);
    // Method 2: the previous average with accrued interest, indexed, less 3 %.
    rows.rows[0].Nway = 2;
    bond.AverPrice = 97.5;
    bond.BondBlock.Make().AccInt = 1.5;
    bond.SettleBlock.Make().Kurs = 1.2;
    EXPECT_EQ(bond.CalcMprice(0, 61, false), 115.236);
    bond.DaysToClose = 0;
    EXPECT_EQ(bond.CalcMprice(0, 61, false), 115.236) << "not bound to the remaining days";
    rows.rows[0].Nway = 0;
    EXPECT_EQ(bond.CalcMprice(0, 61, false), 0) << "redeemed";
    bond.DaysToClose = 182;
    bond.Flags[ifBlocked] = 1;
    EXPECT_EQ(bond.CalcMprice(0, 10, false), 0);
}

TEST_F(Valuation, CouponFlowsAfterTheDate)
{
    rows.rows = {Row(5, 999, 0, 8)};
    bond.DaysToClose = 730;
    bond.Params.CuponBox = 1;
    bond.BondBlock.Make().CuponTax = 10;
    bond.BondBlock.Make().PayCnt = 2;
    bond.CloseDate = P(2026, 1, 10);
    EXPECT_EQ(bond.CalcMprice(0, 0, true), 103.6106);
    // The flow of 10 Jul 2024 left out: 5 x 0.9616417883 less.
    EXPECT_EQ(bond.CalcMprice(P(2024, 12, 31), 0, true), 98.8024);
}

TEST_F(Valuation, BoardSeesInstrumentsWithAValuationPrice)
{
    TRecordBoardSources sources;
    rows.rows = {Row(5, 365, 0, 8)};
    EXPECT_TRUE(sources.HasValuationPrice(bond));
    bond.Params.MarketGroupI = 0;
    EXPECT_FALSE(sources.HasValuationPrice(bond)) << "no valuation group";
    facts.groupValuation = 5;
    EXPECT_TRUE(sources.HasValuationPrice(bond)) << "the group's";
    bond.Flags[ifBlocked] = 1;
    EXPECT_FALSE(sources.HasValuationPrice(bond)) << "a price of 0";
}

} // namespace

}  // namespace
}  // namespace valuation_test
