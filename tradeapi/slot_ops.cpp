/*
 * Finds, fills and clears fixed-size records in the slots of a shared table. Requests move by a
 * status word: Place stores 1, Take turns the first 1 into 2, Answer stores the result under the
 * key and Query collects it. Published records go through PublishInto, which keeps the table's
 * SlotIndex in step, whereas code that fills or zeroes slots directly invalidates that index. The
 * operations hold TableLock from the search to the write; CopyOut, ZeroSlot and FreeSlot take no
 * lock and rely on their caller's.
 */
#include "tradeapi/slot_ops.h"

#include <climits>

namespace tradeapi {
namespace {

bool IsUsed(const SharedTable& t, uint32_t i, UsedField used) {
  const uint8_t* p = t.Slot(i) + used.off;
  return used.width == 1 ? p[0] != 0 : GetI32(p) != 0;
}

// Positions are signed so that the walk can end below slot 0 and an empty extent can come in as
// -1.
int64_t LastUsedFrom(const SharedTable& t, int64_t from, UsedField used) {
  for (int64_t i = from; i >= 0; --i) {
    if (IsUsed(t, uint32_t(i), used))
      return i;
  }
  return -1;
}

}  // namespace

void* CopyOut(SharedTable& t, void* buf, uint32_t i) {
  std::memcpy(buf, t.Slot(i), t.Layout().recSize);
  return buf;
}

void* Zeros(SharedTable& t, void* buf) {
  if (buf)
    std::memset(buf, 0, t.Layout().recSize);
  return buf;
}

void ZeroSlot(SharedTable& t, uint32_t i) {
  std::memset(t.Slot(i), 0, t.Layout().recSize);
  SlotIndex::Invalidate(t);
}

// A free slot below the extent goes first. With slots 0 to 4 taken and an extent of 5, Grow(5) is
// called and 5 returned, or -1 if the layout has just 5 slots.
int64_t FreeSlot(SharedTable& t) {
  // The caller fills the slot.
  SlotIndex::Invalidate(t);
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i) {
    if (t.IsFree(i))
      return i;
  }
  if (ext >= t.Layout().slots)
    return -1;
  t.Grow(ext);
  return ext;
}

uint8_t Place(SharedTable& t, const void* rec, RequestFields f) {
  if (!t.Usable() || !rec)
    return 1;
  TableLock lock(t);
  if (!lock.ok())
    return 1;
  const int64_t i = FreeSlot(t);
  if (i < 0)
    return 1;
  uint8_t* slot = t.Slot(uint32_t(i));
  std::memcpy(slot, rec, t.Layout().recSize);
  // Replaces whatever status the caller's record carried, since Take picks up only records with 1.
  SetI32(slot + f.statusOff, 1);
  return 0;
}

void* Take(SharedTable& t, void* buf, RequestFields f) {
  return CopyFirst(t, buf, [&](uint32_t i) {
    uint8_t* status = t.Slot(i) + f.statusOff;
    if (GetI32(status) != 1)
      return false;
    // CopyFirst copies the slot after this returns, so the buffer shows status 2. With a null buf
    // the pick never runs and no request is used up.
    SetI32(status, 2);
    return true;
  });
}

void Answer(SharedTable& t, RequestFields f, int32_t key, int32_t status) {
  // Key 0 is what free slots and requests without a key of their own hold.
  if (!t.Usable() || key == 0)
    return;
  TableLock lock(t);
  if (!lock.ok())
    return;
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i) {
    uint8_t* slot = t.Slot(i);
    if (GetI32(slot + f.keyOff) != key)
      continue;
    if (status == 0) {
      ZeroSlot(t, i);
      t.Shrink();
    } else {
      SetI32(slot + f.statusOff, status);
    }
    return;
  }
}

int32_t Query(SharedTable& t, RequestFields f, int32_t key) {
  if (!t.Usable() || key == 0)
    return 0;
  TableLock lock(t);
  if (!lock.ok())
    return 0;
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i) {
    uint8_t* slot = t.Slot(i);
    if (GetI32(slot + f.keyOff) != key)
      continue;
    const int32_t status = GetI32(slot + f.statusOff);
    // A request with 1 or 2 has no answer yet and stays. Any other value is handed out and the
    // slot zeroed: after an answer of 5 one Query gives 5 and the next 0, unless another record
    // has the same key.
    if (status != 1 && status != 2) {
      ZeroSlot(t, i);
      t.Shrink();
    }
    return status;
  }
  return 0;
}

namespace {

// Publishing under the table lock: choose(index, id) names the slot for the
// record with that id, or -1 when the table has no room.
template <typename Choose>
uint8_t PublishInto(SharedTable& t, const void* rec, uint32_t idOff, Choose choose) {
  if (!t.Usable() || !rec)
    return 1;
  TableLock lock(t);
  if (!lock.ok())
    return 1;
  SlotIndex& index = t.Index();
  index.Ensure(t, idOff);
  const int32_t id = GetI32(static_cast<const uint8_t*>(rec) + idOff);
  const int64_t at = choose(index, id);
  if (at < 0)
    return 1;
  std::memcpy(t.Slot(uint32_t(at)), rec, t.Layout().recSize);
  index.Stored(t, uint32_t(at), id);
  return 0;
}

// The first free slot below the extent (free, as FirstFree found it), else
// the next one beyond it.
int64_t TakeFreeSlot(SharedTable& t, SlotIndex& index, int64_t free) {
  if (free >= 0) {
    index.TakeFree();
    return free;
  }
  const uint32_t ext = t.Extent();
  if (ext >= t.Layout().slots)
    return -1;
  t.Grow(ext);
  return ext;
}

}  // namespace

