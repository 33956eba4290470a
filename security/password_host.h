#pragma once
// The password policy and the setting of a user's password, which the
// administration's password dialog provides.  Key generation applies the
// policy to the key password and hands the new password over for the
// user's own password.  The base is a program without that dialog: every
// password passes the policy, and no password is set (result 3, logged).
#include <string>

class TPasswordHost {
public:
    virtual ~TPasswordHost() = default;
    // True when the password breaks the policy; its message has been shown.
    virtual bool CheckPassword(const std::string& password);
    // Sets the password of the user of the nick; see the password dialog's
    // ShowModal: 1 sent, 2 refused or cancelled, 3 no such user or kind.
    // After an interactive change with oldRequired, newPassword holds the
    // new password.
    virtual int SetUserPassword(const std::string& nick, bool oldRequired, const std::string& oldPassword,
                                bool sendAtOnce, std::string& newPassword);
};
TPasswordHost* SetPasswordHost(TPasswordHost* host);
TPasswordHost& PasswordHost();
