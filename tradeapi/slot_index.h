// This process's index of a published table: the slot of each record ID and
// the free slots below the extent, so that a publication costs the same
// however full the table is.  The table's generation (in its tail) tells
// whether the index still describes the slots: every operation that moves,
// frees or fills a slot bumps it, and an index built at another generation
// is built again before a publication uses it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tradeapi {

class SharedTable;

class SlotIndex {
 public:
  // The index is current for the table with IDs at `idOff`, built again
  // when not.  The caller holds the table's lock.
  void Ensure(SharedTable& t, uint32_t idOff);
  // Current without being built again: readers of a table that another
  // process keeps changing search the slots instead.
  bool Current(const SharedTable& t, uint32_t idOff) const;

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
  std::unordered_map<int32_t, uint32_t> slotOf_;
  std::vector<uint32_t> free_;  // a heap, smallest slot first
};

}  // namespace tradeapi
