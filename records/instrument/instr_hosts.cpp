#include "records/instrument/instr_hosts.h"

#include "records/chart/graf.h"

#include "records/instrument/instr_dlg_controls.h"

namespace {
TInstrMainHost baseMainHost;
TInstrMainHost* mainHost = &baseMainHost;
TMarketFacts baseFacts;
TMarketFacts* facts = &baseFacts;
TMpriceRows baseRows;
TMpriceRows* rows = &baseRows;
TInstrDialogs baseDialogs;
TInstrDialogs* dialogs = &baseDialogs;
} // namespace

void SetInstrDialogs(TInstrDialogs* d) { dialogs = d ? d : &baseDialogs; }
TInstrDialogs& InstrDialogs() { return *dialogs; }

TInstrChart* TInstrDialogs::OpenChart(TInstrument* instrument)
{
    return instrument ? ChartWindows().NewChart(*instrument) : nullptr;
}

void TInstrDialogs::ShowChart(TInstrChart* chart)
{
    if (chart)
        ChartWindows().ShowChart(*chart);
}

void SetInstrMainHost(TInstrMainHost* host) { mainHost = host ? host : &baseMainHost; }
TInstrMainHost& InstrMainHost() { return *mainHost; }

void SetMarketFacts(TMarketFacts* f) { facts = f ? f : &baseFacts; }
TMarketFacts& MarketFacts() { return *facts; }

void SetMpriceRows(TMpriceRows* r) { rows = r ? r : &baseRows; }
TMpriceRows& MpriceRows() { return *rows; }

TInstrDlgControls& InstrDlgControls()
{
    static TInstrDlgControls controls;
    return controls;
}
