#pragma once
#include "records/deals/deal_hosts.h"

class TDirectDlg;

// The dialogs the deals show themselves in, one case per deal kind; the
// kinds without their dialog here answer as the base does.
class TTradingDealDlgHost : public TDealDlgHost {
public:
    void SetDirectDlg(TDirectDlg* direct) { FDirect = direct; }
    bool ShowDeal(TDeal& deal) override;

private:
    TDirectDlg* FDirect = nullptr;
};
