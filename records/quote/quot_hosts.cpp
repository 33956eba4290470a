#include "records/quote/quot_hosts.h"

namespace {
TQuoteInstrHost noInstrServices;
TQuoteInstrHost* instrHost = &noInstrServices;
TQuoteWindows noWindows;
TQuoteWindows* windows = &noWindows;
} // namespace

void SetQuoteInstrHost(TQuoteInstrHost* host) { instrHost = host ? host : &noInstrServices; }
TQuoteInstrHost& QuoteInstrHost() { return *instrHost; }
void SetQuoteWindows(TQuoteWindows* w) { windows = w ? w : &noWindows; }
TQuoteWindows& QuoteWindows() { return *windows; }
