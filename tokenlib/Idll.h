#pragma once
// libIdll.so, the USB token library: the one definition of its C interface,
// included by the library and by the workstation's binding.
//
// The library bridges to a real token through PKCS #11.  The module is named
// by the key "TokenModule" of the section "System" of the workstation's
// settings file (VELT.ini in the data folder); without it the library uses
// IDLL_DEFAULT_MODULE, the software token.  The first token present that
// has been initialised is used.  Each token file is a PKCS #11 data object
// of the application IdllApplication whose label is its 16-bit id in
// decimal; the user password is the token's user PIN, the administrator
// password its security-officer PIN.
//
// Every call runs on the caller's thread and blocks it while the token
// answers.  A login holds the token until MLogout: another program's login
// meanwhile answers IDLL_IN_USE.
#include <stdint.h>

#define IDLL_APPLICATION "Idll"

// Results (32-bit signed).
enum {
    IDLL_OK = 0,
    IDLL_FAILED = 1,         // the token refused; MGetLastError tells its code
    IDLL_NOT_LOGGED_IN = 2,  // a file call without a login
    IDLL_NO_FILE = 3,
    IDLL_WRONG_PASSWORD = 4,
    IDLL_FILE_EXISTS = 5,
    IDLL_NO_TOKEN = 6,
    IDLL_PASSWORD_LOCKED = 7,
    IDLL_BAD_ARGUMENT = 8,   // a length, offset or pointer out of range
    IDLL_NO_MODULE = 9,      // the PKCS #11 module cannot be loaded
    IDLL_IN_USE = 21         // another login holds the token
};

// Kinds of MVerify.
enum { IDLL_USER = 0, IDLL_ADMINISTRATOR = 1 };

#ifdef __cplusplus
extern "C" {
#endif

// The library's version: major << 8 | minor.
int32_t MVer(void);
// Finds the token and opens a session on it (flags: 1, the only kind).
int32_t MOpen(int32_t flags);
// Logs the open session in as the user or the administrator.
int32_t MVerify(int32_t kind, int32_t length, const char* password);
// MOpen, then a user (or administrator) login.
int32_t MLogin(int32_t length, const char* password);
int32_t MLoginMaster(int32_t length, const char* password);
// Logs out, closes the session and lets the token go.
void MLogout(void);
// The user's password (the administrator's: MSetNewPassMaster) from old to new.
int32_t MSetNewPass(int32_t newLength, const char* newPassword, int32_t oldLength, const char* oldPassword);
int32_t MSetNewPassMaster(int32_t newLength, const char* newPassword, int32_t oldLength, const char* oldPassword);
// Sets a new user password with the administrator's (also for a blocked user).
int32_t MUnblockPass(int32_t newLength, const char* newUserPassword, int32_t adminLength, const char* adminPassword);
// The token's code of the last refusal (a PKCS #11 return value), 0 if none.
int32_t MGetLastError(void);
// Token files: one flat folder (0); ids 1 to 65535.
int32_t MChangeDir(uint16_t folder);
// Creates a file of length zero bytes; its size stays.
int32_t MCreateFile(int32_t length, uint16_t id);
int32_t MWriteFile(uint16_t id, int32_t offset, int32_t length, const void* data);
int32_t MReadFile(uint16_t id, int32_t offset, int32_t length, void* buffer);
int32_t MDeleteFile(uint16_t id);
// The file's size in bytes; 0 for no such file or without a login.
int32_t MFileLength(uint16_t id);
// The id of the index-th file in ascending order; 0 after the last.
uint16_t MFindFile(uint16_t index);

#ifdef __cplusplus
}
#endif
