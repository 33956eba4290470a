#pragma once
#include <cstdint>
#include <string>

class TUser;

// The dialogs the user records open: the user dialog, the password dialog
// and the text message dialog.  The user-interface layer installs them at
// start-up; until it has, the commands that need them do nothing.
class TUserDialogs {
public:
    // The user dialog for this user, or for a new user (none).
    virtual void EditUser(TUser* user) = 0;
    // The user dialog shows the user, takes the packed date as the password
    // date and sends the user's change request: the date is then the only
    // field that differs.
    virtual void ExtendPassword(TUser& user, int32_t packedDate) = 0;
    // The password dialog asks for the user's new password and sends it as
    // a password change.
    virtual void SetPassword(TUser& user) = 0;
    // The text message dialog for a new message to the nick.
    virtual void NewMessage(const std::string& nick) = 0;

protected:
    ~TUserDialogs() = default;
};

// Installs the dialogs (none to remove them); the caller keeps them alive.
void SetUserDialogs(TUserDialogs* dialogs);
TUserDialogs* UserDialogs();

// The password dialog's members that the digest options are bound to: it
// puts the two values of the new password here before it sends the change.
extern uint32_t NewPwdHash1;
extern uint32_t NewPwdHash2;
