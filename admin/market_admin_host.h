#pragma once
#include "records/instrument/instr_hosts.h"

class TRtSelectDlg;

// The administration dialogs a level of the market tree opens.
class TMarketAdminHost : public TMarketAdminDialogs {
public:
    explicit TMarketAdminHost(TRtSelectDlg& rtSelect) : FRtSelect(rtSelect) {}

    // A new right on the market, sector or instrument: its owner first.
    void RtSelectDlg(TItem* record) override;

private:
    TRtSelectDlg& FRtSelect;
};
