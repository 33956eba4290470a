// Short quote list: one exchange at a time between an asker and the
// workstation, carried by the state byte at the head of the table
// (0 idle, 1 asked, 2 answered).
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

constexpr uint32_t kCountOff = 1;  // instrument asked for; then the last index written
constexpr uint32_t kEntriesOff = 5;
constexpr int32_t kEntries = 2000;
constexpr int kAnswerChecks = 149;  // 100 ms apart
// Askers queue behind one another; one exchange lasts 14.9 s at most.
constexpr std::chrono::milliseconds kAskerWait{20000};

std::atomic_ref<uint8_t> State(SharedTable& t) { return std::atomic_ref<uint8_t>(t.Base()[0]); }

uint8_t* Entry(SharedTable& t, int32_t i) { return t.Base() + kEntriesOff + size_t(i) * 20; }

void Sleep100ms() {
  timespec ts{0, 100 * 1000 * 1000};
  nanosleep(&ts, nullptr);
}

}  // namespace

int32_t VORNALIS_CALL getQuotList(int32_t instrId) {
  SharedTable& t = Table(kShortQuotes);
  if (!t.Usable())
    return 0;
  // The claim excludes askers of every process; a claim left by an asker
  // that died is taken over.  Whatever state the holder finds is stale.
  TableLock claim(t, t.Tail().askerLock, kAskerWait);
  if (!claim.ok())
    return 0;
  auto state = State(t);
  SetI32(t.Base() + kCountOff, instrId);
  state.store(1, std::memory_order_release);
  for (int i = 0; i < kAnswerChecks && state.load(std::memory_order_acquire) != 2; ++i)
    Sleep100ms();
  uint8_t seen = 1;
  // Withdraws an unanswered request; the workstation's answer then finds
  // no request to complete and leaves the state idle.
  if (state.compare_exchange_strong(seen, 0, std::memory_order_acq_rel) || seen != 2)
    return 0;
  const int32_t last = GetI32(t.Base() + kCountOff);
  state.store(0, std::memory_order_release);
  return last < 0 ? 0 : last + 1;
}

TDllQuot* VORNALIS_CALL getQuot(TDllQuot* buf, int32_t index) {
  if (!buf)
    return buf;
  SharedTable& t = Table(kShortQuotes);
  if (t.Usable() && index >= 0 && index < kEntries)
    std::memcpy(buf, Entry(t, index), sizeof(TDllQuot));
  else
    std::memset(buf, 0, sizeof(TDllQuot));
  return buf;
}

uint8_t VORNALIS_CALL getShortQuotListStatus(void) {
  SharedTable& t = Table(kShortQuotes);
  return t.Usable() ? State(t).load(std::memory_order_acquire) : 0;
}

int32_t VORNALIS_CALL getInstrForList(void) {
  SharedTable& t = Table(kShortQuotes);
  return t.Usable() ? GetI32(t.Base() + kCountOff) : 0;
}

uint8_t VORNALIS_CALL putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest,
                                   int32_t index) {
  SharedTable& t = Table(kShortQuotes);
  if (!t.Usable() || index >= kEntries)
    return 1;
  if (index < 0) {
    SetI32(t.Base() + kCountOff, -1);
    return 0;
  }
  SetI32(t.Base() + kCountOff, index);
  uint8_t* e = Entry(t, index);
  SetF64(e, price);
  SetI32(e + 8, buyQty);
  SetI32(e + 12, sellQty);
  SetI32(e + 16, rest);
  return 0;
}

void VORNALIS_CALL putShortQuotListStatus(void) {
  SharedTable& t = Table(kShortQuotes);
  if (!t.Usable())
    return;
  // Only a request still waiting is completed: a late answer for an asker
  // that gave up must not leave the table looking busy.
  uint8_t asked = 1;
  State(t).compare_exchange_strong(asked, 2, std::memory_order_acq_rel);
}
