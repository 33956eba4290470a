// A table file cut short by another process: the pages past its new end
// fault on the next touch (SIGBUS).  Rather than asking the file's size on
// every call, the library catches that fault for its own mappings: the lost
// range is replaced by zeroed private memory, so the touch that faulted goes
// on harmlessly, and the table is marked lost.  Faults anywhere else go to
// the handler that was installed before.
#pragma once

#include <atomic>
#include <cstddef>

namespace tradeapi {

// Watches [base, base + size) until Unguard; `lost` is set when a fault in
// it replaced the range.  False when no room is left to watch it.
bool Guard(void* base, size_t size, std::atomic<bool>* lost);
void Unguard(void* base);

}  // namespace tradeapi
