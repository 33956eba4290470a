// Order exports: requested orders (orders-to table) and published orders
// (orders-from table).
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

// Handles one record type in two tables. Requested orders go into kOrdersTo under ownOrderNum and
// are taken, answered and queried by that number; published orders go into kOrdersFrom under
// serial and are counted, searched, stepped through and cleared there.
constexpr RequestFields kRequest{offsetof(TDllOrder, ownOrderNum), offsetof(TDllOrder, status)};
constexpr uint32_t kOrdersId = offsetof(TDllOrder, serial);
constexpr UsedField kOrdersUsed{offsetof(TDllOrder, instrId), 4};

}  // namespace

uint8_t VORNALIS_CALL putOrder(TDllOrder rec) { return Place(Table(kOrdersTo), &rec, kRequest); }

// A null record returns 1 before the table is touched.
uint8_t VORNALIS_CALL putOrderPtr(TDllOrder* rec) {
  if (!rec)
    return 1;
  // Written into the caller's own record, so a status of 0 on entry is replaced by 1 there too;
  // putOrder works on a copy and passes the status as given.
  rec->status = 1;
  return Place(Table(kOrdersTo), rec, kRequest);
}

int32_t VORNALIS_CALL getOrderStatus(int32_t ownOrderNum) {
  return Query(Table(kOrdersTo), kRequest, ownOrderNum);
}

void VORNALIS_CALL putOrderStatus(int32_t ownOrderNum, int32_t status) {
  Answer(Table(kOrdersTo), kRequest, ownOrderNum, status);
}

TDllOrder* VORNALIS_CALL getOrder(TDllOrder* buf) {
  return static_cast<TDllOrder*>(Take(Table(kOrdersTo), buf, kRequest));
}

uint8_t VORNALIS_CALL putOrderARM(TDllOrder rec) { return Publish(Table(kOrdersFrom), &rec, kOrdersId); }

int32_t VORNALIS_CALL getOrderCount(void) { return Count(Table(kOrdersFrom), kOrdersUsed); }

TDllOrder* VORNALIS_CALL getOrderByNum(TDllOrder* buf, int32_t n) {
  return static_cast<TDllOrder*>(ByNum(Table(kOrdersFrom), buf, n, kOrdersUsed));
}

TDllOrder* VORNALIS_CALL getOrderById(TDllOrder* buf, int32_t serial) {
  return static_cast<TDllOrder*>(ByField(Table(kOrdersFrom), buf, kOrdersId, serial));
}

// Searches the published orders by the number that keys the requests, so an order that is only in
// kOrdersTo is not found here.
TDllOrder* VORNALIS_CALL getOrderByOrderNum(TDllOrder* buf, int32_t ownOrderNum) {
  return static_cast<TDllOrder*>(
      ByField(Table(kOrdersFrom), buf, offsetof(TDllOrder, ownOrderNum), ownOrderNum));
}

// The argument after is a serial, not a position.
TDllOrder* VORNALIS_CALL getNextOrder(TDllOrder* buf, int32_t after) {
  return static_cast<TDllOrder*>(Next(Table(kOrdersFrom), buf, kOrdersId, after));
}

void VORNALIS_CALL clearOrderList(int32_t limit) {
  Clear(Table(kOrdersFrom), kOrdersUsed, offsetof(TDllOrder, regDate), limit);
}
