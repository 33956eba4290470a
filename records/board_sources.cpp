#include "records/board_sources.h"

#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"

std::vector<TItem*> TRecordBoardSources::Instruments()
{
    const std::vector<TInstrument*>& all = AllInstruments();
    return std::vector<TItem*>(all.begin(), all.end());
}

bool TRecordBoardSources::HasValuationPrice(TItem& item)
{
    auto* instrument = dynamic_cast<TInstrument*>(&item);
    if (!instrument)
        return false;
    const bool grouped = instrument->MarketGroup() != 0 ||
                         MarketFacts().GroupMarketGroup(instrument->Owner()) != 0;
    return grouped && instrument->CalcMprice(0, 0, false) != 0;
}
