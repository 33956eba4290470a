// Published lists: orders, deals, transit orders and repo obligations.
#include <climits>
#include <set>

#include "tradeapi/tradeapi_fixture.h"

namespace published_lists_test {
namespace {

namespace {

// Collects the serials as a set, so callers can compare contents without relying on slot order,
// which clearing may change. A repeated record would make the set smaller than the count.
std::set<int32_t> OrderSerialsByNum() {
  std::set<int32_t> serials;
  const int32_t n = getOrderCount();
  for (int32_t i = 0; i < n; ++i) {
    TDllOrder o;
    getOrderByNum(&o, i);
    EXPECT_NE(o.instrId, 0) << i;
    serials.insert(o.serial);
  }
  return serials;
}

TEST_F(TradeApiTest, PublishedOrdersReplaceIterateAndLookUp) {
  InChild([] {
    // Published out of order on purpose: slots 0, 1 and 2 hold serials 30, 10 and 20, so slot
    // order and serial order differ in the checks below.
    for (int32_t serial : {30, 10, 20})
      ASSERT_EQ(putOrderARM(MakeOrder(5, serial, serial + 1, 20240101)), 0);
    TDllOrder o = MakeOrder(5, 10, 11, 20240101);
    o.price = 7.25;
    ASSERT_EQ(putOrderARM(o), 0);
    EXPECT_EQ(getOrderCount(), 3) << "republishing replaces";
    TDllOrder got;
    // Serial 10 was published second and its replacement keeps that place, so it is still number
    // 1.
    getOrderByNum(&got, 1);
    EXPECT_EQ(got.serial, 10);
    EXPECT_EQ(got.price, 7.25);
    // The own order number was set to serial + 1, so 21 leads to serial 20 and cannot be mistaken
    // for a serial lookup.
    EXPECT_EQ(getOrderByOrderNum(&got, 21)->serial, 20);

    // Iteration in ascending serial number; 2147483647 is never returned.
    ASSERT_EQ(putOrderARM(MakeOrder(5, INT_MAX, 0, 20240101)), 0);
    std::vector<int32_t> seen;
    // Each step asks for the smallest serial above the last one returned; an all-zero record ends
    // the walk. Starting after 0 gives 10, 20, 30 and then the end.
    for (int32_t after = 0;;) {
      getNextOrder(&got, after);
      if (AllZero(&got, sizeof got))
        break;
      seen.push_back(got.serial);
      after = got.serial;
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(getOrderById(&got, INT_MAX)->serial, INT_MAX);

    // Four records are live by now, counting the one with serial INT_MAX, so 3 is the last valid
    // number and 4 the first beyond it.
    for (int32_t n : {-1, 4, 1000})
      EXPECT_TRUE(AllZero(getOrderByNum(&got, n), sizeof got)) << n;
    EXPECT_TRUE(AllZero(getOrderById(&got, 999), sizeof got));
    EXPECT_TRUE(AllZero(getOrderByOrderNum(&got, 999), sizeof got));
    EXPECT_TRUE(AllZero(getOrderById(&got, 0), sizeof got)) << "no record has serial 0";
  });
}

TEST_F(TradeApiTest, RecordsWithoutInstrumentAreSkippedButFoundById) {
  InChild([] {
    // Slot 0 holds a record without instrument: not live, yet not free.
    ASSERT_EQ(putOrderARM(MakeOrder(0, 50, 0, 20200101)), 0);
    ASSERT_EQ(putOrderARM(MakeOrder(5, 60, 0, 20200101)), 0);
    EXPECT_EQ(getOrderCount(), 1);
    TDllOrder got;
    EXPECT_EQ(getOrderByNum(&got, 0)->serial, 60) << "the n-th live record";
    EXPECT_EQ(getOrderById(&got, 50)->serial, 50);
    // The limit lies above both dates, yet only serial 60 goes. Clearing passes over records
    // without an instrument, whatever their date.
    clearOrderList(20300101);
    EXPECT_EQ(getOrderCount(), 0);
    EXPECT_EQ(getOrderById(&got, 50)->serial, 50) << "never removed";
    EXPECT_TRUE(AllZero(getOrderById(&got, 60), sizeof got));

    // Transit orders follow the same rule: number 70 has no instrument, so it is not counted and
    // survives the clearing, while 80 is removed.
    ASSERT_EQ(putTransitARM(MakeTransit(0, 70, 20200101)), 0);
    ASSERT_EQ(putTransitARM(MakeTransit(3, 80, 20200101)), 0);
    EXPECT_EQ(getTransitCount(), 1);
    clearTransitList(20300101);
    EXPECT_EQ(getTransitCount(), 0);
    TDllTransit t;
    EXPECT_EQ(getTransitById(&t, 70)->number, 70);
  });
}

TEST_F(TradeApiTest, ClearingKeepsTheRestPackedAndReadable) {
  InChild([] {
    // Dates 20240101 + i for serials 100 + i.
    for (int32_t i = 0; i < 12; ++i)
      ASSERT_EQ(putOrderARM(MakeOrder(5, 100 + i, 0, 20240101 + i)), 0);
    clearOrderList(20240101);
    EXPECT_EQ(getOrderCount(), 12) << "a limit not above any date removes nothing";

    // The limit is 20240106. Serial 105 carries exactly that date and stays, so 5 of 12 records go
    // and 7 remain.
    clearOrderList(20240101 + 5);  // removes dates below the limit: serials 100..104
    EXPECT_EQ(getOrderCount(), 7);
    std::set<int32_t> expected;
    for (int32_t i = 5; i < 12; ++i)
      expected.insert(100 + i);
    // Seven numbers yielding these seven different serials shows that no gap and no duplicate was
    // left behind by the clearing.
    EXPECT_EQ(OrderSerialsByNum(), expected);

    // New records fill the freed slots, right behind the live ones.
    ASSERT_EQ(putOrderARM(MakeOrder(5, 200, 0, 20250101)), 0);
    TDllOrder got;
    // The seven survivors have numbers 0 to 6, so the next record published must get number 7.
    EXPECT_EQ(getOrderByNum(&got, 7)->serial, 200);

    // After a complete clearing the next record has to start again at number 0.
    clearOrderList(INT_MAX);
    EXPECT_EQ(getOrderCount(), 0);
    ASSERT_EQ(putOrderARM(MakeOrder(5, 300, 0, 20250101)), 0);
    EXPECT_EQ(getOrderByNum(&got, 0)->serial, 300);
  });
}

TEST_F(TradeApiTest, DealSidesShareTheirSerialNumber) {
  InChild([] {
    // Two sides of deal 500 (ids 1 and 2), one older deal 400.
    ASSERT_EQ(putDealARM(MakeDeal(9, 500, 1, 20240310)), 0);
    ASSERT_EQ(putDealARM(MakeDeal(9, 500, 2, 20240310)), 0);
    ASSERT_EQ(putDealARM(MakeDeal(9, 400, 3, 20240309)), 0);
    // Serial and deal id together identify a side. This record matches the second side in both, so
    // it replaces that one and the count stays at 3.
    TDllDeal d = MakeDeal(9, 500, 2, 20240310);
    d.quantity = 77;
    ASSERT_EQ(putDealARM(d), 0);
    EXPECT_EQ(getDealCount(), 3);

    TDllDeal got;
    EXPECT_EQ(getDealById(&got, 500)->dealId, 1) << "the side in the lower slot";
    EXPECT_EQ(getNextDeal(&got, 499)->dealId, 1);
    // The next deal must have a serial strictly above the one given. Both sides share 500, so
    // iteration returns the first side and then ends; the second is reached by number.
    EXPECT_TRUE(AllZero(getNextDeal(&got, 500), sizeof got));
    EXPECT_EQ(getDealByNum(&got, 1)->quantity, 77) << "by number reaches both sides";

    clearDealList(20240309);
    EXPECT_EQ(getDealCount(), 3) << "a deal of the limit date stays";
    // Deal 400 is dated 20240309 and falls below this limit, while both sides of deal 500 carry
    // the limit date itself and stay.
    clearDealList(20240310);
    EXPECT_EQ(getDealCount(), 2);
    EXPECT_TRUE(AllZero(getDealById(&got, 400), sizeof got));
    clearDealList(20240311);
    EXPECT_EQ(getDealCount(), 0);
    ASSERT_EQ(putDealARM(MakeDeal(9, 600, 4, 20240311)), 0);
    EXPECT_EQ(getDealByNum(&got, 0)->serial, 600);
  });
}

TEST_F(TradeApiTest, RepoInformationByOpeningAndClosingDeal) {
  InChild([] {
    TDllRepoInfo r{};
    r.instrId = 4;
    r.openDeal = 800;
    r.closeDeal = 0;
    ASSERT_EQ(putRepoInfoARM(r), 0);
    r.openDeal = 801;
    r.closeDeal = 901;
    ASSERT_EQ(putRepoInfoARM(r), 0);
    // Opening deal 801 is already present, so this call updates its record and the count remains
    // 2.
    r.sellerState = 1;
    ASSERT_EQ(putRepoInfoARM(r), 0);
    EXPECT_EQ(getRepoInfoCount(), 2);
    TDllRepoInfo got;
    EXPECT_EQ(getRepoInfoById(&got, 801)->sellerState, 1);
    EXPECT_EQ(getRepoInfoByCloseId(&got, 901)->openDeal, 801);
    // A closing deal of 0 is matched like any other value and finds the record still without one,
    // unlike an order lookup by serial 0, which finds nothing.
    EXPECT_EQ(getRepoInfoByCloseId(&got, 0)->openDeal, 800);
    EXPECT_EQ(getRepoInfoByNum(&got, 1)->openDeal, 801);
    EXPECT_TRUE(AllZero(getRepoInfoById(&got, 802), sizeof got));
  });
}

TEST_F(TradeApiTest, TransitIterationInIncreasingNumber) {
  InChild([] {
    for (int32_t n : {15, 5, 25})
      ASSERT_EQ(putTransitARM(MakeTransit(2, n, 20240101)), 0);
    std::vector<int32_t> seen;
    TDllTransit got;
    // The number just returned becomes the lower bound of the next call, so placing order 15, 5,
    // 25 is read back as 5, 15, 25.
    for (int32_t after = 0;; after = got.number) {
      if (AllZero(getNextTransit(&got, after), sizeof got))
        break;
      seen.push_back(got.number);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 15, 25}));
    // The start need not be an existing or positive number; anything below 5 leads to the first
    // transit.
    EXPECT_EQ(getNextTransit(&got, -100)->number, 5);
  });
}

}  // namespace

}  // namespace
}  // namespace published_lists_test
