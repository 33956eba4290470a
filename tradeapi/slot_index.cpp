#include "tradeapi/slot_index.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "tradeapi/shared_table.h"
#include "tradeapi/slot_ops.h"

namespace tradeapi {
namespace {

uint32_t Generation(const SharedTable& t) {
  return std::atomic_ref<uint32_t>(t.Tail().generation).load(std::memory_order_relaxed);
}

uint32_t NextGeneration(SharedTable& t) {
  return std::atomic_ref<uint32_t>(t.Tail().generation).fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

bool SlotIndex::Current(const SharedTable& t, uint32_t idOff) const {
  return built_ && idOff_ == idOff && generation_ == Generation(t);
}

void SlotIndex::Ensure(SharedTable& t, uint32_t idOff) {
  if (!Current(t, idOff))
    Rebuild(t, idOff);
}

void SlotIndex::Rebuild(SharedTable& t, uint32_t idOff) {
  slotOf_.clear();
  free_.clear();
  const uint32_t ext = t.Extent();
  slotOf_.reserve(ext);
  for (uint32_t i = 0; i < ext; ++i) {
    if (t.IsFree(i))
      free_.push_back(i);  // ascending: already a heap
    else
      slotOf_.try_emplace(GetI32(t.Slot(i) + idOff), i);
  }
  built_ = true;
  idOff_ = idOff;
  generation_ = Generation(t);
}

int64_t SlotIndex::Find(int32_t id) const {
  const auto it = slotOf_.find(id);
  return it == slotOf_.end() ? -1 : int64_t(it->second);
}

int64_t SlotIndex::FirstFree(const SharedTable& t) {
  // Slots beyond a shrunk extent or filled since are dropped as they come up.
  while (!free_.empty()) {
    const uint32_t i = free_.front();
    if (i < t.Extent() && t.IsFree(i))
      return i;
    TakeFree();
  }
  return -1;
}

void SlotIndex::TakeFree() {
  std::pop_heap(free_.begin(), free_.end(), std::greater<>());
  free_.pop_back();
}

void SlotIndex::Stored(SharedTable& t, uint32_t at, int32_t id) {
  if (t.IsFree(at)) {
    free_.push_back(at);
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
  } else {
    auto [it, added] = slotOf_.try_emplace(id, at);
    if (!added && at < it->second)
      it->second = at;
  }
  generation_ = NextGeneration(t);
}

void SlotIndex::Invalidate(SharedTable& t) { NextGeneration(t); }

}  // namespace tradeapi
