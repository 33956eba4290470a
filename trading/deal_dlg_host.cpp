#include "trading/deal_dlg_host.h"

#include "records/deals/deal.h"
#include "trading/confirm_dlg.h"
#include "trading/direct_dlg.h"

bool TTradingDealDlgHost::ConfirmDeal(TDeal& deal)
{
    FConfirmDlg.pDeal = &deal;
    return FConfirmDlg.ShowModal() == 1;
}

bool TTradingDealDlgHost::ShowDeal(TDeal& deal)
{
    if (auto* direct = dynamic_cast<TDirDeal*>(&deal); direct && FDirect) {
        FDirect->ShowDeal(*direct);
        return false;
    }
    return TDealDlgHost::ShowDeal(deal);
}
