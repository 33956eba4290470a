#pragma once
#include "records/instrument/instr_hosts.h"

class TInstrDlg;

// The administration dialogs the records of the market tree open: the
// administration layer's answer to their host.
class TMarketAdminHost : public TMarketAdminDialogs {
public:
    explicit TMarketAdminHost(TInstrDlg& instrDlg) : FInstrDlg(instrDlg) {}

    void InstrDlg(TItem* record, int16_t objType) override;

private:
    TInstrDlg& FInstrDlg;
};
