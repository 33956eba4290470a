/*
 * Holds the slots through which the market's records reach the main window, market facts, price
 * rows and dialogs without knowing who answers. Each setter installs an answerer in its slot, and
 * the matching accessor asks that slot again at every call.
 */
#include "records/instrument/instr_hosts.h"

#include "platform/host_slot.h"

#include "records/chart/graf.h"


namespace {
// Each base stands before the slot that refers to it, so it is constructed first.
TInstrMainHost baseMainHost;
THostSlot<TInstrMainHost> mainHost{baseMainHost};
TMarketFacts baseFacts;
THostSlot<TMarketFacts> facts{baseFacts};
TMpriceRows baseRows;
THostSlot<TMpriceRows> rows{baseRows};
TMarketAdminEvents baseAdminEvents;
THostSlot<TMarketAdminEvents> adminEvents{baseAdminEvents};
TInstrEntries baseDialogs;
THostSlot<TInstrEntries> instrHostsDialogs{baseDialogs};
// Has no base, as the interface is abstract; callers of AverPriceEvents must therefore test for
// null.
THostSlot<TAverPriceEvents> averPriceEvents;
} // namespace

TMarketAdminEvents* SetMarketAdminEvents(TMarketAdminEvents* d) { return adminEvents.Install(d); }
TMarketAdminEvents& MarketAdminEvents() { return adminEvents(); }

TAverPriceEvents* SetAverPriceEvents(TAverPriceEvents* view) { return averPriceEvents.Install(view); }
TAverPriceEvents* AverPriceEvents() { return averPriceEvents.Get(); }

TInstrEntries* SetInstrEntries(TInstrEntries* d) { return instrHostsDialogs.Install(d); }
TInstrEntries& InstrEntries() { return instrHostsDialogs(); }

TInstrChart* TInstrEntries::OpenChart(TInstrument* instrument)
{
    // Without an instrument there is no chart, so callers must expect null.
    return instrument ? ChartWindows().NewChart(*instrument) : nullptr;
}

void TInstrEntries::ChartWanted(TInstrChart* chart)
{
    if (chart)
        ChartWindows().ChartWanted(*chart);
}

TInstrMainHost* SetInstrMainHost(TInstrMainHost* host) { return mainHost.Install(host); }
TInstrMainHost& InstrMainHost() { return mainHost(); }

TMarketFacts* SetMarketFacts(TMarketFacts* f) { return facts.Install(f); }
TMarketFacts& MarketFacts() { return facts(); }

TMpriceRows* SetMpriceRows(TMpriceRows* r) { return rows.Install(r); }
TMpriceRows& MpriceRows() { return rows(); }

