// Transit orders, transit requests, deal and transit confirmations.
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

constexpr uint32_t kTransitsId = offsetof(TDllTransit, number);
// A transit with instrId 0 is passed over by the count, the access by number and the clearing.
constexpr UsedField kTransitsUsed{offsetof(TDllTransit, instrId), 4};
// The same number field that identifies a published transit is the request key in kTransitsTo.
constexpr RequestFields kTransitsRequest{offsetof(TDllTransit, number), offsetof(TDllTransit, status)};
// Serves both confirmation tables, as each holds TDllActionRequest records.
constexpr RequestFields kTransitsConfirm{offsetof(TDllActionRequest, key),
                                 offsetof(TDllActionRequest, status)};

}  // namespace

uint8_t VORNALIS_CALL putTransitARM(TDllTransit rec) {
  return Publish(Table(kTransitsFrom), &rec, kTransitsId);
}

int32_t VORNALIS_CALL getTransitCount(void) { return Count(Table(kTransitsFrom), kTransitsUsed); }

// n counts from 0. The result is buf itself, zeroed when there is no such transit.
TDllTransit* VORNALIS_CALL getTransitByNum(TDllTransit* buf, int32_t n) {
  return static_cast<TDllTransit*>(ByNum(Table(kTransitsFrom), buf, n, kTransitsUsed));
}

TDllTransit* VORNALIS_CALL getTransitById(TDllTransit* buf, int32_t number) {
  return static_cast<TDllTransit*>(ByField(Table(kTransitsFrom), buf, kTransitsId, number));
}

// To walk the transits with positive numbers, start with after = 0 and pass on each number
// received; a number of 0 in buf means the end.
TDllTransit* VORNALIS_CALL getNextTransit(TDllTransit* buf, int32_t after) {
  return static_cast<TDllTransit*>(Next(Table(kTransitsFrom), buf, kTransitsId, after));
}

// A transit whose regDate equals limit stays. Records may move to other slots, so numbers used
// with getTransitByNum do not hold across this call.
void VORNALIS_CALL clearTransitList(int32_t limit) {
  Clear(Table(kTransitsFrom), kTransitsUsed, offsetof(TDllTransit, regDate), limit);
}

uint8_t VORNALIS_CALL putTransit(TDllTransit rec) {
  return Place(Table(kTransitsTo), &rec, kTransitsRequest);
}

uint8_t VORNALIS_CALL putTransitPtr(TDllTransit* rec) {
  if (!rec)
    return 1;
  // The caller's own record gets the status too, even when Place then finds no room and returns 1.
  rec->status = 1;
  return Place(Table(kTransitsTo), rec, kTransitsRequest);
}

// Reading any status but 1 or 2 removes the request, so the caller has to keep the value.
int32_t VORNALIS_CALL getTransitStatus(int32_t key) {
  return Query(Table(kTransitsTo), kTransitsRequest, key);
}

TDllTransit* VORNALIS_CALL getTransit(TDllTransit* buf) {
  return static_cast<TDllTransit*>(Take(Table(kTransitsTo), buf, kTransitsRequest));
}

void VORNALIS_CALL putTransitStatus(int32_t key, int32_t status) {
  Answer(Table(kTransitsTo), kTransitsRequest, key, status);
}

// The asker places the request and polls getDealConfirmStatus with its key; the other side fetches
// it with getDealConfirm and answers through putDealConfirmStatus. A request with key 0 can be
// fetched but not answered or polled.
uint8_t VORNALIS_CALL putDealConfirm(TDllActionRequest rec) {
  return Place(Table(kDealConfirm), &rec, kTransitsConfirm);
}
int32_t VORNALIS_CALL getDealConfirmStatus(int32_t key) {
  return Query(Table(kDealConfirm), kTransitsConfirm, key);
}
TDllActionRequest* VORNALIS_CALL getDealConfirm(TDllActionRequest* buf) {
  return static_cast<TDllActionRequest*>(Take(Table(kDealConfirm), buf, kTransitsConfirm));
}
void VORNALIS_CALL putDealConfirmStatus(int32_t key, int32_t status) {
  Answer(Table(kDealConfirm), kTransitsConfirm, key, status);
}

// Runs the same cycle in a table of its own, so equal keys of deal and transit confirmations do
// not meet.
uint8_t VORNALIS_CALL putTransitConfirm(TDllActionRequest rec) {
  return Place(Table(kTransitConfirm), &rec, kTransitsConfirm);
}
int32_t VORNALIS_CALL getTransitConfirmStatus(int32_t key) {
  return Query(Table(kTransitConfirm), kTransitsConfirm, key);
}
TDllActionRequest* VORNALIS_CALL getTransitConfirm(TDllActionRequest* buf) {
  return static_cast<TDllActionRequest*>(Take(Table(kTransitConfirm), buf, kTransitsConfirm));
}
void VORNALIS_CALL putTransitConfirmStatus(int32_t key, int32_t status) {
  Answer(Table(kTransitConfirm), kTransitsConfirm, key, status);
}
