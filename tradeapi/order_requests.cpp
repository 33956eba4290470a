// Satisfy, confirmation and withdrawal requests on existing orders.
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

// Carries three kinds of request on existing orders, each in its own table. A request is placed
// under its key, taken by the side that carries it out, answered with the same key, and its status
// is queried by that key. The functions add only the table and the offsets of key and status.
constexpr RequestFields kSatisfy{offsetof(TDllSatisfy, key), offsetof(TDllSatisfy, status)};
// Confirmations and withdrawals share this layout, so only the table tells them apart: key 7 from
// putConfOrder is looked up by getConfOrderStatus(7), while getDelOrderStatus(7) searches
// kDelOrders.
constexpr RequestFields kOrderReq{offsetof(TDllOrderRequest, key),
                                  offsetof(TDllOrderRequest, status)};

}  // namespace

uint8_t VORNALIS_CALL putSatisfyOrder(TDllSatisfy rec) {
  return Place(Table(kSatisfyOrders), &rec, kSatisfy);
}
uint8_t VORNALIS_CALL putConfOrder(TDllOrderRequest rec) {
  return Place(Table(kConfOrders), &rec, kOrderReq);
}
uint8_t VORNALIS_CALL putDelOrder(TDllOrderRequest rec) {
  return Place(Table(kDelOrders), &rec, kOrderReq);
}

int32_t VORNALIS_CALL getSatisfyOrderStatus(int32_t key) {
  return Query(Table(kSatisfyOrders), kSatisfy, key);
}
int32_t VORNALIS_CALL getConfOrderStatus(int32_t key) {
  return Query(Table(kConfOrders), kOrderReq, key);
}
int32_t VORNALIS_CALL getDelOrderStatus(int32_t key) {
  return Query(Table(kDelOrders), kOrderReq, key);
}

// No key is passed in: the taker reads it from the record and needs it for putSatisfyOrderStatus.
TDllSatisfy* VORNALIS_CALL getSatisfyOrder(TDllSatisfy* buf) {
  return static_cast<TDllSatisfy*>(Take(Table(kSatisfyOrders), buf, kSatisfy));
}
TDllOrderRequest* VORNALIS_CALL getConfOrder(TDllOrderRequest* buf) {
  return static_cast<TDllOrderRequest*>(Take(Table(kConfOrders), buf, kOrderReq));
}
TDllOrderRequest* VORNALIS_CALL getDelOrder(TDllOrderRequest* buf) {
  return static_cast<TDllOrderRequest*>(Take(Table(kDelOrders), buf, kOrderReq));
}

void VORNALIS_CALL putSatisfyOrderStatus(int32_t key, int32_t status) {
  Answer(Table(kSatisfyOrders), kSatisfy, key, status);
}
void VORNALIS_CALL putConfOrderStatus(int32_t key, int32_t status) {
  Answer(Table(kConfOrders), kOrderReq, key, status);
}
void VORNALIS_CALL putDelOrderStatus(int32_t key, int32_t status) {
  Answer(Table(kDelOrders), kOrderReq, key, status);
}
