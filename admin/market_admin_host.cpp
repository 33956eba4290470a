#include "admin/market_admin_host.h"

#include "admin/curr_dlg.h"

void TMarketAdminHost::CurrDlg(TItem* record) { FCurr.ShowModal(dynamic_cast<TCurr*>(record)); }
