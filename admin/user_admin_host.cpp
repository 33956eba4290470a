/*
 * Forwards user requests to two dialogs held by reference, so both must outlive this object; their
 * modal results are dropped.
 */
#include "admin/user_admin_host.h"

#include "admin/set_pwd_dlg.h"
#include "admin/user_dlg.h"
#include "records/messages/mesg.h"

TUserAdminHost::TUserAdminHost(TUserDlg& user, TSetPwdDlg& setPwd) : FUser(user), FSetPwd(setPwd) {}

void TUserAdminHost::UserWanted(TUser* user) { FUser.ShowModal(user); }

void TUserAdminHost::PasswordChangeWanted(TUser& user)
{
    std::string unused;
    FSetPwd.ShowModal(&user, false, "", false, unused);
}

void TUserAdminHost::MessageWanted(const std::string& nick)
{
    // Without a message host the request does nothing.
    if (TMsgHost* messages = MsgHost())
        messages->ComposeWanted(0, nick);
}
