/*
 * Runs the token's operations through the bound library, each inside a login of its own. USBLogin
 * turns the kept password into its token form, opens the token and verifies the password; the
 * operation follows, and USBLogout closes it. USBCheckResult turns a non-zero code into an
 * exception and logs out first, so callers have no cleanup of the login to do on that path.
 * Searches go from index to id to file description, and log out between these steps because
 * reading a file's length logs in again.
 */
#include "security/usb_token.h"

#include "core/log/exception_box.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/file_image.h"
#include "security/ikey_dll.h"
#include "security/token_password.h"

#include <cstdio>
#include <functional>

namespace {

// Gives a reference that callers use without a null check, as an unbound library ends in the
// exception.
IKeyDLL& UsbTokenBinding()
{
    if (IKeyDLL* b = IKey())
        return *b;
    throw USBException("IKeyDLL: the token library is not bound");
}

bool usbTokenRussian()
{
    return TextSettings().LanguageRus == 1;
}

// USBOpenAndVerify: open the token, then check the kept password.
void openAndVerify(int32_t kind, const std::string& password)
{
    IKeyDLL& key = UsbTokenBinding();
    std::string text = W1251("Нет доступа в iKey!");
    int32_t result = key.MOpen(1);
    if (result == IDLL_NO_TOKEN)
        text += W1251("\r\nУбедитесь что токен вставлен!");
    USBCheckResult(result, text);
    // Reached only after a successful MOpen, so text is still the bare first line here: the hint
    // about inserting the token is added only together with a code that throws.
    result = key.MVerify(kind, int32_t(password.size()), password.data());
    if (result == IDLL_WRONG_PASSWORD)
        text += W1251("\r\nНеверный пароль!");
    USBCheckResult(result, text);
}

// What the kept password is at the token.
std::string tokenPassword()
{
    return USBTokenPassword(USBStoredPassword(), USBStoredIsAdministrator());
}

// The token's files by index, each looked up in a login of its own, until
// the first id 0 or until visit answers false.
void enumerate(const std::function<bool(uint16_t)>& visit, int limit = 0x10000,
               void (*login)() = &USBLogin)
{
    // The second bound protects the cast below: index 0x10000 would become 0 as uint16_t and start
    // the listing again.
    for (int index = 0; index < limit && index <= 0xFFFF; ++index) {
        login();
        const uint16_t id = UsbTokenBinding().MFindFile(uint16_t(index));
        // Logged out before visit runs, since the visitors log in themselves, for example through
        // USBFileLength.
        USBLogout();
        if (id == 0 || !visit(id))
            return;
    }
}

FileDescription descriptionOf(uint16_t id)
{
    incomingfile file(id, USBFileLength(id), std::to_string(id));
    return file.getDescription();
}

void deleteFile(uint16_t id, const char* text, void (*login)())
{
    login();
    // A refused deletion leaves here by the exception, already logged out; the logout below serves
    // the successful case.
    USBCheckResult(UsbTokenBinding().MDeleteFile(id), text);
    USBLogout();
}

// Deletes the first file whose description matches, among the first limit.
void deleteMatching(const std::function<bool(const FileDescription&)>& matches, const char* checkText,
                    const std::string& logLine, int limit, void (*login)())
{
    UserDialogs().SetWaitCursor();
    enumerate(
        [&](uint16_t id) {
            if (!matches(descriptionOf(id)))
                return true;
            deleteFile(id, checkText, login);
            SysLog(logLine);
            return false;
        },
        limit, login);
    UserDialogs().RestoreCursor();
}

} // namespace

void USBCheckResult(int32_t code, std::string text)
{
    if (code == 0)
        return;
    // Asks IKey() directly, because UsbTokenBinding would throw its own exception in place of the
    // one being built here.
    if (IKeyDLL* key = IKey())
        key->MLogout();
    // For these two codes the callers add wording of their own, so the number is left out. Any
    // other code is appended, so 26 adds 0x1a.
    if (code != IDLL_WRONG_PASSWORD && code != IDLL_NO_TOKEN) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", unsigned(code));
        text += std::string("\r\n0x") + hex;
    }
    throw USBException(text);
}

void USBLogin()
{
    std::string password = tokenPassword();
    // The destructor clears the password when openAndVerify throws as well as when it returns.
    struct Wipe {
        std::string& p;
        ~Wipe() { explicit_bzero(p.data(), p.size()); }
    } wipe{password};
    openAndVerify(USBStoredIsAdministrator() ? IDLL_ADMINISTRATOR : IDLL_USER, password);
}

// Uses the library's login calls, chosen by the role of the kept password, instead of the open and
// verify of USBLogin.
void USBLoginRetry()
{
    IKeyDLL& key = UsbTokenBinding();
    std::string password = tokenPassword();
    const bool administrator = USBStoredIsAdministrator();
    int32_t result = 0;
    for (int i = 0; i < 10; ++i) {
        result = administrator ? key.MLoginMaster(int32_t(password.size()), password.data())
                               : key.MLogin(int32_t(password.size()), password.data());
        if (result != IDLL_IN_USE)
            break;
        // Logs out before the next attempt; only IDLL_IN_USE gets here, any other result has left
        // the loop.
        key.MLogout();
    }
    // Cleared before the result is judged, since USBCheckResult below leaves by an exception.
    explicit_bzero(password.data(), password.size());
    if (result == 0)
        return;
    std::string text = W1251("Нет доступа к IKey: ");
    if (result == IDLL_WRONG_PASSWORD)
        text += W1251("Неверный пароль: ");
    else if (result == IDLL_IN_USE)
        text += W1251("Уже используется: ");
    USBCheckResult(result, text);
}

