#pragma once
#include "records/users/user_dlg_host.h"

class TSetPwdDlg;
class TUserDlg;

// The dialogs the user records open, installed while this lives.
class TUserAdminHost : public TUserDlgHost {
public:
    TUserAdminHost(TUserDlg& user, TSetPwdDlg& setPwd);
    ~TUserAdminHost() override;
    TUserAdminHost(const TUserAdminHost&) = delete;
    TUserAdminHost& operator=(const TUserAdminHost&) = delete;

    void EditUser(TUser* user) override;
    // An administrator sets the user's password: no old password asked.
    void SetPassword(TUser& user) override;
    // A new message to the user.
    void NewMessage(const std::string& nick) override;

private:
    TUserDlg& FUser;
    TSetPwdDlg& FSetPwd;
};
