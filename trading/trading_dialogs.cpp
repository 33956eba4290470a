/*
 * Builds the trading dialogs and wires the shared ones into two hosts. The body does the wiring,
 * since some dialogs are declared after the hosts and exist only by then.
 */
#include "trading/trading_dialogs.h"

TTradingDialogs::TTradingDialogs(QWidget* owner, TConfig& config)
    : Cmd(owner), Repo(owner), Direct(owner), Order(owner, &config), Confirm(owner), Transit(owner), RepoOrder(owner),
      DirSat(owner), BOrder(owner), Ntrade(owner), DirQuot(owner)
{
    OrderHost.SetDirectDlg(&Direct);
    OrderHost.SetTransitDlg(&Transit);
    OrderHost.SetRepoDlg(&RepoOrder);
    OrderHost.SetRepoSatDlg(&RepoSat);
    OrderHost.SetDirSatDlg(&DirSat);
    OrderHost.SetBOrderDlg(&BOrder);
    DealHost.SetDirectDlg(&Direct);
    DealHost.SetOrderDlg(&Order);
    DealHost.SetRepoDlg(&RepoOrder);
}
