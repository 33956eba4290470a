#pragma once
#include "records/instrument/instr_hosts.h"

class TConfig;

// The instruments' selection and favourites kept in the settings store.
// The main window's current instrument is not known here: a destroyed
// instrument is forgotten by nothing more.
class TConfigInstrHost : public TInstrMainHost {
public:
    explicit TConfigInstrHost(TConfig& config) : FConfig(config) {}
    bool InstrSelected(uint32_t id) override;
    bool IsFavouriteInstr(uint32_t id) override;
    void SaveFavouriteInstr(uint32_t id, bool on) override;
    void RemoveIDInstrInTab(uint32_t id) override;

private:
    TConfig& FConfig;
};
