#include "session/trade_api_publisher.h"

namespace {
TTradeApiPublisher noLibrary;
TTradeApiPublisher* publisher = &noLibrary;
} // namespace

void SetTradeApiPublisher(TTradeApiPublisher* p) { publisher = p ? p : &noLibrary; }
TTradeApiPublisher& TradeApiPublisher() { return *publisher; }
