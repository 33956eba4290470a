#include "records/quote/quot_hosts.h"

#include "platform/host_slot.h"

namespace {
TQuoteWindows noWindows;
THostSlot<TQuoteWindows> windows{noWindows};
} // namespace

TQuoteWindows* SetQuoteWindows(TQuoteWindows* w) { return windows.Install(w); }
TQuoteWindows& QuoteWindows() { return windows(); }
