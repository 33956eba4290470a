#pragma once
#include "records/instrument/instr_hosts.h"

class TCurrDlg;
class TInstrDlg;
class TRtSelectDlg;

// The administration dialogs the records of the market tree and the
// currencies open: the administration layer's answer to their host.
class TMarketAdminHost : public TMarketAdminEvents {
public:
    TMarketAdminHost(TInstrDlg& instrDlg, TCurrDlg& curr, TRtSelectDlg& rtSelect)
        : FInstrDlg(instrDlg), FCurr(curr), FRtSelect(rtSelect)
    {
    }

    void ParamsWanted(TItem* record, int16_t objType, int64_t windowGID) override;
    void CurrencyWanted(TItem* record) override;
    // A new right on the market, sector or instrument: its owner first.
    void RightsWanted(TItem* record) override;

private:
    TInstrDlg& FInstrDlg;
    TCurrDlg& FCurr;
    TRtSelectDlg& FRtSelect;
};
