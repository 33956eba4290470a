/*
 * Vornalis: how long the calling process waits for a table lock another
 * process holds.  Outside programs need not call these; the workstation
 * does, so that a program that hangs holding a lock never stalls it.
 */
#ifndef VORNALIS_LOCK_WAIT_H
#define VORNALIS_LOCK_WAIT_H

#include "tradeapi/Vornalis.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The calling process's wait in milliseconds (3000 until set; a process
 * forked from it waits 3000 again).  0: a held lock is tried once, and the
 * call gives its "not stored" or "nothing found" result. */
VORNALIS_API void VORNALIS_CALL setLockWait(int32_t milliseconds);
/* How many calls of this process gave up on a held lock so far. */
VORNALIS_API uint32_t VORNALIS_CALL getLockMisses(void);
/* The library's load: 0 when its tables are open; 1 when one could not be
 * opened, with what and why written into text (at most size bytes with the
 * closing zero).  The workstation asks right after binding and stops its
 * start on 1: a library without its tables would silently do nothing. */
VORNALIS_API int32_t VORNALIS_CALL getLoadFault(char* text, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* VORNALIS_LOCK_WAIT_H */
