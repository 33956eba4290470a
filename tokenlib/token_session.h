#pragma once
// The library's one hold on the token: the PKCS #11 module, the session of
// the current login and the lock that keeps other programs' logins out.
#include <p11-kit/pkcs11.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace idll {

class TokenSession {
public:
    // Everything the exports do runs under this lock.
    std::mutex Mutex;

    // Loads and initialises the module, finds the token, takes its lock and
    // opens a read-write session; nothing when a session is open.
    int32_t Open();
    // Logs the session in (opening it first); CKU_USER or CKU_SO.
    int32_t Login(CK_USER_TYPE who, const char* pin, int32_t length);
    // Logs out, closes the session, lets the lock go, finalises the module.
    void Close();
    // The user type logged in, or -1.
    long LoggedAs() const { return loggedAs; }
    bool HasSession() const { return session != CK_INVALID_HANDLE; }

    // Token files, for a logged-in session.
    int32_t Create(uint16_t id, const std::vector<uint8_t>& value);
    int32_t Read(uint16_t id, std::vector<uint8_t>& value);
    int32_t Write(uint16_t id, const std::vector<uint8_t>& value);
    int32_t Remove(uint16_t id);
    // The ids of the files the login sees, ascending.
    std::vector<uint16_t> Ids();

    int32_t SetPin(const char* oldPin, int32_t oldLength, const char* newPin, int32_t newLength);
    int32_t InitPin(const char* pin, int32_t length);

    int32_t LastError() const { return int32_t(lastError); }

private:
    int32_t loadModule();
    int32_t findToken(CK_SLOT_ID& slot, std::string& serial);
    int32_t lockToken(const std::string& serial);
    // The result for a PKCS #11 return value; keeps it as the last error.
    int32_t result(CK_RV rv);
    CK_OBJECT_HANDLE find(uint16_t id);
    int32_t createObject(const std::string& label, CK_BBOOL isPrivate, const std::vector<uint8_t>& value,
                         CK_OBJECT_HANDLE& object);

    void* module = nullptr;
    std::string modulePath;
    CK_FUNCTION_LIST_PTR p11 = nullptr;
    bool initialised = false;
    CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
    long loggedAs = -1;
    int lockFd = -1;
    CK_RV lastError = CKR_OK;
};

TokenSession& Token();

// The module named in the settings, else the default one.
std::string ModulePath();

} // namespace idll
