#pragma once
#include "session/trade_api_publisher.h"

class TVornalisDLL;

// The records the workstation publishes, carried into the bound library; a
// record the library has no room for goes to the binding's full-table
// report, never back to the record being read.
class TLibraryPublisher : public TTradeApiPublisher {
public:
    explicit TLibraryPublisher(TVornalisDLL& dll) : Dll(dll) {}
    void putInstrument(const TDllInstrument& record) override;
    bool holdsInstrument(const TDllInstrument& record) override;
    void putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest, int32_t index) override;
    void putShortQuotListStatus() override;
    void putOrder(const TDllOrder& record) override;
    void putTransit(const TDllTransit& record) override;
    void putDeal(const TDllDeal& record) override;

private:
    TVornalisDLL& Dll;
};
