#include "session/letter_host.h"

#include "platform/host_slot.h"

namespace {
TLetterHost defaultHost;
THostSlot<TLetterHost> host{defaultHost};
TTradeApiStatus noLibrary;
THostSlot<TTradeApiStatus> library{noLibrary};
} // namespace

TLetterHost* SetLetterHost(TLetterHost* h) { return host.Install(h); }
TLetterHost& LetterHost() { return host(); }

TTradeApiStatus* SetTradeApiStatus(TTradeApiStatus* s) { return library.Install(s); }
TTradeApiStatus& TradeApiStatus() { return library(); }
