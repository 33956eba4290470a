#include "records/quote/quot_hosts.h"

namespace {
TQuoteWindows noWindows;
TQuoteWindows* windows = &noWindows;
} // namespace

void SetQuoteWindows(TQuoteWindows* w) { windows = w ? w : &noWindows; }
TQuoteWindows& QuoteWindows() { return *windows; }
