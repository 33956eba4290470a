#pragma once
#include "admin/acc_dialogs.h"
#include "admin/curr_dlg.h"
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
    explicit TAdminDialogs(QWidget* owner)
        : Sched(owner), Rep(owner), Mprice(owner), Instr(owner), Organ(owner), Firm(owner), Curr(owner),
          CashAcc(owner), TrdAcc(owner), PosAcc(owner)
    {
    }
    TAdminDialogs(const TAdminDialogs&) = delete;
    TAdminDialogs& operator=(const TAdminDialogs&) = delete;

private:
    TSchedDlg Sched;
    TRepDlg Rep;
    TMpriceDlg Mprice;
    TInstrDlg Instr;
    TOrganDlg Organ;
    TFirmDlg Firm;
    TCurrDlg Curr;
    TCashAccDlg CashAcc;
    TTrdAccDlg TrdAcc;
    TPosAccDlg PosAcc;
    THostInstall<TMpriceHost> MpriceInstall{SetMpriceHost, &Mprice};
    TFirmDialogsHost FirmHost{Firm, Organ};
    THostInstall<TFirmDialogs> FirmInstall{SetFirmDialogs, &FirmHost};
    TMarketAdminHost MarketAdmin{Instr, Curr};
    THostInstall<TMarketAdminDialogs> MarketAdminInstall{SetMarketAdminDialogs, &MarketAdmin};
    TAccDialogsHost AccHost{CashAcc, TrdAcc, PosAcc};
    THostInstall<TAccountDialogs> AccInstall{SetAccountDialogs, &AccHost};
};
