#include "records/instrument/instr_commands.h"

namespace {
TInstrCommands baseCommands;
TInstrCommands* commands = nullptr;
} // namespace

void SetInstrCommands(TInstrCommands* c) { commands = c; }
TInstrCommands& InstrCommands() { return commands ? *commands : baseCommands; }
