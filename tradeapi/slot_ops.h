// The operations shared by the record tables: the request protocol (place,
// take, answer, query) and the published lists (publish, count, by number,
// by field, next, clear).  Each takes the table's lock for the whole
// operation; a table that is not open or cannot be locked gives the
// operation's "not stored" or "nothing found" result.
#pragma once

#include <cstdint>
#include <cstring>

#include "tradeapi/shared_table.h"

namespace tradeapi {

inline int32_t GetI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void SetI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline double GetF64(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void SetF64(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

struct RequestFields {
  uint32_t keyOff;
  uint32_t statusOff;
};

// Copies the record into the first free slot with status 1: 0 placed, 1 not.
uint8_t Place(SharedTable& t, const void* rec, RequestFields f);
// First record with status 1 gets status 2 and is copied out, else zeros.
void* Take(SharedTable& t, void* buf, RequestFields f);
// Stores a status in the first record with the key; 0 clears it.
void Answer(SharedTable& t, RequestFields f, int32_t key, int32_t status);
// Status of the first record with the key; an answer is read once.
int32_t Query(SharedTable& t, RequestFields f, int32_t key);

// The field that is non-zero in every live published record.
struct UsedField {
  uint32_t off;
  uint32_t width;  // 1 or 4
};

// First slot that holds the id or is free: 0 stored, 1 full.
uint8_t Publish(SharedTable& t, const void* rec, uint32_t idOff);
// The slot that holds the id wherever it lies, else the first free one.
uint8_t PublishReplacing(SharedTable& t, const void* rec, uint32_t idOff);
int32_t Count(SharedTable& t, UsedField used);
// The n-th live record in slot order.
void* ByNum(SharedTable& t, void* buf, int32_t n, UsedField used);
// First slot whose int32 at `off` equals `value`.
void* ByField(SharedTable& t, void* buf, uint32_t off, int32_t value);
// First slot whose 15 bytes at `off` equal those of `key`.
void* ByKey15(SharedTable& t, void* buf, uint32_t off, const char* key);
// The record with the smallest id above `after`; 2147483647 is never found.
void* Next(SharedTable& t, void* buf, uint32_t idOff, int32_t after);
// Removes live records whose int32 at `cmpOff` is below `limit`, moving the
// last live records into the freed slots.
void Clear(SharedTable& t, UsedField used, uint32_t cmpOff, int32_t limit);

// Buffer helpers for the exports.
void* CopyOut(SharedTable& t, void* buf, uint32_t i);
void* Zeros(SharedTable& t, void* buf);
void ZeroSlot(SharedTable& t, uint32_t i);
// First free slot, growing the extent when it lies beyond; -1 when full.
int64_t FreeSlot(SharedTable& t);

// Copies the first slot that `pick` accepts (called with the slot index,
// under the lock) into buf, else zeros buf.
template <class Pick>
void* CopyFirst(SharedTable& t, void* buf, Pick pick) {
  if (!buf || !t.Usable())
    return Zeros(t, buf);
  TableLock lock(t);
  if (lock.ok()) {
    const uint32_t ext = t.Extent();
    for (uint32_t i = 0; i < ext; ++i) {
      if (pick(i))
        return CopyOut(t, buf, i);
    }
  }
  return Zeros(t, buf);
}

}  // namespace tradeapi
