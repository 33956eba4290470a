// Price and yield conversion between an asker and a workstation process.
#include <time.h>

#include <chrono>
#include <cmath>

#include "tradeapi/tradeapi_fixture.h"

namespace price_dohod_test {
namespace {

namespace {

using Clock = std::chrono::steady_clock;

// Serves `count` requests: price = 2 x yield, yield = price / 2; instrument
// 99 cannot be converted (-1.0) and instrument 98 is withdrawn (0.0).
void ServeConversions(int count, std::chrono::milliseconds delay = {}) {
  // The deadline lets the serving process end even when requests fail to arrive; the count left
  // over then fails the check after the loop.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (count > 0 && Clock::now() < deadline) {
    TDllPriceDohod r;
    getPriceDohod(&r);
    // Instrument 0 means that no request is waiting, so the loop sleeps 1 ms and asks again
    // without using up the count.
    if (r.instrId == 0) {
      timespec ts{0, 1000 * 1000};
      nanosleep(&ts, nullptr);
      continue;
    }
    if (delay.count()) {  // answers late on purpose
      timespec ts{time_t(delay.count() / 1000), long(delay.count() % 1000) * 1000000};
      nanosleep(&ts, nullptr);
    }
    // A zero price marks a request that gives a yield and wants a price. Yield 10 is answered with
    // 20, and price 30 with 15.
    double answer = r.price == 0.0 ? r.dohod * 2 : r.price / 2;
    if (r.instrId == 99)
      answer = -1.0;
    if (r.instrId == 98)
      answer = 0.0;
    putPriceOrDohod(r.instrId, answer);
    --count;
  }
  EXPECT_EQ(count, 0);
}

TEST_F(TradeApiTest, ConversionsAnsweredAndFreed) {
  // Four requests are served: two for instrument 5, then 99 and 98. The two calls at the end of
  // the asker's body return NaN without needing an answer.
  pid_t ws = Spawn([] { ServeConversions(4); });
  InChild([] {
    EXPECT_EQ(getPriceFromDohod(5, 10.0), 20.0);
    EXPECT_EQ(getDohodFromPrice(5, 30.0), 15.0);
    EXPECT_EQ(getPriceFromDohod(99, 1.5), -1.0);
    const auto start = Clock::now();
    EXPECT_TRUE(std::isnan(getPriceFromDohod(98, 1.5))) << "withdrawn";
    // NaN is also the result of a timeout, so the elapsed time is what shows that the 0.0 answer
    // ended the wait early.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    TDllPriceDohod r;
    EXPECT_TRUE(AllZero(getPriceDohod(&r), sizeof r)) << "answers are freed when read";
    EXPECT_TRUE(AllZero(getPriceDohodID(&r, 5, 10.0), sizeof r));
    // Requests that could not be told from a free slot.
    EXPECT_TRUE(std::isnan(getPriceFromDohod(0, 10.0)));
    EXPECT_TRUE(std::isnan(getDohodFromPrice(5, 0.0)));
  });
  Join(ws);
}

TEST_F(TradeApiTest, LateConversionAnswerStillReachesItsAsker) {
  // The answer comes 2.5 seconds after the request is taken, which must still fall within the
  // asker's wait.
  pid_t ws = Spawn([] { ServeConversions(1, std::chrono::milliseconds(2500)); });
  InChild([] { EXPECT_EQ(getPriceFromDohod(6, 4.0), 8.0); });
  Join(ws);
}

TEST_F(TradeApiTest, UnansweredConversionGivesUpAndWithdraws) {
  InChild([] {
    const auto start = Clock::now();
    EXPECT_TRUE(std::isnan(getDohodFromPrice(6, 101.5)));
    // With nobody serving, the call must hold out for at least 9 seconds before it gives up.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(9));
    TDllPriceDohod r;
    EXPECT_TRUE(AllZero(getPriceDohod(&r), sizeof r)) << "the request is gone";
  });
}

TEST_F(TradeApiTest, FullConversionTableGivesNoAnswerAtOnce) {
  InChild([this] {
    TDllPriceDohod r;
    getPriceDohod(&r);  // opens the tables
    // Filling the table through its file avoids 8000 askers that would each block for an answer.
    RawFile raw(DataDir() + "/IPOpricedohod.map", FileSize(192002));
    for (int i = 0; i < 8000; ++i) {
      // Slots are 24 bytes long and start at offset 1. The last one, i = 7999, covers bytes 191977
      // to 192000, inside the table's 192002 bytes.
      uint8_t* slot = raw.Bytes() + 1 + i * 24;
      slot[0] = 1;   // instrument 1
      slot[11] = 0x3f;  // a yield, waiting for its price
    }
    // The count stored behind the table has to agree with the slots written by hand.
    raw.Extent(192002) = 8000;
    const auto start = Clock::now();
    EXPECT_TRUE(std::isnan(getPriceFromDohod(5, 1.0)));
    // NaN alone would not tell a refusal from a timeout; under 2 seconds rules out the wait of 9
    // seconds or more seen with an unanswered request.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "without waiting for an answer";
  });
}

}  // namespace

}  // namespace
}  // namespace price_dohod_test
