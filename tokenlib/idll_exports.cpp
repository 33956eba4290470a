// The exported calls: each takes the library's lock and works on the one
// token session.
#include "tokenlib/Idll.h"
#include "tokenlib/token_session.h"

#include <cstring>

// C linkage keeps the plain names declared in the header, and default visibility exports them even
// if the library is built with its symbols hidden.
#define IDLL_EXPORT extern "C" __attribute__((visibility("default")))

using idll::Token;

namespace {
using Guard = std::lock_guard<std::mutex>;
constexpr int32_t MaxFileSize = 0xFFFF;
}

IDLL_EXPORT int32_t MVer(void)
{
    // The shift binds tighter than the or: 1 << 8 | 0 is 256, version 1.0.
    return 1 << 8 | 0;
}

IDLL_EXPORT int32_t MOpen(int32_t)
{
    Guard g(Token().Mutex);
    return Token().Open();
}

IDLL_EXPORT int32_t MVerify(int32_t kind, int32_t length, const char* password)
{
    if (kind != IDLL_USER && kind != IDLL_ADMINISTRATOR)
        return IDLL_BAD_ARGUMENT;
    Guard g(Token().Mutex);
    // Login opens the session itself if there is none, so a call to MOpen beforehand is not
    // required.
    return Token().Login(kind == IDLL_ADMINISTRATOR ? CKU_SO : CKU_USER, password, length);
}

IDLL_EXPORT int32_t MLogin(int32_t length, const char* password)
{
    Guard g(Token().Mutex);
    return Token().Login(CKU_USER, password, length);
}

IDLL_EXPORT int32_t MLoginMaster(int32_t length, const char* password)
{
    Guard g(Token().Mutex);
    return Token().Login(CKU_SO, password, length);
}

IDLL_EXPORT void MLogout(void)
{
    Guard g(Token().Mutex);
    Token().Close();
}

IDLL_EXPORT int32_t MSetNewPass(int32_t newLength, const char* newPassword, int32_t oldLength,
                                const char* oldPassword)
{
    Guard g(Token().Mutex);
    // In the administrator's session the call would change the
    // administrator's password instead.
    if (Token().LoggedAs() == long(CKU_SO))
        return IDLL_BAD_ARGUMENT;
    if (int32_t r = Token().Open())
        return r;
    // Works without a login: the token then changes the user's PIN. The session stays open and the
    // token held until MLogout.
    return Token().SetPin(oldPassword, oldLength, newPassword, newLength);
}

IDLL_EXPORT int32_t MSetNewPassMaster(int32_t newLength, const char* newPassword, int32_t oldLength,
                                      const char* oldPassword)
{
    Guard g(Token().Mutex);
    // If the administrator is logged in already, Login answers at once; oldPassword is then
    // checked by the token in SetPin.
    if (int32_t r = Token().Login(CKU_SO, oldPassword, oldLength))
        return r;
    return Token().SetPin(oldPassword, oldLength, newPassword, newLength);
}

IDLL_EXPORT int32_t MUnblockPass(int32_t newLength, const char* newUserPassword, int32_t adminLength,
                                 const char* adminPassword)
{
    Guard g(Token().Mutex);
    // A user login in the open session is replaced by the administrator's, which remains after the
    // call.
    if (int32_t r = Token().Login(CKU_SO, adminPassword, adminLength))
        return r;
    return Token().InitPin(newUserPassword, newLength);
}

IDLL_EXPORT int32_t MGetLastError(void)
{
    Guard g(Token().Mutex);
    return Token().LastError();
}

IDLL_EXPORT int32_t MChangeDir(uint16_t folder)
{
    return folder == 0 ? IDLL_OK : IDLL_NO_FILE;
}

IDLL_EXPORT int32_t MCreateFile(int32_t length, uint16_t id)
{
    // Id 0 is refused because MFindFile answers 0 for "no more files".
    if (id == 0 || length < 0 || length > MaxFileSize)
        return IDLL_BAD_ARGUMENT;
    Guard g(Token().Mutex);
    return Token().Create(id, std::vector<uint8_t>(size_t(length), 0));
}

IDLL_EXPORT int32_t MWriteFile(uint16_t id, int32_t offset, int32_t length, const void* data)
{
    if (offset < 0 || length < 0 || (length > 0 && !data))
        return IDLL_BAD_ARGUMENT;
    Guard g(Token().Mutex);
    // The token takes a value as a whole, so the file is read, patched and written back. In a file
    // of 100 bytes, offset 90 with length 10 fits; length 11 is refused before anything is
    // written.
    std::vector<uint8_t> value;
    if (int32_t r = Token().Read(id, value))
        return r;
    // A file keeps the size it was created with.
    if (size_t(offset) + size_t(length) > value.size())
        return IDLL_BAD_ARGUMENT;
    if (length > 0)
        std::memcpy(value.data() + offset, data, size_t(length));
    return Token().Write(id, value);
}

IDLL_EXPORT int32_t MReadFile(uint16_t id, int32_t offset, int32_t length, void* buffer)
{
    if (offset < 0 || length < 0 || (length > 0 && !buffer))
        return IDLL_BAD_ARGUMENT;
    Guard g(Token().Mutex);
    std::vector<uint8_t> value;
    if (int32_t r = Token().Read(id, value))
        return r;
    // All or nothing: a range past the end leaves the buffer untouched and is not shortened.
    if (size_t(offset) + size_t(length) > value.size())
        return IDLL_BAD_ARGUMENT;
    if (length > 0)
        std::memcpy(buffer, value.data() + offset, size_t(length));
    return IDLL_OK;
}

IDLL_EXPORT int32_t MDeleteFile(uint16_t id)
{
    Guard g(Token().Mutex);
    return Token().Remove(id);
}

IDLL_EXPORT int32_t MFileLength(uint16_t id)
{
    Guard g(Token().Mutex);
    std::vector<uint8_t> value;
    // The whole value is read to learn its size. A file created with length 0 also answers 0.
    return Token().Read(id, value) == IDLL_OK ? int32_t(value.size()) : 0;
}

IDLL_EXPORT uint16_t MFindFile(uint16_t index)
{
    Guard g(Token().Mutex);
    // The list is built anew on each call, so a deletion shifts the indexes: with files 10, 20,
    // 30, deleting 10 makes index 1 answer 30 instead of 20.
    const std::vector<uint16_t> ids = Token().Ids();
    return index < ids.size() ? ids[index] : 0;
}
