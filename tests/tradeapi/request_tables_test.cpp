// The request protocol (place, take, answer, query) on every request table.
#include <cstring>
#include <vector>

#include "tradeapi/tradeapi_fixture.h"

namespace request_tables_test {
namespace {

namespace {

// Describes one request table with untyped functions and byte offsets, so a single test body can
// run the whole protocol on tables with different record types.
struct RequestApi {
  const char* name;
  size_t size;
  size_t keyOff;
  size_t statusOff;
  int capacity;
  uint8_t (*place)(const void*);
  void* (*take)(void*);
  void (*answer)(int32_t, int32_t);
  int32_t (*query)(int32_t);
};

// Turns a typed placing function into the common signature. The bytes are copied into a real T
// first, since the callee takes its record by value and the test builds requests as plain byte
// vectors.
template <typename T, uint8_t (*Put)(T)>
uint8_t PlaceAs(const void* rec) {
  T r;
  std::memcpy(&r, rec, sizeof r);
  return Put(r);
}

// The counterpart for taking: the buffer must hold at least sizeof(T) bytes, which the test
// ensures by sizing it from the row.
template <typename T, T* (*Get)(T*)>
void* TakeAs(void* buf) {
  return Get(static_cast<T*>(buf));
}

// Each row must name the four functions of the same table. The five 16-byte kinds keep their key
// at offset 4 and their status at 12; the last three tables hold 100 requests, the others 1000.
const RequestApi kApis[] = {
    {"orders", sizeof(TDllOrder), offsetof(TDllOrder, ownOrderNum), offsetof(TDllOrder, status),
     1000, PlaceAs<TDllOrder, putOrder>, TakeAs<TDllOrder, getOrder>, putOrderStatus,
     getOrderStatus},
    {"transits", sizeof(TDllTransit), offsetof(TDllTransit, number), offsetof(TDllTransit, status),
     1000, PlaceAs<TDllTransit, putTransit>, TakeAs<TDllTransit, getTransit>, putTransitStatus,
     getTransitStatus},
    {"satisfy", sizeof(TDllSatisfy), offsetof(TDllSatisfy, key), offsetof(TDllSatisfy, status),
     1000, PlaceAs<TDllSatisfy, putSatisfyOrder>, TakeAs<TDllSatisfy, getSatisfyOrder>,
     putSatisfyOrderStatus, getSatisfyOrderStatus},
    {"confirmation", 16, 4, 12, 1000, PlaceAs<TDllOrderRequest, putConfOrder>,
     TakeAs<TDllOrderRequest, getConfOrder>, putConfOrderStatus, getConfOrderStatus},
    {"withdrawal", 16, 4, 12, 1000, PlaceAs<TDllOrderRequest, putDelOrder>,
     TakeAs<TDllOrderRequest, getDelOrder>, putDelOrderStatus, getDelOrderStatus},
    {"repo confirmation", 16, 4, 12, 100, PlaceAs<TDllActionRequest, putRepoConfirm>,
     TakeAs<TDllActionRequest, getRepoConfirm>, putRepoConfirmStatus, getRepoConfirmStatus},
    {"deal confirmation", 16, 4, 12, 100, PlaceAs<TDllActionRequest, putDealConfirm>,
     TakeAs<TDllActionRequest, getDealConfirm>, putDealConfirmStatus, getDealConfirmStatus},
    {"transit confirmation", 16, 4, 12, 100, PlaceAs<TDllActionRequest, putTransitConfirm>,
     TakeAs<TDllActionRequest, getTransitConfirm>, putTransitConfirmStatus,
     getTransitConfirmStatus},
};

// A request with a key and a marker byte next to it.
std::vector<uint8_t> Request(const RequestApi& api, int32_t key, uint8_t marker = 0x5a) {
  std::vector<uint8_t> r(api.size, 0);
  std::memcpy(r.data() + api.keyOff, &key, 4);
  // The marker must not overwrite the key. With the key at offset 4 it goes to byte 0, and with
  // the key at offset 0 it moves to byte 4.
  r[api.keyOff == 0 ? 4 : 0] = marker;
  return r;
}

// Copying the bytes avoids a misaligned read, as the vector is raw memory and the offset is
// arbitrary.
int32_t Field(const std::vector<uint8_t>& r, size_t off) {
  int32_t v;
  std::memcpy(&v, r.data() + off, 4);
  return v;
}

TEST_F(TradeApiTest, RequestLifeOnEveryRequestTable) {
  InChild([] {
    // Every row reuses the same keys and leaves its table full, so later rows pass only if the
    // tables are independent of each other.
    for (const RequestApi& api : kApis) {
      SCOPED_TRACE(api.name);
      std::vector<uint8_t> buf(api.size, 0xff);
      ASSERT_EQ(api.place(Request(api, 11).data()), 0);
      ASSERT_EQ(api.place(Request(api, 12).data()), 0);
      // A query answers 1 for a request that waits and 2 for one that was taken. Neither reading
      // uses the request up.
      EXPECT_EQ(api.query(11), 1);

      // Taken in placing order, the copy showing status 2.
      ASSERT_EQ(api.take(buf.data()), buf.data());
      EXPECT_EQ(Field(buf, api.keyOff), 11);
      EXPECT_EQ(Field(buf, api.statusOff), 2);
      EXPECT_EQ(api.query(11), 2);
      api.take(buf.data());
      EXPECT_EQ(Field(buf, api.keyOff), 12);
      // The buffer still holds request 12, so zeros afterwards prove that an empty take clears it.
      api.take(buf.data());
      EXPECT_TRUE(AllZero(buf.data(), buf.size())) << "nothing left at status 1";

      // Unknown keys and key 0 reach nothing, and never make a record.
      api.answer(99, 5);
      api.answer(0, 5);
      EXPECT_EQ(api.query(99), 0);
      EXPECT_EQ(api.query(0), 0);
      EXPECT_EQ(api.query(11), 2);

      // An answer is read once; an answer of 0 removes the request.
      api.answer(11, 1700);
      // Reading the answer frees the slot, which is why the same query gives 0 the second time.
      EXPECT_EQ(api.query(11), 1700);
      EXPECT_EQ(api.query(11), 0);
      api.answer(12, 0);
      EXPECT_EQ(api.query(12), 0);

      // Two requests with one key: answers and queries reach the first.
      ASSERT_EQ(api.place(Request(api, 20, 1).data()), 0);
      ASSERT_EQ(api.place(Request(api, 20, 2).data()), 0);
      // The answer 7 goes to the first of the two and reading it removes that one. The next query
      // therefore finds the second still waiting at 1, and the answer of 0 removes it too.
      api.answer(20, 7);
      EXPECT_EQ(api.query(20), 7);
      EXPECT_EQ(api.query(20), 1);
      api.answer(20, 0);
      EXPECT_EQ(api.query(20), 0);

      // A full table refuses and stays usable.
      for (int i = 0; i < api.capacity; ++i)
        ASSERT_EQ(api.place(Request(api, 1000 + i).data()), 0) << i;
      EXPECT_EQ(api.place(Request(api, 5000).data()), 1);
      EXPECT_EQ(api.query(5000), 0);
      api.take(buf.data());
      EXPECT_EQ(Field(buf, api.keyOff), 1000);
      // Answering 0 frees the slot of the request just taken, and that single slot is enough for
      // key 5000 to be accepted.
      api.answer(1000, 0);
      EXPECT_EQ(api.place(Request(api, 5000).data()), 0);
      EXPECT_EQ(api.query(5000), 1);
      // The last key placed, 1999 or 1099, must have survived both the refusal and the reuse of a
      // slot.
      EXPECT_EQ(api.query(1000 + api.capacity - 1), 1);
    }
  });
}

TEST_F(TradeApiTest, PtrPlacingMarksTheCallersRecord) {
  InChild([] {
    TDllOrder o = MakeOrder(5, 0, 31, 0);
    ASSERT_EQ(putOrder(o), 0);
    EXPECT_EQ(o.status, 0) << "by value: the caller's copy is untouched";
    o.ownOrderNum = 32;
    // The pointer form writes status 1 into the caller's record as well as placing it, unlike the
    // form by value above.
    ASSERT_EQ(putOrderPtr(&o), 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(getOrderStatus(32), 1);

    TDllTransit t = MakeTransit(5, 41, 0);
    ASSERT_EQ(putTransit(t), 0);
    EXPECT_EQ(t.status, 0);
    t.number = 42;
    ASSERT_EQ(putTransitPtr(&t), 0);
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(getTransitStatus(42), 1);
    // A null record is refused with the same result as a full table, and taking into a null buffer
    // returns null.
    EXPECT_EQ(putOrderPtr(nullptr), 1);
    EXPECT_EQ(getOrder(nullptr), nullptr);
  });
}

TEST_F(TradeApiTest, AnswerClearsExactlyItsSlot) {
  InChild([] {
    for (int32_t key = 1; key <= 3; ++key) {
      TDllTransit t = MakeTransit(7, key, 20240101);
      // Quantities 10, 20 and 30 tie each record to its key, so a neighbour damaged or shifted by
      // the removal of request 2 would show up below.
      t.quantity = key * 10;
      ASSERT_EQ(putTransit(t), 0);
    }
    putTransitStatus(2, 0);
    EXPECT_EQ(getTransitStatus(1), 1);
    EXPECT_EQ(getTransitStatus(3), 1);
    TDllTransit got;
    getTransit(&got);
    EXPECT_EQ(got.number, 1);
    EXPECT_EQ(got.quantity, 10);
    // Request 2 is gone, so the second take goes from key 1 straight to key 3.
    getTransit(&got);
    EXPECT_EQ(got.number, 3);
    EXPECT_EQ(got.quantity, 30);
    EXPECT_EQ(got.instrId, 7);
    // The freed middle slot is taken again by the next request.
    ASSERT_EQ(putTransit(MakeTransit(7, 4, 0)), 0);
    // A request can be answered without having been taken: key 4 goes from waiting to 2000, which
    // is then read once.
    putTransitStatus(4, 2000);
    EXPECT_EQ(getTransitStatus(4), 2000);
    EXPECT_EQ(getTransitStatus(4), 0);
  });
}

}  // namespace

}  // namespace
}  // namespace request_tables_test
