#pragma once
// The setting of a user's password, which the administration's password
// dialog provides to the main window (the password command, the change
// after new own keys and after an initial password).  The base is a program
// without that dialog: no password is set (result 3, logged).
#include <string>

class TPasswordHost {
public:
    virtual ~TPasswordHost() = default;
    // Sets the password of the user of the nick; see the password dialog's
    // ShowModal: 1 sent, 2 refused or cancelled, 3 no such user or kind.
    // After an interactive change with oldRequired, newPassword holds the
    // new password.
    virtual int SetUserPassword(const std::string& nick, bool oldRequired, const std::string& oldPassword,
                                bool sendAtOnce, std::string& newPassword);
    // True while the dialog sets a password: no second change starts then.
    virtual bool Busy() const { return false; }
};
TPasswordHost* SetPasswordHost(TPasswordHost* host);
TPasswordHost& PasswordHost();
