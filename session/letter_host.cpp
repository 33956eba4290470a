/*
 * Holds one slot for the status receiver, constructed with a do-nothing object as its default.
 */
#include "session/letter_host.h"

#include "platform/host_slot.h"

namespace {
TTradeApiStatus noLibrary;
THostSlot<TTradeApiStatus> library{noLibrary};
} // namespace

TTradeApiStatus* SetTradeApiStatus(TTradeApiStatus* s) { return library.Install(s); }
TTradeApiStatus& TradeApiStatus() { return library(); }
