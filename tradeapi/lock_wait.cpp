// How long the calling process waits for a held table lock.
#include "tradeapi/lock_wait.h"
#include "tradeapi/shared_table.h"

void VORNALIS_CALL setLockWait(int32_t milliseconds) {
  tradeapi::SetLockWait(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}

uint32_t VORNALIS_CALL getLockMisses(void) { return tradeapi::LockMisses(); }
