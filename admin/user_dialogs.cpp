/*
 * Registers itself as the user dialog host on construction and forwards requests to two dialogs
 * held by reference, which must outlive it.
 */
#include "admin/user_dialogs.h"

#include "admin/set_pwd_dlg.h"
#include "admin/user_dlg.h"
#include "records/messages/mesg.h"

TUserDialogs::TUserDialogs(TUserDlg& user, TSetPwdDlg& setPwd) : FUser(user), FSetPwd(setPwd) { SetUserDlgHost(this); }

void TUserDialogs::EditUser(TUser* user) { FUser.ShowModal(user); }

TUserDialogs::~TUserDialogs()
{
    // Clears the registration only if another host has not taken this one's place.
    if (&UserDlgHost() == this)
        SetUserDlgHost(nullptr);
}

void TUserDialogs::SetPassword(TUser& user)
{
    std::string unused;
    FSetPwd.ShowModal(&user, false, "", false, unused);
}

void TUserDialogs::NewMessage(const std::string& nick)
{
    if (TMsgHost* messages = MsgHost())
        messages->Compose(0, nick);
}
