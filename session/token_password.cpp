/*
 * Holds the user and administrator passwords in memory; USBUserPassword's reference follows later
 * USBSetPassword calls.
 */
#include "session/token_password.h"

namespace {
std::string userPassword, adminPassword;
} // namespace

void USBSetPassword(const std::string& password, bool administrator)
{
    (administrator ? adminPassword : userPassword) = password;
}

const std::string& USBUserPassword()
{
    return userPassword;
}
