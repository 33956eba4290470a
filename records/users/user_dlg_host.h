#pragma once
#include <cstdint>
#include <string>

class TUser;

// What the administrator asks of the user records; the administration
// dialogs answer.  The user-interface layer installs its implementation at
// start-up; this base, a program without those dialogs, opens nothing.
class TUserEvents {
public:
    virtual ~TUserEvents() = default;
    // The user's properties, or a new user (none).
    virtual void UserWanted(TUser*) {}
    // A new password for the user, sent as a password change once entered.
    virtual void PasswordChangeWanted(TUser&) {}
    // A new text message to the nick.
    virtual void MessageWanted(const std::string& /*nick*/) {}
};

// Installs the host (none restores the base); the caller keeps it alive.
TUserEvents* SetUserEvents(TUserEvents* events);
TUserEvents& UserEvents();
