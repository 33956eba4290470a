/*
 * Hands the workstation's records straight to the bound library, one forwarding call for each kind
 * of record. The put methods return nothing, so a caller does not learn here whether the library
 * took the record; only holdsInstrument brings an answer back.
 */
#include "exchange/library_publisher.h"

#include "exchange/vornalis_dll.h"

// The records ask CurUserDll() before they publish.
void TLibraryPublisher::putInstrument(const TDllInstrument& record) { Dll.putInstrument(record); }

bool TLibraryPublisher::holdsInstrument(const TDllInstrument& record) { return Dll.holdsInstrument(record); }

void TLibraryPublisher::putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest,
                                     int32_t index)
{
    Dll.putShortQuot(price, buyQty, sellQty, rest, index);
}

void TLibraryPublisher::putShortQuotListStatus() { Dll.putShortQuotListStatus(); }

void TLibraryPublisher::putOrder(const TDllOrder& record) { Dll.putOrderARM(record); }

void TLibraryPublisher::putTransit(const TDllTransit& record) { Dll.putTransitARM(record); }

void TLibraryPublisher::putDeal(const TDllDeal& record) { Dll.putDealARM(record); }
