#include "admin/market_admin_host.h"

#include "admin/rt_pickers.h"

void TMarketAdminHost::RtSelectDlg(TItem* record)
{
    if (record)
        FRtSelect.ShowModal(*record);
}
