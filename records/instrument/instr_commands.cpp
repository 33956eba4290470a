#include "records/instrument/instr_commands.h"

#include "platform/host_slot.h"

namespace {
TInstrCommands baseCommands;
THostSlot<TInstrCommands> commands{baseCommands};
} // namespace

TInstrCommands* SetInstrCommands(TInstrCommands* c) { return commands.Install(c); }
TInstrCommands& InstrCommands() { return commands(); }
