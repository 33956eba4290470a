#pragma once
#include "admin/instr_dlg.h"
#include "admin/market_admin_host.h"
#include "admin/mprice_dlg.h"
#include "admin/rep_dlg.h"
#include "admin/sched_dlg.h"
#include "platform/host_slot.h"

// The administration dialogs of the main window, each bound to its records
// while this lives.
class TAdminDialogs {
public:
    explicit TAdminDialogs(QWidget* owner) : Sched(owner), Rep(owner), Mprice(owner), Instr(owner) {}
    TAdminDialogs(const TAdminDialogs&) = delete;
    TAdminDialogs& operator=(const TAdminDialogs&) = delete;

private:
    TSchedDlg Sched;
    TRepDlg Rep;
    TMpriceDlg Mprice;
    TInstrDlg Instr;
    THostInstall<TMpriceHost> MpriceInstall{SetMpriceHost, &Mprice};
    TMarketAdminHost MarketAdmin{Instr};
    THostInstall<TMarketAdminDialogs> MarketAdminInstall{SetMarketAdminDialogs, &MarketAdmin};
};
