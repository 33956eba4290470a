// Short quote lists between an asker and a workstation process.
#include <time.h>

#include <chrono>

#include "tradeapi/tradeapi_fixture.h"

namespace quotes_test {
namespace {

namespace {

using Clock = std::chrono::steady_clock;

// Waits (bounded) until a quote list request is pending; its instrument id.
int32_t AwaitQuoteRequest(std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = Clock::now() + limit;
  // Status 1 means that a list has been asked for and not yet answered. The loop looks every
  // millisecond, and -1 reports that the limit passed.
  while (getShortQuotListStatus() != 1) {
    if (Clock::now() > deadline)
      return -1;
    timespec ts{0, 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return getInstrForList();
}

// Answers with `lines` lines whose price is the instrument id.
void AnswerQuotes(int32_t id, int lines) {
  putShortQuot(0, 0, 0, 0, -5);
  for (int i = 0; i < lines; ++i)
    EXPECT_EQ(putShortQuot(id, 10 + i, 20 + i, 30 + i, i), 0);
  // This call completes the answer and therefore follows the lines; the asker then returns with
  // their number.
  putShortQuotListStatus();
}

TEST_F(TradeApiTest, QuoteListsAnsweredInBookOrder) {
  pid_t ws = Spawn([] {
    for (int n = 0; n < 2; ++n) {
      const int32_t id = AwaitQuoteRequest();
      ASSERT_NE(id, -1);
      // Instrument 7 gets three lines and the other request none, so an empty answer is tested as
      // well as a filled one.
      AnswerQuotes(id, id == 7 ? 3 : 0);
    }
  });
  InChild([] {
    ASSERT_EQ(getQuotList(7), 3);
    TDllQuot q;
    for (int i = 0; i < 3; ++i) {
      getQuot(&q, i);
      // AnswerQuotes passes the instrument id as the price, so 7 shows that the lines belong to
      // this request.
      EXPECT_EQ(q.price, 7.0);
      EXPECT_EQ(q.buyQty, uint32_t(10 + i));
      EXPECT_EQ(q.sellQty, uint32_t(20 + i));
      EXPECT_EQ(q.rest, uint32_t(30 + i));
    }
    const auto start = Clock::now();
    EXPECT_EQ(getQuotList(8), 0) << "an empty book";
    // An empty book and a timeout both return 0; only the elapsed time tells them apart.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "answered, not timed out";
    EXPECT_EQ(getShortQuotListStatus(), 0);

    // Line numbers run from 0 to 1999. The last one is stored and read back, while 2000 is refused
    // with 1 and reads as zeros.
    EXPECT_EQ(putShortQuot(1.5, 1, 2, 3, 1999), 0);
    EXPECT_EQ(getQuot(&q, 1999)->price, 1.5);
    EXPECT_EQ(putShortQuot(1.5, 1, 2, 3, 2000), 1);
    EXPECT_TRUE(AllZero(getQuot(&q, 2000), sizeof q));
    EXPECT_TRUE(AllZero(getQuot(&q, -1), sizeof q));
  });
  Join(ws);
}

TEST_F(TradeApiTest, SecondAskerWaitsForTheFirst) {
  // Both signals must exist before the first Spawn, because the children inherit their pipes
  // through the fork.
  Signal firstAsked, go;
  pid_t ws = Spawn([&] {
    const int32_t first = AwaitQuoteRequest();
    ASSERT_EQ(first, 7);
    firstAsked.Send();
    ASSERT_TRUE(go.Wait());
    AnswerQuotes(first, 2);
    const int32_t second = AwaitQuoteRequest();
    ASSERT_EQ(second, 9);
    AnswerQuotes(second, 1);
  });
  pid_t a = Spawn([] { EXPECT_EQ(getQuotList(7), 2); });
  // The second asker starts only once the request for 7 has been seen, which fixes who is first.
  // The answer is held back until that asker has been started.
  ASSERT_TRUE(firstAsked.Wait());
  pid_t b = Spawn([] {
    EXPECT_EQ(getQuotList(9), 1);
    TDllQuot q;
    // Price 9 shows that the second asker reads its own list and not the one left by the first.
    EXPECT_EQ(getQuot(&q, 0)->price, 9.0);
  });
  go.Send();
  Join(a);
  Join(b);
  Join(ws);
}

TEST_F(TradeApiTest, LateQuoteAnswerDoesNotBlockTheNextAsker) {
  Signal gaveUp, lateAnswered;
  pid_t ws = Spawn([&] {
    ASSERT_EQ(AwaitQuoteRequest(), 7);
    ASSERT_TRUE(gaveUp.Wait(std::chrono::milliseconds(30000)));
    AnswerQuotes(7, 4);  // too late: nobody waits for it any more
    // The late answer must leave the status at 0; otherwise the next asker could take it for its
    // own or find the list occupied.
    EXPECT_EQ(getShortQuotListStatus(), 0);
    lateAnswered.Send();
    ASSERT_EQ(AwaitQuoteRequest(), 8);
    AnswerQuotes(8, 1);
  });
  InChild([&] {
    EXPECT_EQ(getQuotList(7), 0) << "no answer within the wait";
    gaveUp.Send();
    ASSERT_TRUE(lateAnswered.Wait());
    // Timing starts after the late answer is in, so the 5 seconds cover just the second request.
    const auto start = Clock::now();
    EXPECT_EQ(getQuotList(8), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  });
  Join(ws);
}

}  // namespace

}  // namespace
}  // namespace quotes_test
