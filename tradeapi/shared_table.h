// One shared table: a file mapped by every process that uses the library.
//
// Layout: the table's own bytes (for record tables a lock byte, the slots
// and one spare byte), then, from the next page boundary, a small tail of our
// own that no outside reader looks at: the lock word (the pid of the lock
// holder), the number of slots in use and the generation of the slots.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "tradeapi/slot_index.h"

namespace tradeapi {

struct TableLayout {
  const char* name;      // mapping name: file name in the runtime folder
  const char* fileName;  // backing file in the data folder, or nullptr
  uint32_t recSize;      // 0 for tables with a layout of their own
  uint32_t slots;
  uint32_t bytes;        // the table's own size
  bool transient;        // records live only while some process has it open
};

struct TableTail {
  uint8_t askerLock;  // lock byte of tables whose byte 0 is no lock
  uint8_t pad[3];
  int32_t holder;     // the lock: pid of its holder, 0 when free
  int32_t extent;     // every slot from here on is free
  // Moves on whenever a slot is filled, freed or moved (see SlotIndex).
  uint32_t generation;
};
static_assert(sizeof(TableTail) == 16);

class SharedTable {
 public:
  explicit SharedTable(const TableLayout& layout) : layout_(&layout) {}
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;
  ~SharedTable() { Close(); }

  // Maps the table from folder `dirFd`.  Runtime tables are zeroed by the
  // first process that opens them; file-backed ones keep their contents and
  // get their lock cleared then.  False when the file cannot be used.
  bool Open(int dirFd);
  void Close();
  bool IsOpen() const { return base_ != nullptr; }
  // Open, and its file not cut short by another process.  The last byte of
  // the mapping is touched: a cut always loses the end first, and the
  // fault it raises is caught (fault_guard.h) and marks the table lost.
  bool Usable() const {
    if (!base_)
      return false;
    (void)*static_cast<volatile const uint8_t*>(base_ + mapped_ - 1);
    return !lost_.load(std::memory_order_acquire);
  }

  const TableLayout& Layout() const { return *layout_; }
  uint8_t* Base() const { return base_; }
  TableTail& Tail() const { return *tail_; }
  uint8_t* Slot(uint32_t i) const { return base_ + 1 + size_t(i) * layout_->recSize; }
  bool IsFree(uint32_t i) const;

  // Slots in use lie below the extent; callers hold the lock.
  uint32_t Extent() const;
  void Grow(uint32_t i);  // slot i is about to be written
  void Shrink();          // drops trailing free slots after a clear

  SlotIndex& Index() { return index_; }

 private:
  void RecomputeExtent();
  // The end of the table's bytes that the file holds data for.
  size_t WrittenEnd() const;
  // Makes the pages from slot i on writable ahead of the writes to come.
  void Prefault(uint32_t i);

  const TableLayout* layout_;
  uint8_t* base_ = nullptr;
  TableTail* tail_ = nullptr;
  size_t mapped_ = 0;
  size_t populated_ = 0;  // bytes from the start this process made writable
  int fd_ = -1;
  std::atomic<bool> lost_{false};
  SlotIndex index_;
};

// Bounded wait for a lock whose holder hangs.
inline constexpr std::chrono::milliseconds kLockWait{3000};
// The wait of this process's locks: kLockWait unless the process set another
// (a process forked from it has kLockWait again).
std::chrono::milliseconds LockWait();
void SetLockWait(std::chrono::milliseconds wait);
// Lock attempts of this process that gave up.
uint32_t LockMisses();

// Holds a table's lock for its lifetime.  The lock is the holder's pid in the
// tail, set by a compare-and-swap shared between processes, so that a waiter
// can take over the lock of a process that died at any step; the lock byte is
// set while it is held, for readers.  ok() is false
// when the lock could not be had within `wait`; with no wait the lock is
// tried once (a dead holder's lock is still taken over).
class TableLock {
 public:
  explicit TableLock(SharedTable& table, std::chrono::milliseconds wait = LockWait())
      : TableLock(table, table.Base()[0], wait) {}
  TableLock(SharedTable& table, uint8_t& lockByte, std::chrono::milliseconds wait);
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  ~TableLock();
  bool ok() const { return held_; }

 private:
  uint8_t& byte_;
  int32_t& holder_;
  bool held_ = false;
};

}  // namespace tradeapi
