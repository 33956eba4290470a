#pragma once
#include "records/deals/deal_hosts.h"

class TConfirmDlg;

// The deal dialogs as the deal records reach them: the confirmation
// question.  The deal's other dialogs answer as the base does until they
// are built (nothing shown, Cancel).
class TTradingDealDlgHost : public TDealDlgHost {
public:
    explicit TTradingDealDlgHost(TConfirmDlg& confirmDlg) : FConfirmDlg(confirmDlg) {}
    bool ConfirmDeal(TDeal& deal) override;

private:
    TConfirmDlg& FConfirmDlg;
};
