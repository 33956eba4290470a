#pragma once
#include "records/instrument/instr_config_host.h"

// The instruments' host of the workstation: the settings store's selection
// and favourites, and the main window forgetting a destroyed instrument as
// its current one.
class TMainInstrHost : public TConfigInstrHost {
public:
    using TConfigInstrHost::TConfigInstrHost;
    void InstrumentGone(TInstrument* instrument) override;
};
