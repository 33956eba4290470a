#include "admin/market_admin_host.h"

#include "admin/curr_dlg.h"
#include "admin/instr_dlg.h"
#include "admin/rt_pickers.h"

void TMarketAdminHost::ParamsWanted(TItem* record, int16_t objType) { FInstrDlg.ShowModal(record, objType); }
void TMarketAdminHost::CurrencyWanted(TItem* record) { FCurr.ShowModal(dynamic_cast<TCurr*>(record)); }

void TMarketAdminHost::RightsWanted(TItem* record)
{
    if (record)
        FRtSelect.ShowModal(*record);
}
