#include "session/trade_api_publisher.h"

#include "platform/host_slot.h"

namespace {
TTradeApiPublisher noLibrary;
THostSlot<TTradeApiPublisher> publisher{noLibrary};
} // namespace

TTradeApiPublisher* SetTradeApiPublisher(TTradeApiPublisher* p) { return publisher.Install(p); }
TTradeApiPublisher& TradeApiPublisher() { return publisher(); }
