#pragma once
#include "admin/acc_dialogs.h"
#include "admin/curr_dlg.h"
#include "admin/instr_dlg.h"
#include "admin/market_admin_host.h"
#include "admin/mprice_dlg.h"
#include "admin/msg_dlg.h"
#include "admin/rep_dlg.h"
#include "admin/right_dlg.h"
#include "admin/rt_pickers.h"
#include "admin/sched_dlg.h"
#include "admin/set_pwd_dlg.h"
#include "admin/user_admin_host.h"
#include "admin/user_dlg.h"
#include "platform/host_slot.h"

// The administration dialogs of the main window, each bound to its records
// while this lives.
class TAdminDialogs {
public:
    explicit TAdminDialogs(QWidget* owner)
        : Sched(owner), Rep(owner), Mprice(owner), Instr(owner), Organ(owner), Firm(owner), Curr(owner),
          CashAcc(owner), TrdAcc(owner), PosAcc(owner), SetPwd(owner), Msg(owner), User(SetPwd, owner),
          Right(owner), RtSelect(Right, owner), RtObject(Right, owner)
    {
    }
    TAdminDialogs(const TAdminDialogs&) = delete;
    TAdminDialogs& operator=(const TAdminDialogs&) = delete;

private:
    TSchedDlg Sched;
    THostInstall<TScheduleEvents> SchedInstall{SetScheduleEvents, &Sched};
    TRepDlg Rep;
    THostInstall<TRepdescEvents> RepInstall{SetRepdescEvents, &Rep};
    TMpriceDlg Mprice;
    TInstrDlg Instr;
    THostInstall<TAverPriceEvents> AverPriceInstall{SetAverPriceEvents, &Instr};
    TOrganDlg Organ;
    TFirmDlg Firm;
    TCurrDlg Curr;
    TCashAccDlg CashAcc;
    TTrdAccDlg TrdAcc;
    TPosAccDlg PosAcc;
    THostInstall<TMpriceEvents> MpriceInstall{SetMpriceEvents, &Mprice};
    TSetPwdDlg SetPwd;
    THostInstall<TPasswordHost> PasswordInstall{SetPasswordHost, &SetPwd};
    TMsgDlg Msg;
    THostInstall<TMsgHost> MsgInstall{SetMsgHost, &Msg};
    TUserDlg User;
    TUserAdminHost UserAdmin{User, SetPwd};
    THostInstall<TUserEvents> UserAdminInstall{SetUserEvents, &UserAdmin};
    TRightDlg Right;
    THostInstall<TRightsHost> RightsInstall{SetRightsHost, &Right};
    TRtSelectDlg RtSelect;
    TRtObjectDlg RtObject;
    TFirmDialogsHost FirmHost{Firm, Organ};
    THostInstall<TFirmEvents> FirmInstall{SetFirmEvents, &FirmHost};
    TMarketAdminHost MarketAdmin{Instr, Curr, RtSelect};
    THostInstall<TMarketAdminEvents> MarketAdminInstall{SetMarketAdminEvents, &MarketAdmin};
    TAccDialogsHost AccHost{CashAcc, TrdAcc, PosAcc};
    THostInstall<TAccountEvents> AccInstall{SetAccountEvents, &AccHost};
};
