#pragma once
#include "records/instrument/instr_hosts.h"

class TCurrDlg;

// The administration dialogs the market tree and the currencies open.
class TMarketAdminHost : public TMarketAdminDialogs {
public:
    explicit TMarketAdminHost(TCurrDlg& curr) : FCurr(curr) {}
    void CurrDlg(TItem* record) override;

private:
    TCurrDlg& FCurr;
};
