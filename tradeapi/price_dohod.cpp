// Price and yield conversion: an asker places a request and waits for the
// workstation to fill in the missing value.
#include <time.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

constexpr uint32_t kPriceDohodId = offsetof(TDllPriceDohod, instrId);
constexpr uint32_t kDohod = offsetof(TDllPriceDohod, dohod);
constexpr uint32_t kPrice = offsetof(TDllPriceDohod, price);
constexpr uint32_t kTaken = offsetof(TDllPriceDohod, taken);
constexpr int kLookups = 10;  // one a second
constexpr double kNoAnswer = std::numeric_limits<double>::quiet_NaN();

bool IsAnswered(const uint8_t* s) { return GetF64(s + kDohod) != 0.0 && GetF64(s + kPrice) != 0.0; }

bool IsFor(const uint8_t* s, int32_t id, double value) {
  return GetI32(s + kPriceDohodId) == id && GetI32(s + kTaken) == 0 &&
         (GetF64(s + kDohod) == value || GetF64(s + kPrice) == value);
}

enum class Found { kAnswer, kWaiting, kNothing };

// Hands the answered request for (id, value) to `buf` and frees its slot.
// The caller holds the lock.
Found TakeAnswer(SharedTable& t, TDllPriceDohod* buf, int32_t id, double value) {
  bool waiting = false;
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i) {
    const uint8_t* s = t.Slot(i);
    if (!IsFor(s, id, value))
      continue;
    if (!IsAnswered(s)) {
      waiting = true;
      continue;
    }
    CopyOut(t, buf, i);
    buf->taken = 1;
    ZeroSlot(t, i);
    t.Shrink();
    return Found::kAnswer;
  }
  return waiting ? Found::kWaiting : Found::kNothing;
}

void Sleep1s() {
  timespec ts{1, 0};
  nanosleep(&ts, nullptr);
}

double Ask(int32_t id, double value, bool wantPrice) {
  // Such a request could not be told from a free slot or never be found
  // again after its answer.
  if (id == 0 || value == 0.0 || !std::isfinite(value))
    return kNoAnswer;
  SharedTable& t = Table(kPriceDohod);
  if (!t.Usable())
    return kNoAnswer;
  {
    TableLock lock(t);
    const int64_t i = lock.ok() ? FreeSlot(t) : -1;
    if (i < 0)
      return kNoAnswer;
    uint8_t* s = t.Slot(uint32_t(i));
    SetI32(s + kPriceDohodId, id);
    SetF64(s + (wantPrice ? kDohod : kPrice), value);
  }
  for (int round = 0; round < kLookups; ++round) {
    Sleep1s();
    TableLock lock(t);
    if (!lock.ok())
      continue;
    TDllPriceDohod rec;
    switch (TakeAnswer(t, &rec, id, value)) {
      case Found::kAnswer:
        return wantPrice ? rec.price : rec.dohod;
      case Found::kNothing:  // withdrawn by the workstation
        return kNoAnswer;
      case Found::kWaiting:
        break;
    }
  }
  // Nobody answered: withdraw the request so that it does not linger.
  TableLock lock(t);
  if (lock.ok()) {
    const uint32_t ext = t.Extent();
    for (uint32_t i = 0; i < ext; ++i) {
      if (IsFor(t.Slot(i), id, value) && !IsAnswered(t.Slot(i))) {
        ZeroSlot(t, i);
        t.Shrink();
        break;
      }
    }
  }
  return kNoAnswer;
}

}  // namespace

double VORNALIS_CALL getPriceFromDohod(int32_t instrId, double dohod) {
  return Ask(instrId, dohod, true);
}

double VORNALIS_CALL getDohodFromPrice(int32_t instrId, double price) {
  return Ask(instrId, price, false);
}

TDllPriceDohod* VORNALIS_CALL getPriceDohodID(TDllPriceDohod* buf, int32_t instrId,
                                              double value) {
  SharedTable& t = Table(kPriceDohod);
  if (!buf || !t.Usable())
    return static_cast<TDllPriceDohod*>(Zeros(t, buf));
  TableLock lock(t);
  if (!lock.ok() || TakeAnswer(t, buf, instrId, value) != Found::kAnswer)
    Zeros(t, buf);
  return buf;
}

TDllPriceDohod* VORNALIS_CALL getPriceDohod(TDllPriceDohod* buf) {
  SharedTable& t = Table(kPriceDohod);
  // Only requests still waiting: answered ones wait for their askers and
  // freed slots may lie between requests.
  return static_cast<TDllPriceDohod*>(CopyFirst(t, buf, [&](uint32_t i) {
    const uint8_t* s = t.Slot(i);
    return !t.IsFree(i) && GetI32(s + kTaken) == 0 && !IsAnswered(s);
  }));
}

void VORNALIS_CALL putPriceOrDohod(int32_t instrId, double value) {
  SharedTable& t = Table(kPriceDohod);
  if (!t.Usable())
    return;
  TableLock lock(t);
  if (!lock.ok())
    return;
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i) {
    uint8_t* s = t.Slot(i);
    if (GetI32(s + kPriceDohodId) != instrId || t.IsFree(i) ||
        (GetF64(s + kPrice) != 0.0 && GetF64(s + kDohod) != 0.0))
      continue;
    if (value == 0.0) {
      ZeroSlot(t, i);
      t.Shrink();
      return;
    }
    if (GetF64(s + kPrice) == 0.0)
      SetF64(s + kPrice, value);
    if (GetF64(s + kDohod) == 0.0)
      SetF64(s + kDohod, value);
    return;
  }
}
