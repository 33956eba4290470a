#include "session/letter_host.h"

namespace {
TLetterHost defaultHost;
TLetterHost* host = &defaultHost;
TTradeApiStatus noLibrary;
TTradeApiStatus* library = &noLibrary;
} // namespace

void SetLetterHost(TLetterHost* h) { host = h ? h : &defaultHost; }
TLetterHost& LetterHost() { return *host; }

void SetTradeApiStatus(TTradeApiStatus* s) { library = s ? s : &noLibrary; }
TTradeApiStatus& TradeApiStatus() { return *library; }
