#pragma once
#include "records/users/user_dlg_host.h"

class TSetPwdDlg;
class TUserDlg;

// The dialogs the user records open: the user and password dialogs and a
// new message to the user.
class TUserAdminHost : public TUserEvents {
public:
    TUserAdminHost(TUserDlg& user, TSetPwdDlg& setPwd);
    TUserAdminHost(const TUserAdminHost&) = delete;
    TUserAdminHost& operator=(const TUserAdminHost&) = delete;

    void UserWanted(TUser* user) override;
    // An administrator sets the user's password: no old password asked.
    void PasswordChangeWanted(TUser& user) override;
    // A new message to the user.
    void MessageWanted(const std::string& nick) override;

private:
    TUserDlg& FUser;
    TSetPwdDlg& FSetPwd;
};
