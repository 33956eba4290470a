#include "trading/deal_dlg_host.h"

#include "trading/confirm_dlg.h"

bool TTradingDealDlgHost::ConfirmDeal(TDeal& deal)
{
    FConfirmDlg.pDeal = &deal;
    return FConfirmDlg.ShowModal() == 1;
}
