/*
 * Holds the replaceable quote-window host, which starts with a base object that reports no window
 * as open.
 */
#include "records/quote/quot_hosts.h"

#include "platform/host_slot.h"

namespace {
TQuoteWindows quotHostsNoWindows;
THostSlot<TQuoteWindows> quotHostsWindows{quotHostsNoWindows};
} // namespace

TQuoteWindows* SetQuoteWindows(TQuoteWindows* w) { return quotHostsWindows.Install(w); }
TQuoteWindows& QuoteWindows() { return quotHostsWindows(); }
