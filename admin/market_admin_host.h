#pragma once
#include "records/instrument/instr_hosts.h"

class TCurrDlg;
class TInstrDlg;

// The administration dialogs the records of the market tree and the
// currencies open: the administration layer's answer to their host.
class TMarketAdminHost : public TMarketAdminDialogs {
public:
    TMarketAdminHost(TInstrDlg& instrDlg, TCurrDlg& curr) : FInstrDlg(instrDlg), FCurr(curr) {}

    void InstrDlg(TItem* record, int16_t objType) override;
    void CurrDlg(TItem* record) override;

private:
    TInstrDlg& FInstrDlg;
    TCurrDlg& FCurr;
};
