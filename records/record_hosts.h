#pragma once
#include "platform/host_slot.h"
#include "records/action_fields.h"
#include "records/board_sources.h"
#include "records/instrument/instr_command_runner.h"
#include "records/market/market_facts.h"
#include "records/report_source.h"

// The records' implementations of the hosts of the model and the session
// (board sources, action fields, report source, market facts, instrument
// commands, the firm, deal and valuation-price sources), installed while
// this lives; the program makes one at start-up, after the record classes
// are registered.
class TRecordHosts {
public:
    TRecordHosts();
    TRecordHosts(const TRecordHosts&) = delete;
    TRecordHosts& operator=(const TRecordHosts&) = delete;

private:
    TRecordBoardSources BoardSources;
    THostInstall<TBoardSources> BoardSourcesInstall{SetBoardSources, &BoardSources};
    TRecordActionFields ActionFields;
    THostInstall<TActionRecordFields> ActionFieldsInstall{SetActionRecordFields, &ActionFields};
    TRecordReportSource ReportSource;
    THostInstall<const TReportRecordSource> ReportSourceInstall{SetReportRecordSource, &ReportSource};
    TMarketRecordFacts MarketFacts;
    THostInstall<TMarketFacts> MarketFactsInstall{SetMarketFacts, &MarketFacts};
    TInstrCommandRunner InstrCommands;
    THostInstall<TInstrCommands> InstrCommandsInstall{SetInstrCommands, &InstrCommands};
};
