// Transit orders, transit requests, deal and transit confirmations.
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

constexpr uint32_t kId = offsetof(TDllTransit, number);
constexpr UsedField kUsed{offsetof(TDllTransit, instrId), 4};
constexpr RequestFields kRequest{offsetof(TDllTransit, number), offsetof(TDllTransit, status)};
constexpr RequestFields kConfirm{offsetof(TDllActionRequest, key),
                                 offsetof(TDllActionRequest, status)};

}  // namespace

uint8_t VORNALIS_CALL putTransitARM(TDllTransit rec) {
  return Publish(Table(kTransitsFrom), &rec, kId);
}

int32_t VORNALIS_CALL getTransitCount(void) { return Count(Table(kTransitsFrom), kUsed); }

TDllTransit* VORNALIS_CALL getTransitByNum(TDllTransit* buf, int32_t n) {
  return static_cast<TDllTransit*>(ByNum(Table(kTransitsFrom), buf, n, kUsed));
}

TDllTransit* VORNALIS_CALL getTransitById(TDllTransit* buf, int32_t number) {
  return static_cast<TDllTransit*>(ByField(Table(kTransitsFrom), buf, kId, number));
}

TDllTransit* VORNALIS_CALL getNextTransit(TDllTransit* buf, int32_t after) {
  return static_cast<TDllTransit*>(Next(Table(kTransitsFrom), buf, kId, after));
}

void VORNALIS_CALL clearTransitList(int32_t limit) {
  Clear(Table(kTransitsFrom), kUsed, offsetof(TDllTransit, regDate), limit);
}

uint8_t VORNALIS_CALL putTransit(TDllTransit rec) {
  return Place(Table(kTransitsTo), &rec, kRequest);
}

uint8_t VORNALIS_CALL putTransitPtr(TDllTransit* rec) {
  if (!rec)
    return 1;
  rec->status = 1;
  return Place(Table(kTransitsTo), rec, kRequest);
}

int32_t VORNALIS_CALL getTransitStatus(int32_t key) {
  return Query(Table(kTransitsTo), kRequest, key);
}

TDllTransit* VORNALIS_CALL getTransit(TDllTransit* buf) {
  return static_cast<TDllTransit*>(Take(Table(kTransitsTo), buf, kRequest));
}

void VORNALIS_CALL putTransitStatus(int32_t key, int32_t status) {
  Answer(Table(kTransitsTo), kRequest, key, status);
}

uint8_t VORNALIS_CALL putDealConfirm(TDllActionRequest rec) {
  return Place(Table(kDealConfirm), &rec, kConfirm);
}
int32_t VORNALIS_CALL getDealConfirmStatus(int32_t key) {
  return Query(Table(kDealConfirm), kConfirm, key);
}
TDllActionRequest* VORNALIS_CALL getDealConfirm(TDllActionRequest* buf) {
  return static_cast<TDllActionRequest*>(Take(Table(kDealConfirm), buf, kConfirm));
}
void VORNALIS_CALL putDealConfirmStatus(int32_t key, int32_t status) {
  Answer(Table(kDealConfirm), kConfirm, key, status);
}

uint8_t VORNALIS_CALL putTransitConfirm(TDllActionRequest rec) {
  return Place(Table(kTransitConfirm), &rec, kConfirm);
}
int32_t VORNALIS_CALL getTransitConfirmStatus(int32_t key) {
  return Query(Table(kTransitConfirm), kConfirm, key);
}
TDllActionRequest* VORNALIS_CALL getTransitConfirm(TDllActionRequest* buf) {
  return static_cast<TDllActionRequest*>(Take(Table(kTransitConfirm), buf, kConfirm));
}
void VORNALIS_CALL putTransitConfirmStatus(int32_t key, int32_t status) {
  Answer(Table(kTransitConfirm), kConfirm, key, status);
}
