/*
 * Checks the per-firm deal sums, the walks over firms and deals, and the question whether an owner
 * has a deal. Deals exist twice under one ID: as a bare record in the instrument's group, which is
 * walked, and as facts in a fake source, which is asked about each record. The fixture installs
 * that source after the base set-up and withdraws it before the base tear-down.
 */
#include "order_world.h"
#include "owner_record.h"
#include "platform/exception.h"
#include "records/orders/deal_summary.h"

#include <map>

namespace deal_summary_test {
namespace {

namespace {

// Answers from a map keyed by record ID; for an unknown ID it returns false and leaves the
// caller's facts untouched.
struct TFakeDeals : TDealSource {
    bool Facts(TItem& deal, TDealFacts& facts) override
    {
        auto it = Deals.find(deal.ID());
        if (it == Deals.end())
            return false;
        facts = it->second;
        return true;
    }
    std::map<uint32_t, TDealFacts> Deals;
};

class DealSummary : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        SetDealSource(&deals);
        Instr->DealGroup = Child(304, 14);
        firms = Group(4, 10);
        accounts = Group(6, 7);
        for (uint32_t id : {1, 2})
            firms->Add(new TOwnerRecord(id, firms, 34, 10, "F" + std::to_string(id)));
        account = new TOwnerRecord(31, accounts, 23, 7, "ACC");
        accounts->Add(account);
    }
    void TearDown() override
    {
        // The source is a member of the fixture, so the global pointer must be dropped before the
        // fixture dies.
        SetDealSource(nullptr);
        OrdersTest::TearDown();
    }
    void Deal(uint32_t id, TDealFacts facts)
    {
        // Record and facts need the same ID, since the source finds the facts by the record's ID.
        Instr->DealGroup->Add(new TOwnerRecord(id, Instr->DealGroup, 27, 14, "deal"));
        deals.Deals[id] = facts;
    }
    TFakeDeals deals;
    TItemGroup *firms = nullptr, *accounts = nullptr;
    TItem* account = nullptr;
};

// The defaults, state 0 and kind 0, make a live ordinary trade.
TDealFacts Facts(uint32_t firm, uint8_t direction, int32_t qty, double volume, int8_t state = 0,
                 uint8_t kind = 0)
{
    TDealFacts f;
    f.FirmID = firm;
    f.Direction = direction;
    f.Quantity = qty;
    f.Volume = volume;
    f.State = state;
    f.Kind = kind;
    return f;
}

} // namespace

TEST_F(DealSummary, SumsCountLiveDealsOfTheFirmByDirection)
{
    TFirmSumCursor cursor;
    cursor.Firm = firms->Item(0);
    cursor.TradeOnly = true;
    EXPECT_FALSE(SumFirmDeals(*Instr, cursor));
    EXPECT_EQ(cursor.Qty0 + cursor.Qty1, 0);

    Deal(1, Facts(1, 0, 10, 100));
    Deal(2, Facts(1, 1, 5, 60));
    Deal(3, Facts(1, 0, 7, 70, 4)); // rejected: no trade
    Deal(4, Facts(2, 0, 9, 90));
    Deal(5, Facts(1, 0, 3, 30, 0, 1)); // a direct deal
    // Of the purchases and sales only deals 1 and 2 count: 3 is rejected, 4 belongs to firm 2, and
    // 5 is direct.
    EXPECT_TRUE(SumFirmDeals(*Instr, cursor));
    EXPECT_EQ(cursor.Qty0, 10);
    EXPECT_EQ(cursor.Qty1, 5);
    EXPECT_DOUBLE_EQ(cursor.Vol0, 100);
    EXPECT_DOUBLE_EQ(cursor.Vol1, 60);
    cursor.TradeOnly = false;
    cursor.Kind = 1;
    // The cursor is reused, and 3 rather than 13 shows that each call starts its sums afresh.
    EXPECT_TRUE(SumFirmDeals(*Instr, cursor));
    EXPECT_EQ(cursor.Qty0, 3);

    TFirmSumCursor firmsWalk;
    firmsWalk.TradeOnly = true;
    std::vector<uint32_t> dealt;
    // The walk starts without a firm and keeps its place in the cursor; firm 1 has several deals
    // but comes up once.
    while (NextDealFirm(*Instr, firmsWalk))
        dealt.push_back(firmsWalk.Firm->ID());
    EXPECT_EQ(dealt, (std::vector<uint32_t>{1, 2}));
}

TEST_F(DealSummary, FirmDealsAndHasDeal)
{
    TDealFacts direct = Facts(1, 1, 4, 40, 0, 1);
    direct.Counterparty = "CP";
    direct.PayDate = 0x07EA0C0E;
    direct.DirText = "note";
    Deal(1, Facts(1, 0, 10, 100, 2)); // not live
    Deal(2, direct);
    TDealFacts trade = Facts(1, 0, 6, 60);
    trade.TrdAcc = account;
    Deal(3, trade);

    TDealCursor cursor;
    cursor.Firm = firms->Item(0);
    cursor.Kind = 1;
    ASSERT_TRUE(NextFirmDeal(*Instr, cursor));
    EXPECT_EQ(cursor.Counterparty, "CP");
    EXPECT_EQ(cursor.PayDate, "14.12.2026");
    EXPECT_FALSE(NextFirmDeal(*Instr, cursor));

    TDealCursor trades;
    trades.Firm = firms->Item(0);
    // The matching deal has no counterparty, so the old text has to be cleared rather than left
    // over from before.
    trades.Counterparty = "stale";
    ASSERT_TRUE(NextFirmDeal(*Instr, trades));
    EXPECT_EQ(trades.Quantity, 6);
    EXPECT_EQ(trades.TrdAccName, "ACC");
    EXPECT_EQ(trades.Counterparty, "");

    // The owner's type decides what is compared: a firm, a trading account, or null for a deal of
    // anyone; an instrument is not an owner and throws.
    EXPECT_TRUE(HasDeal(*Instr, firms->Item(0), 0));
    EXPECT_FALSE(HasDeal(*Instr, firms->Item(1), 0));
    EXPECT_TRUE(HasDeal(*Instr, account, 0));
    EXPECT_TRUE(HasDeal(*Instr, nullptr, 1));
    EXPECT_THROW(HasDeal(*Instr, Instr, 0), Exception);
}

}  // namespace
}  // namespace deal_summary_test
