// Control block: versions, the server's time and date, the load state and
// the document file request.
#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

enum : uint32_t {
  kClientVersion = 1,
  kTime = 5,
  kDate = 9,
  kLoadStatus = 13,
  kFileRequest = 17,
  kFilesStatus = 21,
};

int32_t ReadLocked(uint32_t off) {
  SharedTable& t = Table(kControl);
  if (!t.Usable())
    return 0;
  TableLock lock(t);
  return lock.ok() ? GetI32(t.Base() + off) : 0;
}

void WriteLocked(uint32_t off, int32_t value) {
  SharedTable& t = Table(kControl);
  if (!t.Usable())
    return;
  TableLock lock(t);
  if (lock.ok())
    SetI32(t.Base() + off, value);
}

}  // namespace

// The client version takes no lock: one 4-byte store and load, which do not
// cross a cache line at offset 1 of the page-aligned mapping.
int32_t VORNALIS_CALL getClientVersion(void) {
  SharedTable& t = Table(kControl);
  return t.Usable() ? GetI32(t.Base() + kClientVersion) : 0;
}

void VORNALIS_CALL putClientVersion(int32_t version) {
  SharedTable& t = Table(kControl);
  if (t.Usable())
    SetI32(t.Base() + kClientVersion, version);
}

int32_t VORNALIS_CALL getDllVersion(void) { return VORNALIS_DLL_VERSION; }

int32_t VORNALIS_CALL getTime(void) { return ReadLocked(kTime); }
void VORNALIS_CALL putTime(int32_t packedTime) { WriteLocked(kTime, packedTime); }
int32_t VORNALIS_CALL getDate(void) { return ReadLocked(kDate); }
void VORNALIS_CALL putDate(int32_t packedDate) { WriteLocked(kDate, packedDate); }
int32_t VORNALIS_CALL getLoadStatus(void) { return ReadLocked(kLoadStatus); }
void VORNALIS_CALL putLoadStatus(int32_t status) { WriteLocked(kLoadStatus, status); }
int32_t VORNALIS_CALL getFilesStatus(void) { return ReadLocked(kFilesStatus); }

void VORNALIS_CALL askFiles(int32_t packedDate) {
  SharedTable& t = Table(kControl);
  if (!t.Usable())
    return;
  TableLock lock(t);
  if (!lock.ok())
    return;
  SetI32(t.Base() + kFileRequest, packedDate);
  SetI32(t.Base() + kFilesStatus, 1);
}

int32_t VORNALIS_CALL getAskFiles(void) {
  SharedTable& t = Table(kControl);
  if (!t.Usable())
    return 0;
  TableLock lock(t);
  if (!lock.ok())
    return 0;
  const int32_t date = GetI32(t.Base() + kFileRequest);
  SetI32(t.Base() + kFileRequest, 0);
  return date;
}

void VORNALIS_CALL putFilesStatus(int32_t status) {
  SharedTable& t = Table(kControl);
  if (!t.Usable())
    return;
  TableLock lock(t);
  if (!lock.ok())
    return;
  // A request placed after the workstation took the last one is still to
  // be fetched: its asker keeps seeing 1.
  if (status == 0 && GetI32(t.Base() + kFileRequest) != 0)
    status = 1;
  SetI32(t.Base() + kFilesStatus, status);
}
