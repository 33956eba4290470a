#pragma once
#include "records/instrument/instr_commands.h"

// The instrument commands and the state request, run on the instrument
// records of this layer; what is not an instrument runs nothing.
class TInstrCommandRunner : public TInstrCommands {
public:
    void RequestState(TItem& instrument, uint8_t state) override;
    void Run(TItem& instrument, TInstrCommand command) override;
    bool Can(TItem& instrument, TInstrCommand command) override;
};
