#include "exchange/library_publisher.h"

#include "exchange/library_full.h"
#include "exchange/vornalis_dll.h"

// The records ask CurUserDll() before they publish.
void TLibraryPublisher::putInstrument(const TDllInstrument& record)
{
    if (!Dll.putInstrument(record))
        Full.Refused(TLibraryTable::Instruments);
}

void TLibraryPublisher::putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest,
                                     int32_t index)
{
    Dll.putShortQuot(price, buyQty, sellQty, rest, index);
}

void TLibraryPublisher::putShortQuotListStatus() { Dll.putShortQuotListStatus(); }

void TLibraryPublisher::putOrder(const TDllOrder& record)
{
    if (!Dll.putOrderARM(record))
        Full.Refused(TLibraryTable::Orders);
}

void TLibraryPublisher::putTransit(const TDllTransit& record)
{
    if (!Dll.putTransitARM(record))
        Full.Refused(TLibraryTable::Transits);
}

void TLibraryPublisher::putDeal(const TDllDeal& record)
{
    if (!Dll.putDealARM(record))
        Full.Refused(TLibraryTable::Deals);
}