uint8_t Publish(SharedTable& t, const void* rec, uint32_t idOff) {
  return PublishInto(t, rec, idOff, [&](SlotIndex& index, int32_t id) -> int64_t {
    // The first slot that holds the id or is free.
    const int64_t held = index.Find(id);
    const int64_t free = index.FirstFree(t);
    // With the id in slot 9 and slot 4 free, the record goes to slot 4 and slot 9 keeps its own;
    // with the id in slot 2 it is overwritten there.
    if (held >= 0 && (free < 0 || held < free))
      return held;
    return TakeFreeSlot(t, index, free);
  });
}

uint8_t PublishReplacing(SharedTable& t, const void* rec, uint32_t idOff) {
  return PublishInto(t, rec, idOff, [&](SlotIndex& index, int32_t id) -> int64_t {
    const int64_t held = index.Find(id);
    return held >= 0 ? held : TakeFreeSlot(t, index, index.FirstFree(t));
  });
}

int32_t Count(SharedTable& t, UsedField used) {
  if (!t.Usable())
    return 0;
  TableLock lock(t);
  if (!lock.ok())
    return 0;
  int32_t n = 0;
  const uint32_t ext = t.Extent();
  for (uint32_t i = 0; i < ext; ++i)
    n += IsUsed(t, i, used);
  return n;
}

void* ByNum(SharedTable& t, void* buf, int32_t n, UsedField used) {
  if (n < 0)
    return Zeros(t, buf);
  int32_t seen = 0;
  // Unused slots do not advance seen, as && stops before it, so n counts from 0: n = 2 gives the
  // third live record.
  return CopyFirst(t, buf, [&](uint32_t i) { return IsUsed(t, i, used) && seen++ == n; });
}

void* ByField(SharedTable& t, void* buf, uint32_t off, int32_t value) {
  // The index answers for the ID it keeps once settled; a free slot also
  // holds ID 0, so 0 is searched for.
  if (buf && value != 0 && t.Usable()) {
    TableLock lock(t);
    if (!lock.ok())
      return Zeros(t, buf);
    if (t.Index().Settled(t, off)) {
      const int64_t at = t.Index().Find(value);
      return at >= 0 ? CopyOut(t, buf, uint32_t(at)) : Zeros(t, buf);
    }
  }
  return CopyFirst(t, buf, [&](uint32_t i) { return GetI32(t.Slot(i) + off) == value; });
}

void* ByKey15(SharedTable& t, void* buf, uint32_t off, const char* key) {
  if (!key)
    return Zeros(t, buf);
  // Bytes after a terminating zero count too, so key needs 15 readable bytes, padded as in the
  // record.
  return CopyFirst(t, buf, [&](uint32_t i) { return std::memcmp(t.Slot(i) + off, key, 15) == 0; });
}

void* Next(SharedTable& t, void* buf, uint32_t idOff, int32_t after) {
  if (!buf || !t.Usable())
    return Zeros(t, buf);
  TableLock lock(t);
  if (lock.ok()) {
    int32_t best = INT32_MAX;
    int64_t at = -1;
    const uint32_t ext = t.Extent();
    for (uint32_t i = 0; i < ext; ++i) {
      const int32_t id = GetI32(t.Slot(i) + idOff);
      // Ids may lie in any order: 9, 4, 6 with after = 4 gives 6. The test for 0 matters when
      // after is negative, as free slots would match then.
      if (id > after && id < best && !(id == 0 && t.IsFree(i))) {
        best = id;
        at = i;
      }
    }
    if (at >= 0)
      return CopyOut(t, buf, uint32_t(at));
  }
  return Zeros(t, buf);
}

void Clear(SharedTable& t, UsedField used, uint32_t cmpOff, int32_t limit) {
  if (!t.Usable())
    return;
  TableLock lock(t);
  if (!lock.ok())
    return;
  const size_t size = t.Layout().recSize;
  // The last live slot only moves towards the front, so the whole pass is
  // one walk over the table.
  int64_t last = LastUsedFrom(t, int64_t(t.Extent()) - 1, used);
  for (int64_t i = 0; i <= last; ++i) {
    const uint32_t at = uint32_t(i);
    // A loop, not a single test, because the record moved in may be below the limit too. With
    // values 5, 12, 3 and limit 10, slot 0 loses 5, receives 3, loses that as well and ends with
    // 12. Slot order is not kept.
    while (IsUsed(t, at, used) && GetI32(t.Slot(at) + cmpOff) < limit) {
      ZeroSlot(t, at);
      if (last > i) {
        std::memcpy(t.Slot(at), t.Slot(uint32_t(last)), size);
        ZeroSlot(t, uint32_t(last));
        last = LastUsedFrom(t, last - 1, used);
      } else {
        last = LastUsedFrom(t, i - 1, used);
        break;
      }
    }
  }
  t.Shrink();
  SlotIndex::Invalidate(t);
}

}  // namespace tradeapi
