#pragma once
#include "admin/market_admin_host.h"
#include "admin/mprice_dlg.h"
#include "admin/msg_dlg.h"
#include "admin/rep_dlg.h"
#include "admin/right_dlg.h"
#include "admin/rt_pickers.h"
#include "admin/sched_dlg.h"
#include "admin/set_pwd_dlg.h"
#include "admin/user_dialogs.h"
#include "admin/user_dlg.h"
#include "platform/host_slot.h"

// The administration dialogs of the main window, each bound to its records
// while this lives.
class TAdminDialogs {
public:
    explicit TAdminDialogs(QWidget* owner)
        : Sched(owner), Rep(owner), Mprice(owner), SetPwd(owner), Msg(owner), User(SetPwd, owner), Right(owner),
          RtSelect(Right, owner), RtObject(Right, owner)
    {
    }
    TAdminDialogs(const TAdminDialogs&) = delete;
    TAdminDialogs& operator=(const TAdminDialogs&) = delete;

    // The user dialog's key generation runs the main window's form.
    TUserDlg& UserDlg() { return User; }

private:
    TSchedDlg Sched;
    TRepDlg Rep;
    TMpriceDlg Mprice;
    THostInstall<TMpriceHost> MpriceInstall{SetMpriceHost, &Mprice};
    TSetPwdDlg SetPwd;
    TMsgDlg Msg;
    TUserDlg User;
    TUserDialogs UserDialogs{User, SetPwd};
    TRightDlg Right;
    TRtSelectDlg RtSelect;
    TRtObjectDlg RtObject;
    TMarketAdminHost MarketAdmin{RtSelect};
    THostInstall<TMarketAdminDialogs> MarketAdminInstall{SetMarketAdminDialogs, &MarketAdmin};
};
