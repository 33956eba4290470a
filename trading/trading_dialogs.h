#pragma once
#include "platform/host_slot.h"
#include "trading/avt_repo_chg_dlg.h"
#include "trading/border_dlg.h"
#include "trading/cmd_dlg.h"
#include "trading/confirm_dlg.h"
#include "trading/deal_dlg_host.h"
#include "trading/dir_quot_dlg.h"
#include "trading/dir_sat_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/ntrade_dlg.h"
#include "trading/order_dlg.h"
#include "trading/order_dlg_host.h"
#include "trading/repo_dlg.h"
#include "trading/repo_sat_dlg.h"
#include "trading/transit_dlg.h"

class TConfig;

// The trading dialogs of the main window, each bound to its records while
// this lives: schedule commands, repo changes, orders, direct and transit
// orders, repo orders and answers to repo offers, deal confirmations,
// answers to direct offers, two-sided orders, market-maker obligations and
// direct quotes.
class TTradingDialogs {
public:
    TTradingDialogs(QWidget* owner, TConfig& config);
    TTradingDialogs(const TTradingDialogs&) = delete;
    TTradingDialogs& operator=(const TTradingDialogs&) = delete;

private:
    TCmdDlg Cmd;
    THostInstall<TCommandEvents> CmdInstall{SetCommandEvents, &Cmd};
    TRepoDialogsUi Repo;
    THostInstall<TRepoEvents> RepoInstall{SetRepoEvents, &Repo};
    TDirectDlg Direct;
    TOrderDlg Order;
    TTradingOrderDlgHost OrderHost{Order};
    THostInstall<TOrderEvents> OrderHostInstall{SetOrderEvents, &OrderHost};
    THostInstall<TInstrEntries> InstrEntriesInstall{SetInstrEntries, &OrderHost};
    TConfirmDlg Confirm;
    TTradingDealDlgHost DealHost{Confirm};
    THostInstall<TDealEvents> DealHostInstall{SetDealEvents, &DealHost};
    TTransitDlg Transit;
    TRepoDlg RepoOrder;
    TRepoSatDlg RepoSat{RepoOrder};
    TDirSatDlg DirSat;
    TBOrderDlg BOrder;
    TNtradeDlg Ntrade;
    TTradingNtradeHost NtradeHost{Ntrade, BOrder};
    THostInstall<TObligationEvents> NtradeInstall{SetObligationEvents, &NtradeHost};
    TDirQuotDlg DirQuot;
    THostInstall<TDirQuotDlg> DirQuotInstall{SetDirQuotEditor, &DirQuot};
};
