/*
 * Holds the trading API publisher in a slot constructed over a base object that publishes nothing.
 */
#include "session/trade_api_publisher.h"

#include "platform/host_slot.h"

namespace {
TTradeApiPublisher noPublisherLibrary;
THostSlot<TTradeApiPublisher> publisher{noPublisherLibrary};
} // namespace

TTradeApiPublisher* SetTradeApiPublisher(TTradeApiPublisher* p) { return publisher.Install(p); }
TTradeApiPublisher& TradeApiPublisher() { return publisher(); }
