/*
 * Keeps the one current set of instrument commands, starting from a base whose commands do
 * nothing.
 */
#include "records/instrument/instr_commands.h"

#include "platform/host_slot.h"

namespace {
TInstrCommands baseCommands;
THostSlot<TInstrCommands> instrCommands{baseCommands};
} // namespace

TInstrCommands* SetInstrCommands(TInstrCommands* c) { return instrCommands.Install(c); }
TInstrCommands& InstrCommands() { return instrCommands(); }
