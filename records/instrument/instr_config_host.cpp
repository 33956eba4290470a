/*
 * Answers the questions about selected and favourite instruments from the settings store, which is
 * called with signed ids, so the unsigned id is converted on the way.
 */
#include "records/instrument/instr_config_host.h"

#include "settings/config.h"

bool TConfigInstrHost::InstrSelected(uint32_t id) { return FConfig.InstrSelected(int32_t(id)); }

bool TConfigInstrHost::IsFavouriteInstr(uint32_t id) { return FConfig.IsFavouriteInstr(int32_t(id)); }

void TConfigInstrHost::SaveFavouriteInstr(uint32_t id, bool on)
{
    FConfig.SaveFavouriteInstr(int32_t(id), on);
}

void TConfigInstrHost::RemoveIDInstrInTab(uint32_t id) { FConfig.RemoveIDInstrInTab(int32_t(id)); }
