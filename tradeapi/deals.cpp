// Deals, repo information and repo confirmations.
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

// Binds the deal, repo information and repo confirmation tables to their record layouts. The
// functions keep no state of their own: each picks a table, adds field offsets and hands the work
// to a slot operation. Deals and repo information are published, then read back by position or by
// field value. A confirmation is a request instead: it is placed under a key, taken by the
// answering side, answered with that key and queried by it.
constexpr UsedField kDealUsed{offsetof(TDllDeal, instrId), 4};
constexpr uint32_t kDealSerial = offsetof(TDllDeal, serial);
// This one offset is the publish key, the used field and the field getRepoInfoById searches, so
// changing it changes all three together.
constexpr uint32_t kRepoId = offsetof(TDllRepoInfo, openDeal);
constexpr UsedField kRepoUsed{kRepoId, 4};
constexpr RequestFields kConfirm{offsetof(TDllActionRequest, key),
                                 offsetof(TDllActionRequest, status)};

}  // namespace

// Publish is keyed on dealId, while getDealById and getNextDeal go by serial.
uint8_t VORNALIS_CALL putDealARM(TDllDeal rec) {
  return Publish(Table(kDeals), &rec, offsetof(TDllDeal, dealId));
}

int32_t VORNALIS_CALL getDealCount(void) { return Count(Table(kDeals), kDealUsed); }

TDllDeal* VORNALIS_CALL getDealByNum(TDllDeal* buf, int32_t n) {
  return static_cast<TDllDeal*>(ByNum(Table(kDeals), buf, n, kDealUsed));
}

TDllDeal* VORNALIS_CALL getDealById(TDllDeal* buf, int32_t serial) {
  return static_cast<TDllDeal*>(ByField(Table(kDeals), buf, kDealSerial, serial));
}

// The argument after is a serial, not a position as in getDealByNum.
TDllDeal* VORNALIS_CALL getNextDeal(TDllDeal* buf, int32_t after) {
  return static_cast<TDllDeal*>(Next(Table(kDeals), buf, kDealSerial, after));
}

// The limit is applied to regDate, so it must be in that field's form and not a serial.
void VORNALIS_CALL clearDealList(int32_t limit) {
  Clear(Table(kDeals), kDealUsed, offsetof(TDllDeal, regDate), limit);
}

uint8_t VORNALIS_CALL putRepoInfoARM(TDllRepoInfo rec) {
  return Publish(Table(kRepoInfo), &rec, kRepoId);
}

int32_t VORNALIS_CALL getRepoInfoCount(void) { return Count(Table(kRepoInfo), kRepoUsed); }

TDllRepoInfo* VORNALIS_CALL getRepoInfoByNum(TDllRepoInfo* buf, int32_t n) {
  return static_cast<TDllRepoInfo*>(ByNum(Table(kRepoInfo), buf, n, kRepoUsed));
}

TDllRepoInfo* VORNALIS_CALL getRepoInfoById(TDllRepoInfo* buf, int32_t openDeal) {
  return static_cast<TDllRepoInfo*>(ByField(Table(kRepoInfo), buf, kRepoId, openDeal));
}

TDllRepoInfo* VORNALIS_CALL getRepoInfoByCloseId(TDllRepoInfo* buf, int32_t closeDeal) {
  return static_cast<TDllRepoInfo*>(
      ByField(Table(kRepoInfo), buf, offsetof(TDllRepoInfo, closeDeal), closeDeal));
}

uint8_t VORNALIS_CALL putRepoConfirm(TDllActionRequest rec) {
  return Place(Table(kRepoConfirm), &rec, kConfirm);
}

int32_t VORNALIS_CALL getRepoConfirmStatus(int32_t key) {
  return Query(Table(kRepoConfirm), kConfirm, key);
}

TDllActionRequest* VORNALIS_CALL getRepoConfirm(TDllActionRequest* buf) {
  return static_cast<TDllActionRequest*>(Take(Table(kRepoConfirm), buf, kConfirm));
}

void VORNALIS_CALL putRepoConfirmStatus(int32_t key, int32_t status) {
  Answer(Table(kRepoConfirm), kConfirm, key, status);
}
