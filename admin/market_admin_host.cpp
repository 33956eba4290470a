/*
 * Forwards each record's request for an administration dialog to that dialog's ShowModal.
 */
#include "admin/market_admin_host.h"

#include "admin/curr_dlg.h"
#include "admin/instr_dlg.h"
#include "admin/rt_pickers.h"

void TMarketAdminHost::ParamsWanted(TItem* record, int16_t objType, int64_t windowGID)
{
    FInstrDlg.ShowModal(record, objType, windowGID);
}
void TMarketAdminHost::CurrencyWanted(TItem* record) { FCurr.ShowModal(dynamic_cast<TCurr*>(record)); }

void TMarketAdminHost::RightsWanted(TItem* record)
{
    // The dialog takes a reference, so a null record opens nothing.
    if (record)
        FRtSelect.ShowModal(*record);
}
