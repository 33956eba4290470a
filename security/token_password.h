#pragma once
#include <string>

// Hands the USB token's password to the token module for the token logins
// that follow; administrator tells which of the token's two PINs it is.
// Until the token module is bound the password is only kept here.
void USBSetPassword(const std::string& password, bool administrator);
// The user password kept for the token logins, empty when none.
const std::string& USBUserPassword();
// Overwrites both kept passwords and forgets them: at logout and at exit.
void USBWipePasswords();
