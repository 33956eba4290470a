#pragma once
#include <cstdint>
#include <string>

class TUser;

// The dialogs the user records open: the user dialog, the password dialog
// and the text message dialog.  The user-interface layer installs its
// implementation at start-up; this base, a program without those dialogs,
// opens nothing.
class TUserDlgHost {
public:
    virtual ~TUserDlgHost() = default;
    // The user dialog for this user, or for a new user (none).
    virtual void EditUser(TUser*) {}
    // The password dialog asks for the user's new password and sends it as
    // a password change.
    virtual void SetPassword(TUser&) {}
    // The text message dialog for a new message to the nick.
    virtual void NewMessage(const std::string& /*nick*/) {}
};

// Installs the host (none restores the base); the caller keeps it alive.
TUserDlgHost* SetUserDlgHost(TUserDlgHost* host);
TUserDlgHost& UserDlgHost();
