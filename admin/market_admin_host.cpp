#include "admin/market_admin_host.h"

#include "admin/instr_dlg.h"

void TMarketAdminHost::InstrDlg(TItem* record, int16_t objType) { FInstrDlg.ShowModal(record, objType); }
