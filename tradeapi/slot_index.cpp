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

void IdSlots::clear() {
  entries_.clear();
  count_ = 0;
}

void IdSlots::reserve(size_t n) {
  size_t capacity = 16;
  while (capacity * 3 < n * 4)
    capacity *= 2;
  if (capacity > entries_.size())
    grow(capacity);
}

size_t IdSlots::home(int32_t id) const {
  // A load publishes its records in the order of their IDs: eight
  // consecutive IDs lie side by side in one cache line, and only their
  // blocks are spread, so a load waits for memory once per eight records
  // rather than on each.
  const uint32_t u = uint32_t(id);
  const uint64_t block = (uint64_t(u >> 3) * 0x9E3779B97F4A7C15ull) >> 32;
  return size_t(block << 3 | (u & 7)) & (entries_.size() - 1);
}

int64_t IdSlots::find(int32_t id) const {
  if (count_ == 0)
    return -1;
  for (size_t i = home(id);; i = (i + 1) & (entries_.size() - 1)) {
    const Entry& e = entries_[i];
    if (e.slot == kNone)
      return -1;
    if (e.id == id)
      return e.slot;
  }
}

void IdSlots::keepLowest(int32_t id, uint32_t slot) {
  if ((count_ + 1) * 4 > entries_.size() * 3)
    grow(entries_.empty() ? 16 : entries_.size() * 2);
  size_t i = home(id);
  for (; entries_[i].slot != kNone; i = (i + 1) & (entries_.size() - 1)) {
    if (entries_[i].id == id) {
      if (slot < entries_[i].slot)
        entries_[i].slot = slot;
      return;
    }
  }
  entries_[i] = Entry{id, slot};
  ++count_;
}

void IdSlots::grow(size_t capacity) {
  std::vector<Entry> old = std::move(entries_);
  entries_.assign(capacity, Entry{0, kNone});
  count_ = 0;
  for (const Entry& e : old)
    if (e.slot != kNone)
      keepLowest(e.id, e.slot);
}

bool SlotIndex::Current(const SharedTable& t, uint32_t idOff) const {
  return built_ && idOff_ == idOff && generation_ == Generation(t);
}

void SlotIndex::Ensure(SharedTable& t, uint32_t idOff) {
  if (!Current(t, idOff))
    Rebuild(t, idOff);
}

bool SlotIndex::Settled(SharedTable& t, uint32_t idOff) {
  if (Current(t, idOff))
    return true;
  if (built_ && idOff_ != idOff)
    return false;
  // The workstation reads the records it publishes: once another process
  // moved the slots, or before its first publication, the index is built
  // again rather than the slots searched on every look-up.
  const uint32_t generation = Generation(t);
  if (behindSeen_ && behindAt_ == generation) {
    Rebuild(t, idOff);
    return true;
  }
  behindSeen_ = true;
  behindAt_ = generation;
  return false;
}

void SlotIndex::Rebuild(SharedTable& t, uint32_t idOff) {
  behindSeen_ = false;
  slotOf_.clear();
  free_.clear();
  const uint32_t ext = t.Extent();
  slotOf_.reserve(ext);
  for (uint32_t i = 0; i < ext; ++i) {
    if (t.IsFree(i))
      free_.push_back(i);  // ascending: already a heap
    else
      slotOf_.keepLowest(GetI32(t.Slot(i) + idOff), i);
  }
  built_ = true;
  idOff_ = idOff;
  generation_ = Generation(t);
}

int64_t SlotIndex::Find(int32_t id) const {
  return slotOf_.find(id);
}

int64_t SlotIndex::FirstFree(const SharedTable& t) {
  // The list is exact while the index is current: a slot filled through the
  // index leaves it, and any other change moves the generation on, so no
  // slot is read here.  Slots beyond an extent shrunk since go as they come
  // up.
  while (!free_.empty()) {
    const uint32_t i = free_.front();
    if (i < t.Extent())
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
  // A record with an ID is not all zeros: only one without may have left
  // its slot free.
  if (id == 0 && t.IsFree(at)) {
    free_.push_back(at);
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
  } else {
    slotOf_.keepLowest(id, at);
  }
  generation_ = NextGeneration(t);
}

void SlotIndex::Invalidate(SharedTable& t) { NextGeneration(t); }

}  // namespace tradeapi
