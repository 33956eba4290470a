#pragma once
#include <string>

// The USB token's password for the token logins that follow, kept as typed,
// and whether it is the administrator's (the token's security-officer
// password) or the user's.
void USBSetPassword(const std::string& password, bool administrator);
const std::string& USBStoredPassword();
bool USBStoredIsAdministrator();
// Overwrites the kept password and forgets it: at logout and at exit.
void USBWipePasswords();

// The user password as the token knows it: a factory password (the token
// maker's user or administrator password, settings) unchanged, any other one
// as the 20 bytes of its SHA-1 digest with every zero byte made a blank.
std::string USBMapPassword(const std::string& password);
// What reaches the token: the administrator's password unchanged; for the
// user, the first 4 characters of USBMapPassword.
std::string USBTokenPassword(const std::string& password, bool administrator);
