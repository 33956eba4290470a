// This process's index of a published table: the slot of each record ID and
// the free slots below the extent, so that a publication costs the same
// however full the table is.  The table's generation (in its tail) tells
// whether the index still describes the slots: every operation that moves,
// frees or fills a slot bumps it, and an index built at another generation
// is built again before a publication uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tradeapi {

class SharedTable;

// Record ID to slot, in one array (open addressing, linear probing): a
// load publishes a record per call, and a map of separately allocated
// nodes costs an allocation and a wait for memory on each.
class IdSlots {
 public:
  void clear();
  void reserve(size_t n);
  // The slot of the ID, or -1.
  int64_t find(int32_t id) const;
  // Files the ID at the slot, or moves it there when that slot comes first.
  void keepLowest(int32_t id, uint32_t slot);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;  // no table has that many slots
  struct Entry {
    int32_t id;
    uint32_t slot;
  };
  size_t home(int32_t id) const;
  void grow(size_t capacity);

  std::vector<Entry> entries_;
  size_t count_ = 0;
};

class SlotIndex {
 public:
  // The index is current for the table with IDs at `idOff`, built again
  // when not.  The caller holds the table's lock.
  void Ensure(SharedTable& t, uint32_t idOff);
  // Current without being built again: readers of a table that another
  // process keeps changing search the slots instead.
  bool Current(const SharedTable& t, uint32_t idOff) const;
  // For a look-up by the IDs at `idOff`: current, or built again when the
  // table has held still since the last look-up found it changed.  A table
  // that changes between look-ups, or an index kept for another field, is
  // left to a search of the slots (false).  The caller holds the lock.
  bool Settled(SharedTable& t, uint32_t idOff);

  // The first slot that holds the ID, or -1.
  int64_t Find(int32_t id) const;
  // The first free slot below the extent, or -1; TakeFree removes it.
  int64_t FirstFree(const SharedTable& t);
  void TakeFree();

  // Slot `at` now holds the record with the ID (or turned free): the index
  // follows, and the table's generation moves on with it.
  void Stored(SharedTable& t, uint32_t at, int32_t id);
  // The slots changed in a way the index does not follow.
  static void Invalidate(SharedTable& t);

 private:
  void Rebuild(SharedTable& t, uint32_t idOff);

  bool built_ = false;
  uint32_t generation_ = 0;
  uint32_t idOff_ = 0;
  // The generation a look-up last found the index behind at, if any.
  bool behindSeen_ = false;
  uint32_t behindAt_ = 0;
  IdSlots slotOf_;
  std::vector<uint32_t> free_;  // a heap, smallest slot first
};

}  // namespace tradeapi
