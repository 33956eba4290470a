#pragma once
#include "records/deals/deal_hosts.h"

class TConfirmDlg;
class TDirectDlg;

// The deal dialogs as the deal records reach them: the confirmation question
// and one case per deal kind shown in its dialog; the kinds without their
// dialog here answer as the base does (nothing shown, Cancel).
class TTradingDealDlgHost : public TDealDlgHost {
public:
    explicit TTradingDealDlgHost(TConfirmDlg& confirmDlg) : FConfirmDlg(confirmDlg) {}
    void SetDirectDlg(TDirectDlg* direct) { FDirect = direct; }
    bool ConfirmDeal(TDeal& deal) override;
    bool ShowDeal(TDeal& deal) override;

private:
    TConfirmDlg& FConfirmDlg;
    TDirectDlg* FDirect = nullptr;
};