void USBLogout()
{
    UsbTokenBinding().MLogout();
}

void USBSetNewUserPass(const std::string& newPassword, bool reset)
{
    USBLogin();
    IKeyDLL& key = UsbTokenBinding();
    // The new password is always converted as a user's, the old one by the role it is kept under,
    // which may be the administrator's.
    std::string newToken = USBTokenPassword(newPassword, false);
    std::string oldToken = tokenPassword();
    const int32_t result =
        reset ? key.MUnblockPass(int32_t(newToken.size()), newToken.data(), int32_t(oldToken.size()),
                                 oldToken.data())
              : key.MSetNewPass(int32_t(newToken.size()), newToken.data(), int32_t(oldToken.size()),
                                oldToken.data());
    explicit_bzero(newToken.data(), newToken.size());
    explicit_bzero(oldToken.data(), oldToken.size());
    // The check throws and is caught right here, so a refused change ends in a message box and not
    // at the caller. The login at the top lies outside the try, and its failure does reach the
    // caller.
    try {
        USBCheckResult(result, "SetNewPass");
        // Later logins of this run use the new password.
        if (!reset)
            USBSetPassword(newPassword, false);
        SysLog("USBSetNewUserPass: changed: ");
        MsgBox(usbTokenRussian() ? W1251("Был изменен пользовательский пароль IKey")
                         : std::string("User IKey password has been changed"),
               usbTokenRussian() ? W1251("Сообщение") : std::string("Message"), MB_OK);
    } catch (const USBException& e) {
        ShowExceptionBox(&e, W1251("Не удалось поменять пароль пользователя IKey"),
                         "Error while changing IKey user password", false);
    }
    USBLogout();
}

int32_t USBFileLength(uint16_t id)
{
    USBLogin();
    const int32_t length = UsbTokenBinding().MFileLength(id);
    USBLogout();
    return length;
}

int32_t USBCopyFileToFolder(uint16_t id, const std::string& folder, const std::string& name)
{
    const int32_t length = USBFileLength(id);
    // With a length of zero or below nothing is written, and the caller can tell this from the
    // returned length.
    if (length > 0) {
        incomingfile file(id, length, name);
        file.saveF(folder + name);
    }
    return length;
}

std::string USBCopyName(uint16_t id)
{
    char name[8];
    std::snprintf(name, sizeof name, "%04X", unsigned(id));
    return name;
}

void USBCopyFilesToFolder(const std::string& folder)
{
    if (TextSettings().KeysStore != 1)
        return;
    UserDialogs().SetWaitCursor();
    enumerate([&](uint16_t id) {
        USBCopyFileToFolder(id, folder, USBCopyName(id));
        return true;
    });
    UserDialogs().RestoreCursor();
}

// Walks the whole listing in a single login. The id listed last in each range counts: ids 1, 2,
// 257 and 514 give 3 as the next key and 771 as the next certificate.
int32_t USBGetNextFileId(bool forKey)
{
    if (TextSettings().KeysStore != 1)
        return -1;
    USBLogin();
    IKeyDLL& key = UsbTokenBinding();
    int32_t lastKey = 0, lastCert = 0;
    for (int index = 0; index <= 0xFFFF; ++index) {
        const uint16_t id = key.MFindFile(uint16_t(index));
        if (id == 0)
            break;
        if (id <= 256)
            lastKey = id;
        else
            lastCert = id;
    }
    USBLogout();
    // A range without files leaves its variable at 0 and starts at its first id, 1 or 257.
    if (forKey)
        return lastKey ? lastKey + 1 : 1;
    // Certificates step by 257, not by 1.
    return lastCert ? lastCert + 257 : 257;
}

void USBDeletePKCS8ifNeeded(const std::string& nick)
{
    if (TextSettings().KeysStore != 1)
        return;
    const std::string& ca = Session().ca_cert_filename;
    // Both names must match, so a key of the same nick under another CA stays. The nick "abc"
    // looks for "abc.p8".
    deleteMatching([&](const FileDescription& d) { return d.caname == ca && d.filename == nick + ".p8"; },
                   "Delete p8 file", "USBDeletePKCS8ifNeeded: deleted: " + nick, 0x10000, &USBLogin);
}

void USBDeleteCERTifNeeded(const std::string& name)
{
    if (TextSettings().KeysStore != 1)
        return;
    const std::string& ca = Session().ca_cert_filename;
    // The file is found by the session's CA file name, which must be both its CA name and its own
    // name; the parameter name goes only into the log line.
    deleteMatching([&](const FileDescription& d) { return d.caname == ca && d.filename == ca; },
                   "Delete ca file", "USBDeleteCERTifNeeded: deleted: " + name, 0x10000, &USBLogin);
}

void USBDeleteCERTifNeededRetry(const std::string& name)
{
    const std::string& ca = Session().ca_cert_filename;
    // The limit of 10 covers the indexes 0 to 9. USBLoginRetry serves the lookup by index and the
    // deletion, while the length read for each description still goes through USBLogin.
    deleteMatching([&](const FileDescription& d) { return d.caname == ca && d.filename == ca; },
                   "Delete ca file", "USBDeleteCERTifNeeded: deleted: " + name, 10, &USBLoginRetry);
}
