#pragma once
// The token operations over the bound token library: logins with the kept
// password, the user password change, and the token's files (enumerating,
// copying, deleting, the next free id).  Each operation logs in and out on
// its own; failures raise USBException.
#include <cstdint>
#include <string>

// Nothing for code 0; else logs out and raises USBException with the text,
// followed by "\r\n0x" and the code in hexadecimal unless it is 4 or 6.
void USBCheckResult(int32_t code, std::string text);
// Opens the token and verifies the kept password.
void USBLogin();
// Logs in, retrying at once while another login holds the token (10 times).
void USBLoginRetry();
void USBLogout();
// Sets the token's user password from a new (typed) password; with reset
// through the administrator's kept password.  Tells the user the outcome.
void USBSetNewUserPass(const std::string& newPassword, bool reset);
int32_t USBFileLength(uint16_t id);
// Copies one token file to folder + name; returns its length.
int32_t USBCopyFileToFolder(uint16_t id, const std::string& folder, const std::string& name);
// With the token key store: every token file into the folder, named by its
// id in four hexadecimal digits (300 gives 012C).
void USBCopyFilesToFolder(const std::string& folder);
std::string USBCopyName(uint16_t id);
// With the token key store: the next id for a key (1 to 256) or a
// certificate (from 257); -1 with the diskette.
int32_t USBGetNextFileId(bool forKey);
// Delete the old key of the nick, or the CA certificate of the name.
void USBDeletePKCS8ifNeeded(const std::string& nick);
void USBDeleteCERTifNeeded(const std::string& name);
// Whatever the key store, among the first 10 files, with retried logins.
void USBDeleteCERTifNeededRetry(const std::string& name);
